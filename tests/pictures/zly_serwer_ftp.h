#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <thread>

// A small FTP server on loopback that misbehaves on purpose: it can stay silent after
// the connection, or stall or hang up half-way through sending one file. Everything else
// it answers as a plain server without TLS would.
class ZlySerwerFtp {
public:
    enum class Tryb { Milczy, ZawieszaPlik, RozlaczaPlik };

    ZlySerwerFtp(Tryb tryb, QMap<QString, QByteArray> pliki, QString zlyPlik = {});
    ~ZlySerwerFtp();

    int port() const { return m_port; }

private:
    void obsluz(int klient);

    Tryb m_tryb;
    QMap<QString, QByteArray> m_pliki;
    QString m_zlyPlik;
    int m_nasluch = -1;
    int m_port = 0;
    std::atomic<bool> m_koniec{false};
    std::thread m_watek;
};
