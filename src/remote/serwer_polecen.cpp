/*
 * Runs the remote-command listener on a thread of its own. start() creates the thread, which binds
 * the UDP socket, reports success or the bind error through a semaphore, and then loops over
 * incoming datagrams. Each datagram goes to obsluz_datagram with a SrodowiskoStacji, which holds
 * the thread's own database connection. Every reply is signed and sent back to the sender as soon
 * as it is produced. stop() sets the shared atomic m_koniec, which the receive loop and the wait
 * for the main thread both poll, and then joins the thread. The thread writes m_port and m_blad
 * only before it releases the semaphore.
 */
#include "remote/serwer_polecen.h"

#include "common/wspolne.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "remote/podpis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QUdpSocket>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Runs `odczyt` on the main thread and waits for it, giving up when the listener stops.
StanStacji stan_z_watku_glownego(const std::function<StanStacji()>& odczyt, const std::atomic<bool>& koniec)
{
    // With no reader set, "ident" gets a default-constructed state: an empty mode letter, 0×0
    // pixels and no version.
    if (!odczyt)
        return {};
    QCoreApplication* app = QCoreApplication::instance();
    // On the main thread, or with no application object, the reader runs directly. Queuing it to
    // the event loop and waiting would block the very thread that has to run it.
    if (!app || QThread::currentThread() == app->thread())
        return odczyt();
    struct Wspolne {
        std::mutex m;
        std::condition_variable cv;
        bool gotowe = false;
        StanStacji wynik;
    };
    // The shared state is owned jointly by this thread and the queued lambda. If this thread gives
    // up and throws, the lambda can still run later on the main thread and write into live memory.
    auto w = std::make_shared<Wspolne>();
    QMetaObject::invokeMethod(
        app,
        [w, odczyt] {
            StanStacji s = odczyt();
            std::lock_guard lock(w->m);
            w->wynik = s;
            w->gotowe = true;
            w->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(w->m);
    // The 50 ms timed wait lets a stop request end the wait even when the main thread never gets
    // to the queued call.
    while (!w->gotowe && !koniec.load())
        w->cv.wait_for(lock, std::chrono::milliseconds(50));
    // Giving up throws instead of returning a default state, so no caller mistakes a stopping
    // listener for a station with no form.
    if (!w->gotowe)
        throw std::runtime_error("Program kończy pracę");
    return w->wynik;
}

// The real station: the listener's own connection, the data module's description routines
// run on it (through the thread's own connection), the main form's state. The connection is
// the thread's for the listener's whole life, closed between requests, so nothing on this
// thread (the server time of a log line included) ever reaches the screens' connection.
class SrodowiskoStacji : public SrodowiskoPolecen {
public:
    // Only the database name is set here. Opening happens per request in polacz(), and rozlacz()
    // closes it again after each request.
    SrodowiskoStacji(const QString& nazwaBazy, const std::function<StanStacji()>& odczyt, const std::atomic<bool>& koniec,
                     const SerwerPolecen::Transfer& transfer)
        : m_watek(&m_baza), m_odczyt(odczyt), m_koniec(koniec), m_transfer(transfer)
    {
        m_baza.setDatabaseName(nazwaBazy);
    }

    QString id_stacji() override { return id_stacji_lokalnej(); }

    bool polacz() override
    {
        // The result is whatever state the connection is in after polacz_z_baza, so a failed open
        // reads as false without any exception being needed.
        polacz_z_baza(&m_baza);
        return m_baza.isOpen();
    }

    void rozlacz() override { m_baza.close(); }

    QString opis() override
    {
        // Without the data module there is nothing to read the description through. Throwing lets
        // the command code turn this into an error reply rather than an empty description.
        if (!DM1)
            throw std::runtime_error("Brak modułu danych");
        return DM1->zwroc_opis_komputera(id_stacji_lokalnej());
    }

    bool nadaj_opis(const QString& opis) override
    {
        if (!DM1)
            throw std::runtime_error("Brak modułu danych");
        return DM1->nadaj_opis_komputera(id_stacji_lokalnej(), opis);
    }

    StanStacji stan() override { return stan_z_watku_glownego(m_odczyt, m_koniec); }

    void log(const QString& tekst) override { zapisz_log(tekst); }

    bool transfer(const QString& typ, const QJsonObject& polecenie, const QString& opis,
                  const std::function<void(const QString&)>& odp) override
    {
        // With no transfer handler set, "konfig" and "info" report that the station does not have
        // them.
        return m_transfer && m_transfer(typ, polecenie, opis, odp);
    }

private:
    // m_baza must stay declared before m_watek: m_watek is constructed from &m_baza, and members
    // are built in declaration order.
    fb::Connection m_baza;
    WlasnaBazaWatku m_watek;
    // These references point into the owning SerwerPolecen. They stay valid because the
    // environment lives only inside petla, and stop() joins the thread before the server is
    // destroyed.
    const std::function<StanStacji()>& m_odczyt;
    const std::atomic<bool>& m_koniec;
    const SerwerPolecen::Transfer& m_transfer;
};

} // namespace

// The default reader reports the program version only. ustaw_odczyt_stanu replaces it before
// start() with one that also reads the form.
SerwerPolecen::SerwerPolecen(quint16 port, const QHostAddress& adres)
    : m_port(port), m_adres(adres), m_odczytStanu([] {
          StanStacji s;
          s.wersja = wersja_programu;
          return s;
      })
{
    if (DM1)
        m_nazwaBazy = DM1->IBBaza->databaseName();
}

SerwerPolecen::~SerwerPolecen()
{
    // Joining here ends the thread before the members it references go away.
    stop();
}

bool SerwerPolecen::start()
{
    // A second start() while the thread is running is a no-op that reports success.
    if (m_watek)
        return true;
    m_koniec = false;
    m_blad.clear();
    QSemaphore gotowy;
    m_watek.reset(QThread::create([this, &gotowy] { petla(&gotowy); }));
    m_watek->setObjectName(QStringLiteral("polecenia zdalne"));
    m_watek->start();
    // start() blocks until petla has either bound the socket or stored its error, so m_blad is
    // final when checked just below and m_port holds the bound port.
    gotowy.acquire();
    if (!m_blad.isEmpty()) {
        m_watek->wait();
        m_watek.reset();
        zapisz_log(QStringLiteral("Błąd uruchomienia serwera poleceń zdalnych: ") + m_blad);
        return false;
    }
    return true;
}

void SerwerPolecen::stop()
{
    if (!m_watek)
        return;
    // The loop notices the flag within about 100 ms of an idle wait, or after the datagram
    // currently being handled.
    m_koniec = true;
    m_watek->wait();
    m_watek.reset();
}

void SerwerPolecen::petla(QSemaphore* gotowy)
{
    QUdpSocket gniazdo;
    if (!gniazdo.bind(m_adres, m_port)) {
        m_blad = gniazdo.errorString();
        gotowy->release();
        return;
    }
    // Binding to port 0 lets the system pick a port; the real one is stored here for port().
    m_port = gniazdo.localPort();
    gotowy->release();

    // Built after the bind succeeds, so a failed start never touches the database.
    SrodowiskoStacji srodowisko(m_nazwaBazy, m_odczytStanu, m_koniec, m_transfer);
    while (!m_koniec.load()) {
        if (!gniazdo.hasPendingDatagrams()) {
            QElapsedTimer t;
            t.start();
            // The 100 ms timeout is how often an idle listener rechecks m_koniec.
            if (!gniazdo.waitForReadyRead(100)) {
                // A socket error returns at once; do not spin on it.
                if (t.elapsed() < 5)
                    QThread::msleep(10);
                continue;
            }
        }
        while (gniazdo.hasPendingDatagrams() && !m_koniec.load()) {
            const QNetworkDatagram d = gniazdo.receiveDatagram();
            // An invalid datagram ends this batch; the outer loop then waits again.
            if (!d.isValid())
                break;
            // Replies leave as the command produces them (a transfer reports its progress);
            // the datagram counts as handled before its first reply leaves.
            bool policzony = false;
            // Example: a transfer that produces three progress replies adds 1 to m_obsluzone and 3
            // to m_wyslane. An unsigned datagram adds 1 and 0.
            obsluz_datagram(d.data(), srodowisko, udp::tekst_adresu(d.senderAddress()), [&](const QString& o) {
                if (!policzony) {
                    policzony = true;
                    ++m_obsluzone;
                }
                ++m_wyslane;
                // A failed send is only logged. The command's later replies are still attempted.
                if (gniazdo.writeDatagram(PodpiszKomunikat(o), d.senderAddress(), quint16(d.senderPort())) < 0)
                    zapisz_log(QStringLiteral("Błąd wysyłania odpowiedzi do %1: %2")
                                   .arg(udp::tekst_adresu(d.senderAddress()), gniazdo.errorString()));
            });
            // Covers datagrams that produced no reply at all, so every received datagram is
            // counted exactly once.
            if (!policzony)
                ++m_obsluzone;
        }
    }
}
