// Tests over the Firebird server on 127.0.0.1:3050, which the test command starts.
// They run one at a time: one of them stops the server and starts it again.
#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "screens/ekrany.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "fb/error.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/plik_serwera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// A station whose ini file points at its own database copy on the server.
class SerwerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips every test of this fixture when nothing answers on the server's address.
        if (!testy::serwerDostepny())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (the test command starts one)";
        // Held as a member so KIOSK_PROGRAM_PATH points into the temporary directory until the
        // fixture is destroyed.
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        dm = std::make_unique<TDM1>();
        DM1 = dm.get();
        zapomnij_serwer_aktualizacji();
        QFile::remove(sciezka_logu());
        QDir().mkpath(testy::katalogSerwera());
        // The copy is named after the temporary directory, so each test gets its own database file
        // on the server. Any leftover file of that name is removed before copying the template.
        plik = testy::katalogSerwera() + "/" + QFileInfo(dir.path()).fileName() + ".fdb";
        QFile::remove(plik);
        ASSERT_TRUE(QFile::copy(testy::szablonBazy(), plik));
        udostepnij_serwerowi(plik);
        // The connection name takes the host/port:path form, which the station reads from
        // SerwerBaza in the Polaczenie section of its ini file.
        nazwa = "127.0.0.1/3050:" + plik;
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", nazwa));
    }
    void TearDown() override
    {
        dm.reset();
        QFile::remove(plik);
    }
    QString log() const
    {
        QFile f(sciezka_logu());
        // An unreadable or missing log reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static bool portOtwarty()
    {
        QTcpSocket s;
        s.connectToHost("127.0.0.1", 3050);
        // Open means a connection succeeds within 300 ms.
        return s.waitForConnected(300);
    }
    // Polls every 100 ms for up to 20 s until the port is in the wanted state. It returns false if
    // the time runs out.
    static bool czekaj(bool otwarty)
    {
        QDeadlineTimer limit(20000);
        while (!limit.hasExpired()) {
            if (portOtwarty() == otwarty)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TDM1> dm;
    QString plik;
    QString nazwa;
};

TEST_F(SerwerTest, TwoStationsOverTcpSeeEachOthersCommittedWork)
{
    polacz_z_baza(dm->IBBaza);
    ASSERT_TRUE(dm->IBBaza->isOpen()) << log().toStdString();
    // The station's own attachment must report TCPv4, so it went over the network rather than a
    // local path.
    EXPECT_EQ(sql_wartosc("select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS where MON$ATTACHMENT_ID = current_connection",
                          "", {})
                  .toString()
                  .trimmed(),
              "TCPv4");
    dm->nadaj_opis_komputera("52-54-00-AA-BB-CC", QStringLiteral("Stacja pierwsza – basen"));

    // The second connection is opened from the same name and reads the description the first
    // station wrote. Within the block the lookup is expected to run over it, so the value must
    // already be committed.
    auto druga = testy::polacz(nazwa);
    {
        WlasnaBazaWatku watek(druga.get());
        EXPECT_EQ(dm->zwroc_opis_komputera("52-54-00-AA-BB-CC"), QStringLiteral("Stacja pierwsza – basen"));
    }
    dm->IBBaza->close();
}

TEST_F(SerwerTest, WrongPasswordIsRefusedWithTheServersMessage)
{
    fb::Connection c;
    c.setDatabaseName(nazwa);
    c.setParams({"user_name=KIOSK", "password=wrong", "lc_ctype=WIN1250"});
    try {
        // open must throw. If it returns, FAIL ends the test, and the server's message must
        // mention the password.
        c.open();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("password", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_FALSE(c.isOpen());
}

// Records which screens the cards open.
class Ekrany : public FabrykaEkranow {
public:
    QStringList otwarte;
    // Records each info-screen request with the card code from DM1 and answers with ekran_anuluj.
    int k_info(int timeout) override
    {
        otwarte << QStringLiteral("k_info %1").arg(DM1->k_kod);
        return ekran_anuluj;
    }
};

TEST_F(SerwerTest, CardWhileTheServerIsDownGetsTheMessageAndTheNextCardAfterItsRestartWorks)
{
    // Only the server the test command started, known by the process id it recorded.
    const QString plik_pid = qEnvironmentVariable("KIOSK_SERVER_PID_FILE");
    if (qEnvironmentVariable("KIOSK_FB_SERVER_RESTARTABLE") != QLatin1String("1") || plik_pid.isEmpty())
        GTEST_SKIP() << "the server was not started by the test command";
    QFile pid_serwera(plik_pid);
    ASSERT_TRUE(pid_serwera.open(QIODevice::ReadOnly)) << plik_pid.toStdString();
    const pid_t pid = pid_t(pid_serwera.readAll().trimmed().toLongLong());
    pid_serwera.close();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    ASSERT_TRUE(pid > 0 && cmdline.open(QIODevice::ReadOnly));
    // Only a process whose command line starts with /usr/sbin/firebird is killed, so the pid file
    // must belong to that server.
    ASSERT_EQ(cmdline.readAll().split('\0').value(0), QByteArray("/usr/sbin/firebird"));
    Ekrany ekrany;
    // The previous factory and the listener are put back at the end.
    FabrykaEkranow* poprzednia = ustaw_fabryke_ekranow(&ekrany);
    QStringList banery;
    ustaw_sluchacza_komunikatow([&](const QString& t, const QColor&) { banery << t; });
    TValmorentaKiosk_lumera forma;
    forma.tryb = QLatin1Char('Z');
    forma.kuracjusz_timeout = 30;

    forma.Edit1->setText("$Z1");
    obsluz_karte(forma, "$Z1");
    ASSERT_EQ(ekrany.otwarte, QStringList{"k_info $Z1"});

    // SIGKILL, then wait until the port is really closed before the next card.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(czekaj(false));
    banery.clear();
    forma.Edit1->setText("$Z1");
    // With the server down, the card shows the connection-error banner, opens no screen and leaves
    // the connection closed. The active edit is still the form's Edit1, and the log holds the
    // error.
    obsluz_karte(forma, "$Z1");
    EXPECT_TRUE(banery.contains(QStringLiteral("Błąd połączenia z bazą!"))) << banery.join(" | ").toStdString();
    EXPECT_EQ(ekrany.otwarte.size(), 1);
    EXPECT_FALSE(dm->IBBaza->isOpen());
    EXPECT_EQ(DM1->AktywnyEdit.data(), forma.Edit1);
    EXPECT_TRUE(log().contains(QStringLiteral("Błąd połączenia z bazą: ")));

    // Detached with its own output, so the test run does not wait for the server to end.
    QProcess serwer;
    serwer.setProgram("/usr/sbin/firebird");
    serwer.setStandardInputFile(QProcess::nullDevice());
    serwer.setStandardOutputFile(QProcess::nullDevice());
    serwer.setStandardErrorFile(QProcess::nullDevice());
    qint64 nowy_pid = 0;
    // startDetached returns the new server's pid. It is written back into the pid file so the
    // command that started the first server can stop this one.
    ASSERT_TRUE(serwer.startDetached(&nowy_pid));
    // The command that started the first server stops this one by the id recorded here.
    ASSERT_TRUE(pid_serwera.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pid_serwera.write(QByteArray::number(nowy_pid) + '\n');
    pid_serwera.close();
    ASSERT_TRUE(czekaj(true));
    banery.clear();
    forma.Edit1->setText("$Z1");
    // Once the port is open again, the same card opens the info screen a second time, so the
    // station connects anew.
    obsluz_karte(forma, "$Z1");
    EXPECT_EQ(ekrany.otwarte, (QStringList{"k_info $Z1", "k_info $Z1"})) << banery.join(" | ").toStdString();

    ustaw_sluchacza_komunikatow({});
    ustaw_fabryke_ekranow(poprzednia);
}

} // namespace
