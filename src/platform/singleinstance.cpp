#include "platform/singleinstance.h"

#include "platform/folders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace platform {

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kAck = "ok\n";

// The name becomes part of file names: keep letters, digits, '.', '-', '_';
// a long name is cut and marked with a hash so socket paths stay short.
QString sanitise(const QString& name)
{
    QString out;
    bool gap = false;
    for (const QChar c : name) {
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.')
            || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            if (gap && !out.isEmpty())
                out += QLatin1Char('_');
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (out.isEmpty() || out.size() > 48) {
        const QByteArray hash =
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        out = out.left(32) + QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return out;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    const QString base = runtimeFolder() + QLatin1Char('/') + sanitise(name);
    m_lockPath = base + QStringLiteral(".lock");
    m_serverPath = base + QStringLiteral(".sock");
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool SingleInstance::alreadyRunning()
{
    if (m_owner)
        return false;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Only a dead holder makes a lock stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            return true;
        // The folder is unusable: run rather than refuse to start at all.
        qWarning("single instance: cannot create %s", qPrintable(m_lockPath));
        return false;
    }
    m_owner = true;
    // A socket left by a crashed copy would block listening; the lock is ours now.
    QLocalServer::removeServer(m_serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(m_serverPath))
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverPath),
                 qPrintable(m_server->errorString()));
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > 64)
                    s->abort();
                return;
            }
            const QByteArray line = s->readLine(64);
            if (line == kRaise) {
                s->write(kAck);
                s->flush();
                emit raiseRequested();
            }
            s->disconnectFromServer();
        });
    }
}

bool SingleInstance::raiseRunning(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    auto left = [&deadline] {
        return deadline.isForever() ? -1 : int(qMax<qint64>(1, deadline.remainingTime()));
    };
    // The running copy may be between taking the lock and listening: retry.
    while (true) {
        QLocalSocket s;
        s.connectToServer(m_serverPath);
        if (s.waitForConnected(left())) {
            s.write(kRaise);
            if (!s.waitForBytesWritten(left()))
                return false;
            while (!s.canReadLine()) {
                if (deadline.hasExpired() || !s.waitForReadyRead(left()))
                    break;
            }
            return s.canReadLine() && s.readLine(64) == kAck;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace platform
