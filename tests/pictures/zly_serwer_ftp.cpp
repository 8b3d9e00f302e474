/*
 * Runs the misbehaving FTP server declared beside it: a listener on a kernel-chosen loopback port,
 * one thread that accepts clients, and a command loop for each control connection in turn. Login,
 * PWD, CWD, TYPE, SIZE, EPSV and RETR get fixed answers. Files come from the map given at
 * construction, looked up by the last path segment. The mode decides what happens at greeting or
 * when the one named file is sent. Every loop waits in short polls or sleeps and checks m_koniec,
 * which the destructor sets before joining the thread.
 */
#include "zly_serwer_ftp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

int nasluchuj(int& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s, 4);
    socklen_t l = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
    port = ntohs(a.sin_port);
    return s;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; the result
// is dropped.
void pisz(int s, const std::string& t)
{
    (void)!::send(s, t.data(), t.size(), MSG_NOSIGNAL);
}

// One line of the control connection; empty when the peer went away or time ran out.
std::string linia(int s, const std::atomic<bool>& koniec)
{
    std::string l;
    char c;
    while (!koniec) {
        pollfd p{s, POLLIN, 0};
        // 50 ms polls let a set koniec be seen promptly; a timeout just loops again.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        // One byte at a time, so nothing past the newline is taken from the socket; 0 or an error
        // means the peer is gone.
        if (::recv(s, &c, 1, 0) != 1)
            return {};
        if (c == '\n')
            return l;
        // CR is dropped, so "USER a\r\n" gives "USER a"; a blank line also comes back empty and
        // ends the session.
        if (c != '\r')
            l += c;
    }
    return {};
}

} // namespace

ZlySerwerFtp::ZlySerwerFtp(Tryb tryb, QMap<QString, QByteArray> pliki, QString zlyPlik)
    : m_tryb(tryb), m_pliki(std::move(pliki)), m_zlyPlik(std::move(zlyPlik))
{
    m_nasluch = nasluchuj(m_port);
    // Clients are served one at a time on this thread: a second connection waits in the backlog
    // until obsluz returns for the first.
    m_watek = std::thread([this] {
        std::vector<int> klienci;
        while (!m_koniec) {
            pollfd p{m_nasluch, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int k = ::accept4(m_nasluch, nullptr, nullptr, SOCK_CLOEXEC);
            if (k < 0)
                continue;
            // Accepted sockets are closed only on shutdown, so a silent session still looks
            // connected to the client.
            klienci.push_back(k);
            obsluz(k);
        }
        for (int k : klienci)
            ::close(k);
    });
}

ZlySerwerFtp::~ZlySerwerFtp()
{
    // The accept loop, linia and the stall loop all see this within 50 ms or 20 ms.
    m_koniec = true;
    // Joining before closing the listener keeps the thread from polling a closed descriptor.
    m_watek.join();
    ::close(m_nasluch);
}

void ZlySerwerFtp::obsluz(int k)
{
    // The accept loop then goes on to the next client while this one stays open and unanswered.
    if (m_tryb == Tryb::Milczy)
        return; // connected, never greeted
    pisz(k, "220 ready\r\n");
    int dane = -1;
    std::vector<int> otwarte;
    while (!m_koniec) {
        const std::string l = linia(k, m_koniec);
        // An empty line, a closed peer or shutdown all end the session the same way.
        if (l.empty())
            break;
        // Command is the text before the first space, argument everything after it: "RETR a b.png"
        // gives argument "a b.png".
        const std::string cmd = l.substr(0, l.find(' '));
        const std::string arg = l.find(' ') == std::string::npos ? std::string() : l.substr(l.find(' ') + 1);
        if (cmd == "USER")
            pisz(k, "331 password\r\n");
        else if (cmd == "PASS")
            pisz(k, "230 in\r\n");
        else if (cmd == "PWD")
            pisz(k, "257 \"/\"\r\n");
        else if (cmd == "CWD" || cmd == "TYPE")
            pisz(k, cmd == "CWD" ? "250 ok\r\n" : "200 ok\r\n");
        else if (cmd == "EPSV") {
            // Each EPSV opens a fresh data listener; dane is the latest, and all of them are
            // closed when the session ends.
            int port = 0;
            dane = nasluchuj(port);
            otwarte.push_back(dane);
            pisz(k, "229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)\r\n");
        } else if (cmd == "SIZE") {
            // Only the last path segment is matched, so "pub/x/tlo/a.png" finds "a.png".
            const QString nazwa = QString::fromStdString(arg).section(QLatin1Char('/'), -1);
            if (m_pliki.contains(nazwa))
                pisz(k, "213 " + std::to_string(m_pliki.value(nazwa).size()) + "\r\n");
            else
                pisz(k, "550 no\r\n");
        } else if (cmd == "RETR") {
            const QString nazwa = QString::fromStdString(arg).section(QLatin1Char('/'), -1);
            // A RETR before any EPSV, or for an unknown name, is refused without opening a data
            // connection.
            if (!m_pliki.contains(nazwa) || dane < 0) {
                pisz(k, "550 no\r\n");
                continue;
            }
            pisz(k, "150 sending\r\n");
            // Waits for the client to connect to the passive port announced by EPSV.
            const int d = ::accept4(dane, nullptr, nullptr, SOCK_CLOEXEC);
            otwarte.push_back(d);
            const QByteArray tresc = m_pliki.value(nazwa);
            // Other files are sent whole and the data connection shut, then 226 follows on the
            // control line.
            if (nazwa != m_zlyPlik) {
                (void)!::send(d, tresc.constData(), size_t(tresc.size()), MSG_NOSIGNAL);
                ::shutdown(d, SHUT_RDWR);
                pisz(k, "226 done\r\n");
                continue;
            }
            (void)!::send(d, tresc.constData(), size_t(tresc.size() / 2), MSG_NOSIGNAL);
            // The marked file got half its bytes, e.g. 5 of 10. Hang-up mode then shuts both
            // connections without a 226, so the client sees a short file and a closed control
            // line.
            if (m_tryb == Tryb::RozlaczaPlik) {
                ::shutdown(d, SHUT_RDWR);
                ::shutdown(k, SHUT_RDWR);
                break;
            }
            // Stalls: keeps both connections open and silent until the end of the test.
            while (!m_koniec)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (cmd == "QUIT") {
            pisz(k, "221 bye\r\n");
            break;
        } else
            pisz(k, "502 not here\r\n");
    }
    // A failed accept4 leaves -1 in the list, hence the check.
    for (int d : otwarte)
        if (d >= 0)
            ::close(d);
}
