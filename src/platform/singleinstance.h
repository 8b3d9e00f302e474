#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;

namespace platform {

// One copy of the program per user: a lock file in the runtime folder tells
// whether a copy runs; a local socket next to it lets a second copy ask the
// running one to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another live process holds the lock. Otherwise takes the lock
    // (a stale one left by a crashed copy too) and starts listening.
    bool alreadyRunning();
    // Asks the running copy to come forward; true when it acknowledged.
    bool raiseRunning(int timeoutMs = 2000);

    QString lockFilePath() const { return m_lockPath; }
    QString serverPath() const { return m_serverPath; }

signals:
    void raiseRequested();

private:
    void onNewConnection();

    QString m_lockPath;
    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_owner = false;
};

} // namespace platform
