/*
 * Implements the card reader's frame decoding and its serial port component. On readyRead,
 * odebrano takes all waiting bytes, restarts the quiet-gap timer and feeds the bytes to
 * DekoderRamek. When the timer fires, koniecPrzerwy flushes any partial frame. Finished frames go
 * through oddaj into a queue, and oglosNastepny emits klaster once per frame, one event-loop turn
 * apart, so listeners pull each frame with nastepnyKlaster. Port errors are mapped to codes in
 * bladPortu and emitted later by zglos, tagged with the count of openings.
 */
#include "reader/czytnik_rfid.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>
#include <utility>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// Tab, LF and CR count as printable, so a frame ending in CR LF still decodes as text and the trim
// removes them.
bool drukowalny(unsigned char b)
{
    return b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 127);
}

} // namespace

QString dekoduj_ramke(QByteArrayView ramka)
{
    // Both wrappers must be present. Bytes 02 31 32 03 give "12", while 02 31 32 without ETX keep
    // the 0x02, which is not printable, and give "023132".
    if (ramka.size() >= 2 && ramka.front() == STX && ramka.back() == ETX)
        ramka = ramka.sliced(1, ramka.size() - 2);

    bool tekst = true;
    for (char c : ramka) {
        if (!drukowalny(static_cast<unsigned char>(c))) {
            tekst = false;
            break;
        }
    }
    if (tekst) {
        qsizetype od = 0;
        qsizetype do_ = ramka.size();
        // Trims every byte up to the space, control characters included: " 0012\r\n" gives "0012",
        // with its zeros kept.
        while (od < do_ && static_cast<unsigned char>(ramka[od]) <= ' ')
            ++od;
        while (do_ > od && static_cast<unsigned char>(ramka[do_ - 1]) <= ' ')
            --do_;
        return QString::fromLatin1(ramka.sliced(od, do_ - od));
    }
    // Bytes 0xAB 0x01 give "AB01".
    return QString::fromLatin1(ramka.toByteArray().toHex().toUpper());
}

QList<QByteArray> DekoderRamek::dodaj(QByteArrayView bajty)
{
    QList<QByteArray> ramki;
    for (char b : bajty) {
        // An STX drops whatever was gathered and ends the after-frame skipping, and it becomes the
        // first byte of the new buffer.
        if (b == STX) {
            m_bufor.clear();
            m_poRamce = false;
        } else if (m_poRamce) {
            continue;
        }
        m_bufor.append(b);
        // An ETX ends a frame only when the buffer began with STX; in a buffer without STX it is
        // gathered like any other byte.
        if (b == ETX && m_bufor.front() == STX) {
            ramki.append(std::exchange(m_bufor, {}));
            m_poRamce = true;
        } else if (m_bufor.size() >= MaksRamki) {
            ramki.append(std::exchange(m_bufor, {}));
        }
    }
    return ramki;
}

QList<QByteArray> DekoderRamek::przerwa()
{
    // The gap also ends the after-frame skipping, so the next bytes form a frame even without an
    // STX.
    m_poRamce = false;
    if (m_bufor.isEmpty())
        return {};
    return {std::exchange(m_bufor, {})};
}

void DekoderRamek::wyczysc()
{
    m_bufor.clear();
    m_poRamce = false;
}

void oznacz_edit_kart(QLineEdit* edit, bool czyta)
{
    // A null edit is ignored; czyta_karty reads a null edit as false.
    if (edit)
        edit->setProperty(WlasciwoscCzytaKarty, czyta);
}

bool czyta_karty(const QLineEdit* edit)
{
    return edit && edit->property(WlasciwoscCzytaKarty).toBool();
}

CzytnikRfid::CzytnikRfid(QObject* parent)
    : QObject(parent), m_sp(new QSerialPort(this)), m_przerwa(new QTimer(this))
{
    m_przerwa->setSingleShot(true);
    connect(m_przerwa, &QTimer::timeout, this, &CzytnikRfid::koniecPrzerwy);
    connect(m_sp, &QSerialPort::readyRead, this, &CzytnikRfid::odebrano);
    connect(m_sp, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { bladPortu(int(e)); });
}

CzytnikRfid::~CzytnikRfid()
{
    // No reports from the port while it is torn down.
    m_sp->disconnect(this);
}

bool CzytnikRfid::otworz(const QString& port, qint32 predkosc)
{
    m_port = port;
    m_predkosc = predkosc;
    return otworz();
}

bool CzytnikRfid::otworz()
{
    if (m_sp->isOpen())
        zamknij();
    // Raised before opening, so errors reported from now on carry the new number, and queued
    // errors of the previous opening no longer match it in zglos.
    ++m_otwarcie;
    m_sp->setPortName(m_port);
    m_sp->setBaudRate(m_predkosc);
    m_sp->setDataBits(QSerialPort::Data8);
    m_sp->setParity(QSerialPort::NoParity);
    m_sp->setStopBits(QSerialPort::OneStop);
    m_sp->setFlowControl(QSerialPort::NoFlowControl);
    // Stays true only while open() runs, so bladPortu marks errors that open() raises
    // synchronously as MiejsceOtwarcie.
    m_otwieranie = true;
    const bool ok = m_sp->open(QIODevice::ReadWrite);
    if (ok) {
        // DTR and RTS are raised only on a port that did open.
        m_sp->setDataTerminalReady(true);
        m_sp->setRequestToSend(true);
    }
    m_otwieranie = false;
    return ok;
}

