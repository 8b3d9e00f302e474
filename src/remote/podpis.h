#pragma once

#include <QByteArray>
#include <QString>

// The signed datagram of every UDP message of the system (display devices, the management
// program): the UTF-8 payload followed by the 32 lowercase hex digits of the MD5 of the
// payload and the shared constant. No separator, no terminator.

// The constant every station and peer signs with.
inline constexpr char kStalaPodpisu[] = "Sanowa";

// The 32 lowercase hex digits of MD5(payload + constant).
QByteArray podpis(const QByteArray& tresc);

// The datagram bytes of a payload text.
QByteArray PodpiszKomunikat(const QString& tekst);

// The verified payload of received bytes, or an empty text. The payload ends at the last
// "}"; what follows must be its signature exactly (lowercase, nothing more).
QString OdczytajKomunikat(const QByteArray& dane);
