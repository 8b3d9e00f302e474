#include "support/program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testy::program;

// The environment of one station: its own settings, folders and log; the runtime
// folder (where the instance lock lives) is shared by both starts.
QProcessEnvironment stacja(const QString& katalog, const QString& runtime)
{
    QDir().mkpath(katalog);
    return testy::srodowisko_stacji(katalog, runtime);
}

using testy::czekaj;

TEST(JednaKopia, SecondStartEndsAtOnceAndTheFirstKeepsRunning)
{
    const QString exe = program();
    ASSERT_FALSE(exe.isEmpty()) << "ValmorentaKiosk not built next to the tests";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString runtime = dir.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess pierwszy;
    pierwszy.setProcessEnvironment(stacja(dir.path() + QStringLiteral("/a"), runtime));
    pierwszy.start(exe, {});
    ASSERT_TRUE(pierwszy.waitForStarted(5000));
    // No database is needed to start: the first copy prepares its folder and waits.
    ASSERT_TRUE(czekaj([&] { return QFileInfo(dir.path() + QStringLiteral("/a/appdata/lumera_pl/lumera.kiosk/reklama")).isDir(); }, 10000));
    ASSERT_TRUE(czekaj([&] { return !QDir(runtime).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty(); }, 10000));

    QProcess drugi;
    drugi.setProcessEnvironment(stacja(dir.path() + QStringLiteral("/b"), runtime));
    QElapsedTimer czas;
    czas.start();
    drugi.start(exe, {});
    ASSERT_TRUE(drugi.waitForFinished(10000));
    EXPECT_LT(czas.elapsed(), 5000);
    EXPECT_EQ(drugi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(drugi.exitCode(), 0);
    // The second copy created no form: its station was never prepared.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/b/appdata")));

    QThread::msleep(300);
    EXPECT_EQ(pierwszy.state(), QProcess::Running);

    pierwszy.terminate();
    if (!pierwszy.waitForFinished(5000)) {
        pierwszy.kill();
        pierwszy.waitForFinished(5000);
    }
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/a/wylaczono")));
}

} // namespace
