#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>

class QLineEdit;
class QSerialPort;
class QTimer;

// The serial RFID card reader: frame decoding (pure, no I/O) and the port component
// that TDM1 owns as SerialPortNG1.

// The text of one frame. STX (0x02) and ETX (0x03) are dropped when they wrap it; when
// every remaining byte is printable (9, 10, 13, 32..127) the text is those bytes, trimmed
// of blanks and control characters; otherwise every byte as two upper-case hexadecimal
// digits without separators. The text is never read as a number, so leading zeros stay.
QString dekoduj_ramke(QByteArrayView ramka);

// Cuts the byte stream of a reader into frames. A frame that began with STX ends with its
// ETX; any frame ends after MaksRamki bytes or when the line goes quiet (przerwa()).
// An STX always starts a new frame: whatever was gathered before it (noise, or a frame cut
// short) is dropped, and so are the bytes that follow a frame's ETX until the next STX or
// quiet gap. A frame that began with STX but was ended by the gap or the size limit keeps
// its STX, so dekoduj_ramke gives its hexadecimal form.
class DekoderRamek {
public:
    static constexpr qsizetype MaksRamki = 3072;

    // The frames completed by these bytes, oldest first.
    QList<QByteArray> dodaj(QByteArrayView bajty);
    // The line went quiet: the frame gathered so far, if any, is complete.
    QList<QByteArray> przerwa();
    // Bytes are waiting for the end of their frame.
    bool czeka() const { return !m_bufor.isEmpty(); }
    void wyczysc();

private:
    QByteArray m_bufor;
    bool m_poRamce = false; // after an ETX: ignore bytes until STX or a quiet gap
};

// The card edit marker. The serial reader writes only into an active card edit that
// has a key handler acting on Enter; in Qt a screen declares this by setting the dynamic
// property "czyta_karty" to true on its hidden card edit (oznacz_edit_kart). The
// on-screen keyboard's edit lacks it, so the reader stays silent while it is open.
inline constexpr char WlasciwoscCzytaKarty[] = "czyta_karty";
void oznacz_edit_kart(QLineEdit* edit, bool czyta = true);
bool czyta_karty(const QLineEdit* edit);

// The reader's serial port: 8 data bits, no parity, 1 stop bit, no flow control, RTS and
// DTR on. Received bytes are cut into frames (DekoderRamek, the quiet gap derived from the
// speed); each frame is queued and announced by klaster(), on the thread of the component.
// Errors are announced by blad() with a Windows system error code, because the data module
// acts on those: 2 the port does not exist, 22 the device stopped answering (unplugged,
// hang-up, read or write failure), 5 access denied, 50 unsupported setting, 31 anything else.
// Errors are delivered from the event loop, never from inside a port call, so a handler may
// close the port; an error of an earlier opening is dropped once the port was re-opened.
//
// The main form opens the reader with DM1->SerialPortNG1->otworz(port, predkosc) and
// ignores a false result (the error handler re-tries a missing port).
class CzytnikRfid : public QObject {
    Q_OBJECT
public:
    // Where in the component an error arose (the `Place` of the error handler).
    enum Miejsce : quint32 { MiejsceOtwarcie = 1, MiejsceOdczyt = 2, MiejsceZapis = 3, MiejsceInne = 4 };
    enum KodBledu : quint32 {
        BladBrakPliku = 2,     // ERROR_FILE_NOT_FOUND
        BladDostep = 5,        // ERROR_ACCESS_DENIED
        BladUchwyt = 6,        // ERROR_INVALID_HANDLE
        BladZlaKomenda = 22,   // ERROR_BAD_COMMAND
        BladOgolny = 31,       // ERROR_GEN_FAILURE
        BladNieobslugiwane = 50 // ERROR_NOT_SUPPORTED
    };

    explicit CzytnikRfid(QObject* parent = nullptr);
    ~CzytnikRfid() override;

    QString port() const { return m_port; }
    void ustawPort(const QString& port) { m_port = port; }
    qint32 predkosc() const { return m_predkosc; }
    void ustawPredkosc(qint32 predkosc) { m_predkosc = predkosc; }

    // Sets port and speed, then opens (closing first when open). False when it could not
    // be opened; the error is reported through blad() as well.
    bool otworz(const QString& port, qint32 predkosc);
    // Opens with the current port and speed.
    bool otworz();
    void zamknij();
    bool otwarty() const;

    // The oldest frame not yet read; empty when none is waiting.
    QByteArray nastepnyKlaster();
    // Quiet time that ends a frame at the current speed.
    int przerwaMs() const;

signals:
    void klaster();
    void blad(quint32 miejsce, quint32 kod, const QByteArray& opis, quint8 szum);

private:
    void odebrano();
    void koniecPrzerwy();
    void bladPortu(int blad);
    void zglos(quint32 miejsce, quint32 kod, const QByteArray& opis);
    void oddaj(QList<QByteArray> ramki);
    void oglosNastepny();

    QSerialPort* m_sp;
    QTimer* m_przerwa;
    DekoderRamek m_dekoder;
    std::deque<QByteArray> m_kolejka;
    QString m_port = QStringLiteral("COM2");
    qint32 m_predkosc = 9600;
    quint64 m_otwarcie = 0; // count of openings; stale errors carry an older one
    bool m_otwieranie = false;
    qsizetype m_doOgloszenia = 0; // queued frames not yet announced
    bool m_zaplanowane = false;   // the next announcement waits in the event loop
};
