/*
 * Tests how a station finds and opens its database. The ini file is taken from beside the program
 * path that KIOSK_PROGRAM_PATH points at, and polacz_z_baza connects dm->IBBaza on each call. The
 * update host read from the database is reported through an injected callback, but only when it
 * differs from the last one. SetUp forgets the remembered host and deletes the log, so each test
 * sees only its own reports and log lines.
 */
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "fb/error.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A station: its own program folder with the ini file, a data module and a database copy.
class StacjaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        dm = std::make_unique<TDM1>();
        DM1 = dm.get();
        // Without this, a host remembered by an earlier test would suppress the first report.
        zapomnij_serwer_aktualizacji();
        ustaw_zglaszanie_serwera([this](const QString& a) { zgloszone << a; });
        QFile::remove(sciezka_logu());
    }
    void TearDown() override
    {
        // The callback captures this, so it is removed before the fixture goes away.
        ustaw_zglaszanie_serwera({});
        dm.reset();
    }
    void ustawBaze(const QString& nazwa)
    {
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", nazwa));
    }
    QString log() const
    {
        QFile f(sciezka_logu());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TDM1> dm;
    QStringList zgloszone;
};

TEST_F(StacjaTest, IniFileSitsBesideTheProgram)
{
    EXPECT_EQ(sciezka_ini(), dir.path() + "/ValmorentaKiosk.ini");
    EXPECT_EQ(serwer_bazy_z_ini(dm->IBBaza), "Valmorenta"); // no file: the design name
    ustawBaze("srv/3050:C:\\Bazy\\x.fdb");
    EXPECT_EQ(serwer_bazy_z_ini(dm->IBBaza), "srv/3050:C:\\Bazy\\x.fdb");
}

TEST_F(StacjaTest, ConnectsPerRequestAndReportsTheUpdateHostOnlyWhenItChanges)
{
    testy::KopiaBazy kopia;
    ustawBaze(kopia.sciezka());
    polacz_z_baza(dm->IBBaza);
    ASSERT_TRUE(dm->IBBaza->isOpen());
    EXPECT_EQ(zgloszone, QStringList{"ftp://127.0.0.1/programy/lumera.kiosk/aktualizacje"});
    dm->IBBaza->close();

    polacz_z_baza(dm->IBBaza); // unchanged host: nothing sent
    EXPECT_EQ(zgloszone.size(), 1);
    // The host is stored with surrounding spaces; the report shows them trimmed.
    ASSERT_TRUE(sql_wartosc("update POMOCNICZA set P_STRING100 = '  ftp.kurort.example ' where POLE = 'FTP_LOCAL'", "", {})
                    .isValid());
    polacz_z_baza(dm->IBBaza); // still connected: closed and opened again
    ASSERT_EQ(zgloszone.size(), 2);
    EXPECT_EQ(zgloszone[1], "ftp://ftp.kurort.example/programy/lumera.kiosk/aktualizacje");

    sql_wartosc("delete from POMOCNICZA where POLE = 'FTP_LOCAL'", "", {});
    polacz_z_baza(dm->IBBaza); // none in the database: the default host
    ASSERT_EQ(zgloszone.size(), 3);
    EXPECT_EQ(zgloszone[2], "ftp://" + domyslny_serwer_aktualizacji() + "/programy/lumera.kiosk/aktualizacje");
}

TEST_F(StacjaTest, FailedConnectionIsLoggedAndStaysClosed)
{
    ustawBaze(dir.path() + "/missing.fdb");
    polacz_z_baza(dm->IBBaza);
    EXPECT_FALSE(dm->IBBaza->isOpen());
    EXPECT_TRUE(zgloszone.isEmpty());
    // A missing database file leaves the connection closed, reports no host and writes the error
    // to the log, so later queries fall back to their default.
    EXPECT_TRUE(log().contains(QStringLiteral("Błąd połączenia z bazą: "))) << log().toStdString();
    EXPECT_FALSE(sql_wartosc_domyslna("select 1 from RDB$DATABASE", "", {}, -1).toInt() == 1);
}

} // namespace
