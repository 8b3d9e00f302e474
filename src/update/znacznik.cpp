/*
 * Implements the flock marker: holders keep a shared lock on an open descriptor, and istnieje
 * looks for any holder by trying an exclusive lock without blocking.
 */
#include "update/znacznik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool Znacznik::istnieje(const QString& plik)
{
    const QByteArray p = QFile::encodeName(plik);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT && errno != ENOTDIR;
    // The exclusive try fails while anyone holds a lock. A file with no live holder is locked and
    // freed at once.
    const bool wolny = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // also drops the trial lock
    return !wolny;
}

bool Znacznik::utworz()
{
    // Repeated calls keep the one descriptor already held.
    if (m_fd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_plik).absolutePath());
    const QByteArray p = QFile::encodeName(m_plik);
    // Without O_EXCL, a file left by a process that ended is reused.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0666); // anyone may open it, as the service expects
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void Znacznik::zwolnij()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
