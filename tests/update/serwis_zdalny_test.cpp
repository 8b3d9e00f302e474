/*
 * Tests the remote-support launcher `SerwisZdalny`, which starts an outside client with an access
 * code and reports either the code, split into three groups, or "Błąd !!!". Each report also goes
 * through `komunikat`. The fixture points the client program and its lock file into a fresh
 * temporary folder, uses the loopback host and collects every reported text in `pokazane`. The
 * first test runs the real `x11vnc` on an `Xvfb` display against a local TCP server. Other tests
 * use small shell scripts for a missing, failing or stubborn client, and the last one covers the
 * Shift+F12 shortcut and the double-click routes.
 */
#include "app/glowne.h"
#include "app/podsystemy.h"
#include "support/envguard.h"
#include "update/serwis_zdalny.h"
#include "update/znacznik.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Creates the parent folders first. Returns false if the file cannot be opened or the write is
// short. When `wykonywalny` is set, it adds the owner-execute bit, so a script written here can be
// started, and the result of that permission change becomes the return value.
bool zapisz(const QString& sciezka, const QByteArray& tresc, bool wykonywalny = false)
{
    QDir().mkpath(QFileInfo(sciezka).path());
    QFile f(sciezka);
    if (!f.open(QIODevice::WriteOnly) || f.write(tresc) != tresc.size())
        return false;
    f.close();
    return !wykonywalny || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Polls `warunek` while pumping events in 10 ms slices, so queued socket and process signals are
// delivered between checks. The condition is checked once more after the deadline, so a state
// reached at the last moment still counts.
template <typename F>
bool czekaj(F&& warunek, int ms = 5000)
{
    QDeadlineTimer koniec(ms);
    while (!warunek() && !koniec.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return warunek();
}

QString grupy(const QString& kod)
{
    // Splits a nine-character code into three groups of three, for example "987654321" becomes
    // "Kod dostępu: 987 654 321".
    return QStringLiteral("Kod dostępu: %1 %2 %3").arg(kod.mid(0, 3), kod.mid(3, 3), kod.mid(6, 3));
}

class SerwisZdalnyTest : public ::testing::Test {
protected:
    // Each test starts with no client program and no held marker, because both paths point into
    // the new temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        s.program = dir.path() + "/program/SerwisZdalny/winvnc_SC";
        s.plikBlokady = dir.path() + "/run/WinVNC_Win32_SC_Instance_Mutex.lock";
        QDir().mkpath(dir.path() + "/run");
        s.host = "127.0.0.1";
        s.komunikat = [this](const QString& t) { pokazane << t; };
    }
    QTemporaryDir dir;
    SerwisZdalny s;
    QStringList pokazane;
};

} // namespace

