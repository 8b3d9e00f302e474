#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <optional>

// Client of the external display devices (waiting-room screens that listen on UDP): identify
// a device and send it a command, each exchange on a fresh socket of its own.

// An external device as its identify reply describes it. Cleared: empty texts, zero numbers;
// `adres` empty means no device answered.
struct TUrzadzenie {
    QString uuid;
    QString adres; // the address the reply came from
    quint16 port = 0; // the port the reply came from
    QString nazwa;
    QString prg;
    qint32 szer = 0;
    qint32 wys = 0;
};

// The port every device listens on (stations take remote commands on it too).
inline constexpr quint16 kPortUrzadzen = 10500;
// The port the client sends to; tests point it at a device of their own.
quint16 port_urzadzen();
void ustaw_port_urzadzen(quint16 port);

// Sends the identify request and fills the record from a signed reply within 500 ms;
// the record is cleared when nothing valid comes back. Never throws.
void IdentyfikujUrzadzenie(const QString& adres, TUrzadzenie& urzadzenie);
// Sends a command; true only when a signed reply within the wait time has "odp" = "OK".
// Never throws.
bool WyslijPolecenie(const QString& adres, const QString& polecenie, int czas_oczekiwania_ms);
// Fills uuid, nazwa, prg, szer and wys from an identify reply; false when the text is empty,
// not a JSON object or has no non-empty "uuid".
bool WczytajUrzadzenie(TUrzadzenie& urzadzenie, const QString& odpowiedz);
void WyczyscUrzadzenie(TUrzadzenie& urzadzenie);

// Helpers shared with the command listener and its tests.
namespace udp {
// The IPv4 address of a literal address or host name; nullopt when it cannot be resolved.
std::optional<QHostAddress> adres_ipv4(const QString& adres);
// The text of an address as peers see it ("127.0.0.1", never the IPv4-mapped form).
QString tekst_adresu(const QHostAddress& adres);
} // namespace udp
