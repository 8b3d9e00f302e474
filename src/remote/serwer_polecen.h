#pragma once

#include "remote/polecenia.h"
#include "remote/urzadzenia_zewnetrzne.h"

#include <QHostAddress>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// The station's listener for remote commands: one IPv4 UDP socket on a thread of its own,
// handling one datagram after another to its end and answering from the same socket to the
// requester's address and port. Each request connects a database connection of the
// listener's own (never the screens' one) and closes it when the request ends.
class SerwerPolecen {
public:
    explicit SerwerPolecen(quint16 port = kPortUrzadzen, const QHostAddress& adres = QHostAddress(QHostAddress::AnyIPv4));
    ~SerwerPolecen();
    SerwerPolecen(const SerwerPolecen&) = delete;
    SerwerPolecen& operator=(const SerwerPolecen&) = delete;

    // Both set before start(). The database name used when the ini file names none (the
    // data module's design name, taken from it when the listener is made).
    void ustaw_nazwe_bazy(const QString& nazwa) { m_nazwaBazy = nazwa; }
    // Reads the station's state; called on the main thread (the listener waits for it).
    // Without one, "ident" reports the program's version only.
    void ustaw_odczyt_stanu(std::function<StanStacji()> odczyt) { m_odczytStanu = std::move(odczyt); }
    // Runs "konfig" and "info" (see SrodowiskoPolecen::transfer) on the listener's thread.
    using Transfer = std::function<bool(const QString& typ, const QJsonObject& polecenie, const QString& opis,
                                        const std::function<void(const QString&)>& odp)>;
    void ustaw_transfer(Transfer transfer) { m_transfer = std::move(transfer); }

    // Binds the socket and starts the thread; false (and logged) when the port is taken.
    bool start();
    void stop();
    bool dziala() const { return m_watek != nullptr; }
    quint16 port() const { return m_port; }
    QString blad() const { return m_blad; }
    // Datagrams handled and replies sent so far.
    quint64 obsluzone() const { return m_obsluzone.load(); }
    quint64 wyslane() const { return m_wyslane.load(); }

private:
    void petla(class QSemaphore* gotowy);

    quint16 m_port;
    QHostAddress m_adres;
    QString m_nazwaBazy;
    std::function<StanStacji()> m_odczytStanu;
    Transfer m_transfer;
    std::unique_ptr<QThread> m_watek;
    std::atomic<bool> m_koniec{false};
    std::atomic<quint64> m_obsluzone{0};
    std::atomic<quint64> m_wyslane{0};
    QString m_blad;
};
