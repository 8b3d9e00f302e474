/*
 * Tests SingleInstance by starting this same test binary again as a child process, which runs only
 * SingleInstanceChild.DISABLED_Run and takes its role from KIOSK_SI_ROLE. The child reports
 * results as stdout lines starting with "SI ". OtherCopy reads those lines while pumping the
 * parent's event loop, so the parent's SingleInstance can answer the child's raise request. The
 * fixture gives KIOSK_RUNTIME_DIR a fresh temporary folder, where the first test checks that the
 * lock file is placed.
 */
#include "platform/singleinstance.h"

#include "support/envguard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using platform::SingleInstance;

namespace {

// Holds spaces, parentheses and other characters; the first test checks that none of them reach
// the lock file name.
const QString kName = QStringLiteral("lumera.kiosk (c) LUMERA Krelno");

// The other copy of the program: this test binary started again with
// KIOSK_SI_ROLE naming what it should do (see SingleInstanceChild below).
class OtherCopy {
public:
    // Copies this process's environment with the role added, forwards the child's stderr to ours
    // while keeping its stdout readable, and uses gtest flags so the child runs only the disabled
    // helper test.
    explicit OtherCopy(const char* role)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIOSK_SI_ROLE"), QString::fromLatin1(role));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=SingleInstanceChild.DISABLED_Run")});
    }

    // Waits for a line of output while this process keeps serving its events.
    QString waitForLine(int ms = 15000)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                // Other stdout lines, such as gtest's own output, are skipped; only lines starting
                // with "SI " count, returned without that prefix.
                if (line.startsWith(QLatin1String("SI ")))
                    return line.mid(3);
            }
            // Once the child has exited and no full line is buffered, no more lines can come, so
            // the wait ends early with an empty result.
            if (process.state() == QProcess::NotRunning && !process.canReadLine())
                return {};
            // Pumping events lets this process's own SingleInstance serve a raise sent by the
            // child; the short read wait then returns control to the loop.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForReadyRead(10);
        }
        return {};
    }

    bool waitForExit(int ms = 15000)
    {
        const QDeadlineTimer deadline(ms);
        // Same pattern as waitForLine: events keep being served while waiting, up to the deadline.
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(10);
        }
        return process.state() == QProcess::NotRunning;
    }

    QProcess process;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The runtime field gives KIOSK_RUNTIME_DIR the temporary folder's path, and the child
    // inherits it through the system environment.
    EnvGuard runtime{"KIOSK_RUNTIME_DIR", dir.path().toUtf8()};
};

} // namespace

// Helper run only as the other copy of the program.
TEST(SingleInstanceChild, DISABLED_Run)
{
    const QByteArray role = qgetenv("KIOSK_SI_ROLE");
    // With no role set, as in a normal run that includes disabled tests, the helper does nothing.
    if (role.isEmpty())
        GTEST_SKIP();
    auto say = [](const QString& s) {
        std::printf("SI %s\n", qPrintable(s));
        std::fflush(stdout);
    };
    SingleInstance si(kName);
    const bool running = si.alreadyRunning();
    if (role == "second") {
        // raiseRunning is only tried when another copy holds the lock, so without one this prints
        // "raised=0"; the bools print as 1 or 0.
        say(QStringLiteral("running=%1 raised=%2").arg(running).arg(running && si.raiseRunning(5000)));
    } else if (role == "hold") {
        bool raised = false;
        QEventLoop loop;
        // The "hold" role keeps the lock for up to 15 s, printing held=1 once it holds it and then
        // whether a raise request came.
        QObject::connect(&si, &SingleInstance::raiseRequested, &loop, [&] {
            raised = true;
            loop.quit();
        });
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        say(QStringLiteral("held=%1").arg(!running));
        loop.exec();
        say(QStringLiteral("raised=%1").arg(raised));
    } else if (role == "crash") {
        say(QStringLiteral("held=%1").arg(!running));
        std::_Exit(0); // no clean-up: lock file and socket stay behind
    }
}

TEST_F(SingleInstanceTest, SecondCopyFindsTheFirstAndRaisesIt)
{
    SingleInstance first(kName);
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });
    ASSERT_FALSE(first.alreadyRunning());
    // A second call on the copy that holds the lock still reports no other copy.
    EXPECT_FALSE(first.alreadyRunning()); // asking again keeps the lock
    EXPECT_TRUE(QFileInfo(first.lockFilePath()).fileName().contains(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9._-]+$"))));
    EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(), dir.path());

    OtherCopy second("second");
    EXPECT_EQ(second.waitForLine(), QStringLiteral("running=1 raised=1"));
    EXPECT_TRUE(second.waitForExit());
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceTest, LockHeldByAnotherProcessIsRespectedUntilItEnds)
{
    OtherCopy holder("hold");
    ASSERT_EQ(holder.waitForLine(), QStringLiteral("held=1"));

    SingleInstance me(kName);
    EXPECT_TRUE(me.alreadyRunning());
    // The raise reaches the holder, which reports raised=1 and ends its wait early.
    EXPECT_TRUE(me.raiseRunning(5000));
    EXPECT_EQ(holder.waitForLine(), QStringLiteral("raised=1"));
    ASSERT_TRUE(holder.waitForExit());

    SingleInstance later(kName);
    // After the holder exits, the lock is free again for a new instance.
    EXPECT_FALSE(later.alreadyRunning());
}

TEST_F(SingleInstanceTest, LockLeftByACrashedCopyIsTakenOver)
{
    OtherCopy crashed("crash");
    ASSERT_EQ(crashed.waitForLine(), QStringLiteral("held=1"));
    ASSERT_TRUE(crashed.waitForExit());
    SingleInstance me(kName);
    // The crashed child left its lock file behind, yet alreadyRunning below must not treat it as a
    // live copy.
    ASSERT_TRUE(QFile::exists(me.lockFilePath()));

    int raised = 0;
    QObject::connect(&me, &SingleInstance::raiseRequested, [&] { ++raised; });
    EXPECT_FALSE(me.alreadyRunning());
    // The taken-over copy listens again despite the socket left behind.
    OtherCopy second("second");
    EXPECT_EQ(second.waitForLine(), QStringLiteral("running=1 raised=1"));
    EXPECT_TRUE(second.waitForExit());
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceTest, RaiseWithNobodyListeningGivesUpInTime)
{
    SingleInstance me(kName);
    QElapsedTimer t;
    t.start();
    // With no copy listening, raiseRunning fails, and it must give up well before 3 s even though
    // it was given 300 ms.
    EXPECT_FALSE(me.raiseRunning(300));
    EXPECT_LT(t.elapsed(), 3000);
}