void CzytnikRfid::zamknij()
{
    m_przerwa->stop();
    // Partial bytes of the closed opening would otherwise be joined to the first bytes read after
    // reopening.
    m_dekoder.wyczysc();
    if (m_sp->isOpen())
        m_sp->close();
}

bool CzytnikRfid::otwarty() const
{
    return m_sp->isOpen();
}

QByteArray CzytnikRfid::nastepnyKlaster()
{
    if (m_kolejka.empty())
        return {};
    QByteArray r = std::move(m_kolejka.front());
    m_kolejka.pop_front();
    return r;
}

int CzytnikRfid::przerwaMs() const
{
    // About 30 character times (10 bits each), never below 50 ms, so that a frame split
    // into several reads by the driver or the event loop is still gathered whole.
    const qint64 predkosc = m_predkosc > 0 ? m_predkosc : 9600;
    // Rounds up 300000 / speed: 1200 baud gives 250 ms, 9600 gives 32 and is raised to 50, and
    // 115200 gives 3 and is raised to 50. A speed of zero or below is treated as 9600.
    return int(qMax<qint64>(50, (30 * 10 * 1000 + predkosc - 1) / predkosc));
}

void CzytnikRfid::odebrano()
{
    const QByteArray bajty = m_sp->readAll();
    if (bajty.isEmpty())
        return;
    // Restarted on every chunk, so the gap is measured from the last bytes received, not from the
    // first.
    m_przerwa->start(przerwaMs());
    oddaj(m_dekoder.dodaj(bajty));
}

void CzytnikRfid::koniecPrzerwy()
{
    oddaj(m_dekoder.przerwa());
}

void CzytnikRfid::oddaj(QList<QByteArray> ramki)
{
    for (QByteArray& r : ramki)
        m_kolejka.push_back(std::move(r));
    // Counts the frames of this call; an empty list schedules nothing, and an already scheduled
    // announcement is not scheduled twice.
    m_doOgloszenia += ramki.size();
    // Always from the event loop, behind the Enter the previous frame posted: a frame read
    // while that Enter waits would otherwise overwrite its code.
    if (m_doOgloszenia > 0 && !m_zaplanowane) {
        m_zaplanowane = true;
        QMetaObject::invokeMethod(this, &CzytnikRfid::oglosNastepny, Qt::QueuedConnection);
    }
}

void CzytnikRfid::oglosNastepny()
{
    // One frame per turn of the event loop, each after what the previous one posted (its
    // Enter), so that every card reaches its screen by itself.
    m_zaplanowane = false;
    // Guards against an announcement that is left with nothing to announce.
    if (m_doOgloszenia == 0)
        return;
    --m_doOgloszenia;
    emit klaster();
    if (m_doOgloszenia > 0 && !m_zaplanowane) {
        m_zaplanowane = true;
        QMetaObject::invokeMethod(this, &CzytnikRfid::oglosNastepny, Qt::QueuedConnection);
    }
}

void CzytnikRfid::bladPortu(int blad)
{
    quint32 kod = BladOgolny;
    quint32 miejsce = MiejsceInne;
    switch (QSerialPort::SerialPortError(blad)) {
    case QSerialPort::NoError:
        return;
    case QSerialPort::DeviceNotFoundError:
        kod = BladBrakPliku;
        break;
    case QSerialPort::PermissionError:
        kod = BladDostep;
        break;
    // A vanished device (ResourceError) is reported like a read failure, code 22 at the read
    // place.
    case QSerialPort::ResourceError:
        kod = BladZlaKomenda;
        miejsce = MiejsceOdczyt;
        break;
    case QSerialPort::ReadError:
        kod = BladZlaKomenda;
        miejsce = MiejsceOdczyt;
        break;
    case QSerialPort::WriteError:
        kod = BladZlaKomenda;
        miejsce = MiejsceZapis;
        break;
    case QSerialPort::NotOpenError:
        kod = BladUchwyt;
        break;
    case QSerialPort::UnsupportedOperationError:
        kod = BladNieobslugiwane;
        break;
    default:
        break;
    }
    // During open() the place is overridden whatever the error, while the code from the switch is
    // kept.
    if (m_otwieranie)
        miejsce = MiejsceOtwarcie;
    zglos(miejsce, kod, m_sp->errorString().toLatin1());
}

void CzytnikRfid::zglos(quint32 miejsce, quint32 kod, const QByteArray& opis)
{
    // Later, from the event loop: the port may be inside its read when it fails, and the
    // handler may close it.
    const quint64 otwarcie = m_otwarcie;
    QMetaObject::invokeMethod(
        this,
        [this, otwarcie, miejsce, kod, opis] {
            // Dropped when the port was reopened after the error was queued; emitted with the last
            // argument fixed at 255.
            if (otwarcie == m_otwarcie)
                emit blad(miejsce, kod, opis, 255);
        },
        Qt::QueuedConnection);
}
