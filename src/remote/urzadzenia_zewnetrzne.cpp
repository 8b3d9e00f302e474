/*
 * Client side of the UDP device protocol. Each exchange opens a fresh socket on an ephemeral port,
 * sends one signed text to the configured device port, and takes the first datagram that arrives
 * within the wait. The identify path parses that reply into a TUrzadzenie record. The command path
 * accepts only a reply whose "odp" is "OK". The target port is a process-wide atomic so tests can
 * redirect it, and the address helpers map literals or host names to IPv4.
 */
#include "remote/urzadzenia_zewnetrzne.h"

#include "remote/json_odczyt.h"
#include "remote/json_zapis.h"
#include "remote/podpis.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <atomic>

namespace {

// Atomic because the port may be changed from one thread while exchanges read it on another.
std::atomic<quint16> portUrzadzen{kPortUrzadzen};

struct Odebrany {
    QByteArray dane;
    QHostAddress nadawca;
    quint16 port = 0;
};

// One exchange: the signed text to the device, then at most one datagram from anybody
// within the wait. Nothing received gives nullopt.
std::optional<Odebrany> wymiana(const QString& adres, const QString& tekst, int czas_ms, bool& blad)
{
    // Reset first, so a false value means no local failure: the text left the socket, even if
    // nothing came back.
    blad = false;
    const std::optional<QHostAddress> cel = udp::adres_ipv4(adres);
    if (!cel) {
        blad = true;
        return std::nullopt;
    }
    QUdpSocket gniazdo;
    // Port 0 lets the system choose, and replies come back to that chosen port on this short-lived
    // socket.
    if (!gniazdo.bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        blad = true;
        return std::nullopt;
    }
    const QByteArray datagram = PodpiszKomunikat(tekst);
    // A partial write is treated like a failed one.
    if (gniazdo.writeDatagram(datagram, *cel, port_urzadzen()) != datagram.size()) {
        blad = true;
        return std::nullopt;
    }
    // A negative wait is treated as 0, meaning only datagrams that are already pending are taken.
    QDeadlineTimer termin(qMax(0, czas_ms));
    while (!gniazdo.hasPendingDatagrams()) {
        // The remaining time is passed as at least 1 ms, so the final wait still waits briefly
        // instead of returning at once.
        if (termin.hasExpired() || !gniazdo.waitForReadyRead(int(qMax<qint64>(1, termin.remainingTime()))))
            break;
    }
    if (!gniazdo.hasPendingDatagrams())
        return std::nullopt;
    const QNetworkDatagram d = gniazdo.receiveDatagram();
    if (!d.isValid())
        return std::nullopt;
    // The sender's address and port are taken from the datagram itself, not from the requested
    // address.
    return Odebrany{d.data(), d.senderAddress(), quint16(d.senderPort())};
}

// Reads a member that may be a JSON number or a numeric string. Out-of-range or other values give
// 0. Examples: 1920.7 → 1920, " 1080 " → 1080, 3e9 → 0, true → 0.
qint32 liczba_czlonu(const QJsonObject& o, const QString& nazwa)
{
    const QJsonValue v = o.value(nazwa);
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d >= -2147483648.0 && d <= 2147483647.0 ? qint32(d) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        const qint32 n = v.toString().trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

} // namespace

quint16 port_urzadzen()
{
    return portUrzadzen.load();
}

void ustaw_port_urzadzen(quint16 port)
{
    portUrzadzen.store(port);
}

namespace udp {

std::optional<QHostAddress> adres_ipv4(const QString& adres)
{
    const QString a = adres.trimmed();
    if (a.isEmpty())
        return std::nullopt;
    QHostAddress h;
    if (h.setAddress(a)) {
        bool ok = false;
        const quint32 v4 = h.toIPv4Address(&ok);
        if (ok)
            return QHostAddress(v4);
        return std::nullopt;
    }
    const QHostInfo info = QHostInfo::fromName(a);
    for (const QHostAddress& kandydat : info.addresses()) {
        if (kandydat.protocol() == QAbstractSocket::IPv4Protocol)
            return kandydat;
    }
    return std::nullopt;
}

QString tekst_adresu(const QHostAddress& adres)
{
    bool ok = false;
    const quint32 v4 = adres.toIPv4Address(&ok);
    // An IPv4-mapped address prints in dotted form, so the same peer always yields the same text.
    return ok ? QHostAddress(v4).toString() : adres.toString();
}

} // namespace udp

void WyczyscUrzadzenie(TUrzadzenie& u)
{
    u = TUrzadzenie{};
}

bool WczytajUrzadzenie(TUrzadzenie& u, const QString& odpowiedz)
{
    // The uuid is checked before any field is written, so a rejected reply leaves the record
    // exactly as it was.
    if (odpowiedz.isEmpty())
        return false;
    QJsonParseError blad{};
    const QJsonDocument doc = QJsonDocument::fromJson(odpowiedz.toUtf8(), &blad);
    if (blad.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QString uuid = tekst_czlonu(o, QStringLiteral("uuid"));
    if (uuid.isEmpty())
        return false;
    u.uuid = uuid;
    u.nazwa = tekst_czlonu(o, QStringLiteral("nazwaUrzadzenia"));
    u.prg = tekst_czlonu(o, QStringLiteral("program"));
    u.szer = liczba_czlonu(o, QStringLiteral("szer"));
    u.wys = liczba_czlonu(o, QStringLiteral("wys"));
    return true;
}

void IdentyfikujUrzadzenie(const QString& adres, TUrzadzenie& u)
{
    // The record is cleared first, so an exchange with no reply leaves it empty, matching "adres
    // empty means no device answered".
    WyczyscUrzadzenie(u);
    try {
        bool blad = false;
        const QString ident = JsonZapis().tekst(QStringLiteral("typ"), QStringLiteral("ident")).wynik();
        const std::optional<Odebrany> odp = wymiana(adres, ident, 500, blad);
        if (!odp)
            return;
        // Address and port are stored before parsing but wiped again below when the reply is not a
        // valid identify object.
        u.adres = udp::tekst_adresu(odp->nadawca);
        u.port = odp->port;
        if (!WczytajUrzadzenie(u, OdczytajKomunikat(odp->dane)))
            WyczyscUrzadzenie(u);
    } catch (...) {
        // The record stays as far as it was filled.
    }
}

bool WyslijPolecenie(const QString& adres, const QString& polecenie, int czas_oczekiwania_ms)
{
    try {
        bool blad = false;
        const std::optional<Odebrany> odp = wymiana(adres, polecenie, czas_oczekiwania_ms, blad);
        // A local send failure and silence within the wait both give false.
        if (blad || !odp)
            return false;
        const QString tekst = OdczytajKomunikat(odp->dane);
        QJsonParseError b{};
        const QJsonDocument doc = QJsonDocument::fromJson(tekst.toUtf8(), &b);
        if (b.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        const QJsonValue v = doc.object().value(QStringLiteral("odp"));
        return v.isString() && v.toString() == QLatin1String("OK");
    } catch (...) {
        return false;
    }
}
