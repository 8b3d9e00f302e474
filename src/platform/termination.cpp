/*
 * Turns SIGTERM and SIGINT into a Qt signal through a pipe. The constructor opens a non-blocking,
 * close-on-exec pipe, publishes its write end in an atomic global, and installs onSignal for both
 * signals while keeping the previous actions. The handler and notify() only write one byte into
 * the pipe. readPipe runs on the event loop when the read end becomes readable and emits
 * terminationRequested. The destructor restores the old actions and withdraws the write end before
 * closing both ends.
 */
#include "platform/termination.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Atomic because the handler and other threads read it while the destructor swaps it to -1; a
// negative value makes notify write nothing.
std::atomic<int> g_writeFd{-1};
int g_readFd = -1;
struct sigaction g_oldTerm {};
struct sigaction g_oldInt {};

void onSignal(int signo)
{
    TerminationSignals::notify(signo);
}

} // namespace

void TerminationSignals::notify(int signo)
{
    // write() may change errno, and the interrupted code may be in the middle of checking its own
    // errno.
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(signo);
        // A full pipe already holds a pending request; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    errno = saved;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    // If this fails, no handler is installed and g_readFd stays -1, so the destructor returns at
    // once. O_NONBLOCK makes a write into a full pipe fail instead of blocking inside the handler.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readFd = fds[0];
    g_writeFd.store(fds[1]);
    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted instead of failing them with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, &g_oldTerm);
    sigaction(SIGINT, &sa, &g_oldInt);
}

TerminationSignals::~TerminationSignals()
{
    if (g_readFd < 0)
        return;
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    sigaction(SIGINT, &g_oldInt, nullptr);
    // Clearing the write end before closing it makes later notify calls write nothing instead of
    // writing to a closed descriptor.
    const int w = g_writeFd.exchange(-1);
    ::close(w);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_readFd);
    g_readFd = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char b = 0;
    bool any = false;
    int signo = 0;
    // Drains the whole pipe, since a non-blocking read returns -1 once it is empty, so a burst of
    // signals gives one emission.
    while (::read(g_readFd, &b, 1) == 1) {
        any = true;
        // A 0 byte from notify(0) keeps the number already seen: bytes 15, 0 emit 15, and 0, 2
        // emit 2.
        if (b)
            signo = b;
    }
    if (any)
        emit terminationRequested(signo);
}

} // namespace platform
