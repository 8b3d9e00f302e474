#pragma once

// UDP peers of the tests: a display device that answers on a thread of its own (the client
// blocks the thread that calls it), and the management program's side that sends signed
// commands and collects the station's replies while the caller's event loop keeps running.
#include "remote/podpis.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace testy {

// How the device answers one datagram: the reply bytes, or nothing to stay silent.
using OdpowiedzUrzadzenia = std::function<std::optional<QByteArray>(const QByteArray& otrzymane)>;

inline OdpowiedzUrzadzenia odpowiada_podpisanym(const QString& tekst)
{
    return [tekst](const QByteArray&) { return std::optional<QByteArray>(PodpiszKomunikat(tekst)); };
}

inline OdpowiedzUrzadzenia odpowiada_bajtami(const QByteArray& bajty)
{
    return [bajty](const QByteArray&) { return std::optional<QByteArray>(bajty); };
}

inline OdpowiedzUrzadzenia milczy()
{
    return [](const QByteArray&) { return std::optional<QByteArray>(); };
}

// A display device on 127.0.0.1 and a free port; optionally late, or answering from a
// second socket (another port).
class UrzadzenieTestowe {
public:
    explicit UrzadzenieTestowe(OdpowiedzUrzadzenia odpowiedz, int opoznienie_ms = 0, bool z_innego_portu = false)
        : m_odpowiedz(std::move(odpowiedz)), m_opoznienie(opoznienie_ms), m_innyPort(z_innego_portu)
    {
        QSemaphore gotowy;
        m_watek.reset(QThread::create([this, &gotowy] { petla(gotowy); }));
        m_watek->start();
        gotowy.acquire();
    }
    ~UrzadzenieTestowe()
    {
        m_koniec = true;
        m_watek->wait();
    }

    quint16 port() const { return m_port; }
    quint16 port_odpowiedzi() const { return m_portOdp; }
    void zmien(OdpowiedzUrzadzenia odpowiedz)
    {
        QMutexLocker l(&m_mutex);
        m_odpowiedz = std::move(odpowiedz);
    }
    QList<QByteArray> otrzymane() const
    {
        QMutexLocker l(&m_mutex);
        return m_otrzymane;
    }
    // The verified payloads received so far.
    QStringList polecenia() const
    {
        QStringList t;
        for (const QByteArray& d : otrzymane())
            t << OdczytajKomunikat(d);
        return t;
    }

private:
    void petla(QSemaphore& gotowy)
    {
        QUdpSocket gniazdo, drugie;
        gniazdo.bind(QHostAddress::LocalHost, 0);
        drugie.bind(QHostAddress::LocalHost, 0);
        m_port = gniazdo.localPort();
        m_portOdp = m_innyPort ? drugie.localPort() : m_port;
        gotowy.release();
        while (!m_koniec) {
            if (!gniazdo.hasPendingDatagrams() && !gniazdo.waitForReadyRead(20))
                continue;
            const QNetworkDatagram d = gniazdo.receiveDatagram();
            OdpowiedzUrzadzenia odp;
            {
                QMutexLocker l(&m_mutex);
                m_otrzymane << d.data();
                odp = m_odpowiedz;
            }
            const std::optional<QByteArray> bajty = odp(d.data());
            if (!bajty)
                continue;
            if (m_opoznienie > 0)
                QThread::msleep(ulong(m_opoznienie));
            (m_innyPort ? drugie : gniazdo).writeDatagram(*bajty, d.senderAddress(), quint16(d.senderPort()));
        }
    }

    OdpowiedzUrzadzenia m_odpowiedz;
    int m_opoznienie;
    bool m_innyPort;
    mutable QMutex m_mutex;
    QList<QByteArray> m_otrzymane;
    std::unique_ptr<QThread> m_watek;
    std::atomic<bool> m_koniec{false};
    quint16 m_port = 0;
    quint16 m_portOdp = 0;
};

// The management program's side: its own socket on 127.0.0.1.
class ProgramZarzadzajacy {
public:
    ProgramZarzadzajacy() { m_gniazdo.bind(QHostAddress::LocalHost, 0); }

    quint16 port() const { return m_gniazdo.localPort(); }

    void wyslij(const QByteArray& datagram, quint16 port_stacji)
    {
        m_gniazdo.writeDatagram(datagram, QHostAddress::LocalHost, port_stacji);
    }
    void wyslij_polecenie(const QString& json, quint16 port_stacji) { wyslij(PodpiszKomunikat(json), port_stacji); }

    struct Odpowiedz {
        QByteArray dane;
        quint16 port_nadawcy = 0;
        QString tekst() const { return OdczytajKomunikat(dane); }
    };

    // The next datagram within the time, the event loop running meanwhile.
    std::optional<Odpowiedz> odbierz(int ms = 10000)
    {
        QDeadlineTimer termin(ms);
        while (!m_gniazdo.hasPendingDatagrams() && !termin.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_gniazdo.waitForReadyRead(5);
        }
        if (!m_gniazdo.hasPendingDatagrams())
            return std::nullopt;
        const QNetworkDatagram d = m_gniazdo.receiveDatagram();
        return Odpowiedz{d.data(), quint16(d.senderPort())};
    }

    // One command and the verified text of its reply (empty when none came).
    QString zapytaj(const QString& json, quint16 port_stacji, int ms = 10000)
    {
        wyslij_polecenie(json, port_stacji);
        const std::optional<Odpowiedz> o = odbierz(ms);
        return o ? o->tekst() : QString();
    }

private:
    QUdpSocket m_gniazdo;
};

} // namespace testy