TEST_F(SerwisZdalnyTest, X11vncConnectsToTheRepeaterWithTheCodeShown)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty() || QStandardPaths::findExecutable("x11vnc").isEmpty())
        GTEST_SKIP() << "Xvfb and x11vnc needed";
    QDir().mkpath(QFileInfo(s.program).path());
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KIOSK_SOURCE_DIR") + "/src/update/SerwisZdalny/winvnc_SC", s.program));

    QProcess x;
    // With `-displayfd 1`, Xvfb writes the display number it picked to stdout. That number,
    // prefixed with ':', becomes DISPLAY for the client that `uruchom` starts.
    x.start(xvfb, {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    ASSERT_TRUE(x.waitForStarted());
    ASSERT_TRUE(czekaj([&] { return x.canReadLine(); }));
    const QByteArray ekran = ":" + x.readLine().trimmed();
    EnvGuard display("DISPLAY", ekran);

    // Listens on a free localhost port, and that port is handed to the launcher as `s.port`.
    QTcpServer repeater;
    ASSERT_TRUE(repeater.listen(QHostAddress::LocalHost));
    s.port = repeater.serverPort();
    quint32 kod = 123456789;
    // `kod` is captured by reference, so changing it later makes the next start use the new code.
    s.losuj_kod = [&] { return kod; };

    // Takes the next incoming connection and waits for 250 bytes. If no connection came, it
    // returns an empty array, so the size check fails instead of a null socket being read.
    const auto polaczenie = [&](QTcpSocket*& k) {
        EXPECT_TRUE(czekaj([&] { return repeater.hasPendingConnections(); }));
        k = repeater.nextPendingConnection();
        if (!k)
            return QByteArray();
        czekaj([&] { return k->bytesAvailable() >= 250; });
        return k->read(250);
    };

    EXPECT_EQ(s.uruchom(), QStringLiteral("Kod dostępu: 123 456 789"));
    EXPECT_EQ(s.ostatnie_argumenty,
              (QStringList{"-id", "123456789", "-connect", "127.0.0.1:" + QString::number(s.port), "-noregistry"}));
    QTcpSocket* pierwszy = nullptr;
    const QByteArray id = polaczenie(pierwszy);
    ASSERT_EQ(id.size(), 250);
    // The first 13 bytes are "ID:", the nine-digit code and a NUL byte.
    EXPECT_EQ(id.left(13), QByteArray("ID:123456789\0", 13));
    // While the client runs, its lock marker is held.
    EXPECT_TRUE(Znacznik::istnieje(s.plikBlokady));

    // A client runs: it is stopped, then a new one comes with a new code.
    kod = 987654321;
    EXPECT_EQ(s.uruchom(), grupy("987654321"));
    // Starting again drops the first client's connection before the new one connects.
    EXPECT_TRUE(czekaj([&] { return pierwszy->state() != QAbstractSocket::ConnectedState; }));
    QTcpSocket* drugi = nullptr;
    EXPECT_EQ(polaczenie(drugi).left(13), QByteArray("ID:987654321\0", 13));

    // Stopped from outside: the marker goes.
    QProcess stop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The `-kill` run finds the lock through KIOSK_SC_LOCK, and once the client has ended the
    // marker is no longer held.
    env.insert("KIOSK_SC_LOCK", s.plikBlokady);
    stop.setProcessEnvironment(env);
    stop.start(s.program, {"-kill"});
    ASSERT_TRUE(stop.waitForFinished());
    EXPECT_TRUE(czekaj([&] { return !Znacznik::istnieje(s.plikBlokady); }));

    // The support server cannot be reached.
    repeater.close();
    EXPECT_EQ(s.uruchom(), QStringLiteral("Błąd !!!"));
    // Every result is reported in order, including the error, so `komunikat` is called once per
    // start.
    EXPECT_EQ(pokazane, (QStringList{"Kod dostępu: 123 456 789", grupy("987654321"), "Błąd !!!"}));
    x.terminate();
    x.waitForFinished();
}

TEST_F(SerwisZdalnyTest, MissingOrFailingClientIsAnError)
{
    // No program file exists yet. A script that exits with 1 also gives the error, and one that
    // exits with 0 gives the code.
    EXPECT_EQ(s.uruchom(), QStringLiteral("Błąd !!!"));
    ASSERT_TRUE(zapisz(s.program, "#!/bin/sh\nexit 1\n", true));
    EXPECT_EQ(s.uruchom(), QStringLiteral("Błąd !!!"));
    ASSERT_TRUE(zapisz(s.program, "#!/bin/sh\nexit 0\n", true));
    // The code 100000007 checks that the grouping keeps inner zeros: "100 000 007".
    s.losuj_kod = [] { return 100000007u; };
    EXPECT_EQ(s.uruchom(), QStringLiteral("Kod dostępu: 100 000 007"));
    EXPECT_EQ(pokazane.size(), 3);
}

TEST_F(SerwisZdalnyTest, AnOldClientThatWillNotEndDelaysTheStartOnlyBriefly)
{
    // The old client ignores -kill and keeps its marker.
    const QString slad = dir.path() + "/wywolania.txt";
    // The script appends each argument list it receives to `slad` and exits with 0.
    ASSERT_TRUE(zapisz(s.program, ("#!/bin/sh\necho \"$@\" >> '" + slad + "'\nexit 0\n").toUtf8(), true));
    QProcess uparty;
    // This shell takes an exclusive `flock` on the lock file and then sleeps for 60 s, so the
    // marker stays held whatever `-kill` does.
    uparty.start("/bin/sh", {"-c", "exec 9>\"$0\" && flock 9 && exec sleep 60", s.plikBlokady});
    ASSERT_TRUE(uparty.waitForStarted());
    ASSERT_TRUE(czekaj([&] { return Znacznik::istnieje(s.plikBlokady); }));

    s.czekajStaryMs = 300;
    std::atomic<bool> koniec{false};
    QString wynik;
    // `uruchom` runs on another thread, so this thread can keep pumping events and see whether the
    // start returns within 5 s.
    std::thread t([&] {
        wynik = s.uruchom();
        koniec = true;
    });
    const bool wczesnie = czekaj([&] { return koniec.load(); }, 5000);
    uparty.kill(); // lets a start that waits without bound finish too
    uparty.waitForFinished();
    t.join();
    EXPECT_TRUE(wczesnie);
    QFile f(slad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linie = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Exactly two calls: `-kill` first, then the start.
    ASSERT_EQ(linie.size(), 2);
    EXPECT_EQ(linie[0], QStringLiteral("-kill"));
    // The second field of the start line is the code that follows `-id`, and the result must show
    // it grouped.
    EXPECT_EQ(wynik, grupy(linie[1].section(' ', 1, 1)));
    // No port was set, so the `-connect` argument ends in ":5499".
    EXPECT_TRUE(linie[1].endsWith(":5499 -noregistry"));
}

TEST(SkrotSerwisu, ShiftF12OverAnyScreenAndTheVersionLabels)
{
    int ile = 0;
    // Installed as a filter on the whole application, it counts only Shift+F12. Plain F12 and
    // Shift+F11 leave `ile` at 1.
    SkrotSerwisuZdalnego skrot([&] { ++ile; });
    qApp->installEventFilter(&skrot);
    QDialog ekran;
    ekran.show();
    QApplication::setActiveWindow(&ekran);
    QTest::keyClick(&ekran, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(ile, 1);
    EXPECT_TRUE(ekran.isVisible()); // the screen stays open
    QTest::keyClick(&ekran, Qt::Key_F12);
    QTest::keyClick(&ekran, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(ile, 1);
    qApp->removeEventFilter(&skrot);

    // Double-clicks on version labels reach the program's remote support.
    QStringList pokazane;
    QTemporaryDir dir;
    // The program path does not exist, so every start reached through a route reports "Błąd !!!",
    // which shows that the route was taken.
    serwis_zdalny().program = dir.path() + "/brak/winvnc_SC";
    serwis_zdalny().plikBlokady = dir.path() + "/blokada.lock";
    serwis_zdalny().komunikat = [&](const QString& t) { pokazane << t; };
    QLabel etykieta("2.0.6");
    serwis_zdalny_na_dwuklik(&etykieta);
    etykieta.show();
    QTest::mouseDClick(&etykieta, Qt::LeftButton);
    // The main form's label reaches it through the route the program registers.
    TValmorentaKiosk_lumera okno;
    zarejestruj_trasy_podsystemow(okno.ekrany);
    okno.wersjaDblClick();
    // One error comes from the label's double-click and one from `wersjaDblClick`.
    EXPECT_EQ(pokazane, (QStringList{"Błąd !!!", "Błąd !!!"}));
}
