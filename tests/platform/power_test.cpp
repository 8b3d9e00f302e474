/*
 * Tests the power helpers two ways: powerOff through an override command in the environment, and
 * keepAwake and powerOff through logind's D-Bus interface. That interface is served by a fake
 * object on a private dbus-daemon set as the system bus. The fake runs on its own thread and
 * records, under its mutex, the arguments and calls it received. It can also refuse power-off to
 * check the error path.
 */
#include "platform/power.h"

#include "support/envguard.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

TEST(PowerOff, RunsTheOverrideCommandAndReportsItsExitCode)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("called"));
    {
        // The command uses quoting and >>, so it runs through a shell; the marker shows it ran
        // once.
        EnvGuard cmd("KIOSK_POWEROFF_COMMAND", QStringLiteral("echo off >> '%1'").arg(marker).toUtf8());
        EXPECT_TRUE(platform::powerOff());
    }
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("off\n"));

    // A non-zero exit and a program that can't be found both count as failure.
    EnvGuard failing("KIOSK_POWEROFF_COMMAND", "exit 3");
    EXPECT_FALSE(platform::powerOff());
    EnvGuard missing("KIOSK_POWEROFF_COMMAND", "/nonexistent/poweroff-tool");
    EXPECT_FALSE(platform::powerOff());
}

namespace {

// Stands in for logind on a private bus and records what it was asked.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Guards the fields below, written by slots on the service thread and read by the test thread.
    QMutex mutex;
    QStringList inhibitArgs;
    int inhibitCalls = 0;
    QList<bool> powerOffCalls;
    bool refuse = false;
    // Write end of the pipe whose read end went back to the caller; the test writes to it to see
    // the read end is still open.
    int writeEnd = -1;

public slots:
    // Answers Inhibit by recording its four arguments and returning the read end of a fresh pipe.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode)
    {
        QMutexLocker lock(&mutex);
        ++inhibitCalls;
        inhibitArgs = {what, who, why, mode};
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        writeEnd = fds[1];
        QDBusUnixFileDescriptor fd(fds[0]); // keeps its own copy
        ::close(fds[0]);
        return fd;
    }
    // Records the interactive flag; with refuse set it answers with a D-Bus error instead of an
    // empty reply.
    void PowerOff(bool interactive)
    {
        QMutexLocker lock(&mutex);
        powerOffCalls.append(interactive);
        if (refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.login1.OperationInProgress"),
                           QStringLiteral("refused"));
    }
};

} // namespace

// keepAwake and powerOff speak to a fake logind on a private bus that stands
// in for the system bus (the system bus connection is made once per process,
// so everything that touches it is in this one test).
TEST(Logind, InhibitAndPowerOffRequests)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir dir;
    QProcess bus;
    // --print-address=1 writes the bus address to standard output, read as one line below.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--address=unix:dir=") + dir.path(),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    // Waits until a whole line is there.
    while (!bus.canReadLine())
        ASSERT_TRUE(bus.waitForReadyRead(5000)) << bus.readAllStandardError().toStdString();
    const QByteArray address = bus.readLine().trimmed();
    // Points the system bus at the private one for the rest of the test.
    EnvGuard systemBus("DBUS_SYSTEM_BUS_ADDRESS", address);

    // No logind on the bus: both report failure without hanging.
    EXPECT_FALSE(platform::keepAwake());
    EXPECT_FALSE(platform::powerOff());

    // The fake lives on its own thread so it can answer a call while this thread waits for the
    // reply.
    QThread serviceThread;
    auto* fakePtr = new FakeLogind;
    FakeLogind& fake = *fakePtr;
    fake.moveToThread(&serviceThread);
    // Deleted on its own thread once that thread finishes.
    QObject::connect(&serviceThread, &QThread::finished, fakePtr, &QObject::deleteLater);
    serviceThread.start();
    // Quits and joins the thread on any exit, a failed ASSERT included, since destroying a running
    // QThread aborts the program.
    struct StopThread {
        QThread& thread;
        ~StopThread()
        {
            thread.quit();
            thread.wait();
        }
    } stopThread{serviceThread};
    // A separate named connection registers the fake as org.freedesktop.login1 on the private bus.
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-logind"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), fakePtr,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    EXPECT_TRUE(platform::keepAwake());
    EXPECT_TRUE(platform::keepAwake()); // held already: no second inhibitor
    {
        QMutexLocker lock(&fake.mutex);
        EXPECT_EQ(fake.inhibitCalls, 1);
        ASSERT_EQ(fake.inhibitArgs.size(), 4);
        EXPECT_EQ(fake.inhibitArgs[0], QStringLiteral("idle:sleep"));
        EXPECT_EQ(fake.inhibitArgs[1], QStringLiteral("lumera.kiosk"));
        EXPECT_EQ(fake.inhibitArgs[3], QStringLiteral("block"));
        // The inhibitor lasts while its descriptor is open in this process.
        auto old = std::signal(SIGPIPE, SIG_IGN);
        // With SIGPIPE ignored, a closed read end would make write return -1 instead of killing
        // the test; 1 means the read end is still open.
        EXPECT_EQ(::write(fake.writeEnd, "x", 1), 1);
        std::signal(SIGPIPE, old);
        ::close(fake.writeEnd);
    }

    // A plain PowerOff is sent with interactive false.
    EXPECT_TRUE(platform::powerOff());
    {
        QMutexLocker lock(&fake.mutex);
        EXPECT_EQ(fake.powerOffCalls, QList<bool>{false});
        fake.refuse = true;
    }
    // The error reply makes powerOff report failure.
    EXPECT_FALSE(platform::powerOff());
    {
        EnvGuard cmd("KIOSK_POWEROFF_COMMAND", "true");
        EXPECT_TRUE(platform::powerOff());
    }
    {
        QMutexLocker lock(&fake.mutex);
        EXPECT_EQ(fake.powerOffCalls.size(), 2); // the command replaced the bus call
    }

    // Cleanup in reverse: the name, the object, the connection, then the thread and the bus
    // process.
    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    serviceThread.quit();
    serviceThread.wait();
    bus.kill();
    bus.waitForFinished(5000);
}

#include "power_test.moc"
