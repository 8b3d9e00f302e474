/*
 * Tests the update client `KlientAktualizacji` along with `porownaj_wersje`, `czytaj_plik_wersji`
 * and the `Znacznik` lock markers. `FalszywySerwis` listens on a local socket named Tervosrv in
 * the service folder, records each message decoded as UTF-16 and answers each read with four
 * bytes. Its own `Znacznik` tells the client whether the service runs. The fixture writes
 * registry-style keys through `SettingsStore` and replaces the client's hooks for ending the
 * program, ending the loop and starting a process with counters and a call log. The tests check
 * that the client sends messages and starts the updater only when it is registered under a name
 * whose Katalog matches the program folder.
 */
#include "update/tervo.h"
#include "platform/settingsstore.h"
#include "support/pliki.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using testy::zapisz;

// The update service's side: a local socket that records each message (UTF-16LE) and
// answers with four bytes, and the marker that says it runs.
class FalszywySerwis : public QObject {
public:
    explicit FalszywySerwis(const QString& folder) : znacznik(folder + "/Tervosrv.lock")
    {
        // Removes any socket file left at that name, so `listen` does not fail on a stale entry.
        QLocalServer::removeServer(folder + "/Tervosrv");
        serwer.listen(folder + "/Tervosrv");
        connect(&serwer, &QLocalServer::newConnection, this, [this] {
            // Drains every pending connection per signal. Each socket records what it reads as
            // `b.size()/2` UTF-16 units, replies with "OK" and two NULs, and is deleted when it
            // disconnects.
            while (QLocalSocket* s = serwer.nextPendingConnection()) {
                connect(s, &QLocalSocket::readyRead, s, [this, s] {
                    const QByteArray b = s->readAll();
                    wiadomosci << QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
                    s->write("OK\0\0", 4);
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // `true` takes the service marker (the result is ignored), and `false` releases it.
    void dziala(bool tak) { tak ? (void)znacznik.utworz() : znacznik.zwolnij(); }
    // Waits (bounded) until n messages came, then a little longer for any stray one.
    QStringList czekaj(int n)
    {
        QDeadlineTimer koniec(5000);
        while (wiadomosci.size() < n && !koniec.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The extra 200 ms always runs, so `czekaj(0)` returns only after giving any unwanted
        // message time to arrive.
        QDeadlineTimer dodatkowo(200);
        while (!dodatkowo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return wiadomosci;
    }

    QLocalServer serwer;
    Znacznik znacznik;
    QStringList wiadomosci;
};

class TervoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + "/program/";
        QDir().mkpath(program);
        serwisDir = dir.path() + "/run";
        QDir().mkpath(serwisDir);
        ustawienia = dir.path() + "/tervo.json";
        klient.plikUstawien = ustawienia;
        klient.folderSerwisu = serwisDir;
        klient.folderProgramu = program;
        klient.zakoncz_program = [this] { ++zakonczono; };
        klient.zakoncz_petle = [this] { ++petla; };
        // Records each start as "program args" joined by spaces and reports success, so no real
        // process is started.
        klient.uruchom_proces = [this](const QString& p, const QStringList& a) {
            uruchomiono << (QStringList{p} + a).join(' ');
            return true;
        };
    }
    // Writes the service program path as the default value of the base key, then the ID and
    // Katalog under the named subkey. With an empty name, the ID overwrites the base key's default
    // value.
    void zarejestruj(const QString& nazwa, const QString& katalog, const QString& id = "KIOSK-ID")
    {
        platform::SettingsStore s(ustawienia);
        const QString klucz = "Software\\lumera_pl\\Tervo";
        ASSERT_TRUE(s.writeString(klucz, QString(), "/opt/tervo/tervo"));
        const QString k = nazwa.isEmpty() ? klucz : klucz + "\\" + nazwa;
        ASSERT_TRUE(s.writeString(k, QString(), id));
        ASSERT_TRUE(s.writeString(k, "Katalog", katalog));
    }
    // The offered version file sits in the Update subfolder of the program folder.
    void wersja(const QByteArray& tresc) { ASSERT_TRUE(zapisz(program + "Update/nwersja.inf", tresc)); }

    QTemporaryDir dir;
    QString program, serwisDir, ustawienia;
    KlientAktualizacji klient;
    int zakonczono = 0, petla = 0;
    QStringList uruchomiono;
};

} // namespace

TEST(PorownajWersje, PartByPart)
{
    // Expected results: numeric parts compare as numbers, a missing part counts as equal to zero,
    // letters sort after numbers, an empty version sorts lowest, and a 20-digit part still
    // compares above 1.
    const struct {
        const char *a, *b;
        int wynik;
    } przypadki[] = {
        {"2.0.6", "2.0.10", -1}, {"2.1", "2.0.9", 1}, {"2.0", "2.0.0", 0},   {"2.0.6", "2.0.6", 0},
        {"2.0.6", "", 1},        {"", "2.0.6", -1},   {"2.0.a", "2.0.b", -1}, {"2.0.b", "2.0.10", 1},
        {"10", "9", 1},          {"2.0.6", "2.0.6.1", -1}, {"99999999999999999999", "1", 1},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(porownaj_wersje(p.a, p.b), p.wynik) << p.a << " vs " << p.b;
}

TEST(PlikWersji, LinesAndFirstLine)
{
    QTemporaryDir dir;
    int n = 0;
    QString pierwsza = "x";
    // A missing file or an empty path sets `n` to -1 and empties the first line. Otherwise `n` is
    // the number of lines and the first line is returned without its CR.
    czytaj_plik_wersji(dir.path() + "/brak.inf", n, pierwsza);
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(pierwsza.isEmpty());
    czytaj_plik_wersji({}, n, pierwsza);
    EXPECT_EQ(n, -1);
    ASSERT_TRUE(zapisz(dir.path() + "/a.inf", "2.0.7\r\n"));
    czytaj_plik_wersji(dir.path() + "/a.inf", n, pierwsza);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(pierwsza, QStringLiteral("2.0.7"));
    ASSERT_TRUE(zapisz(dir.path() + "/b.inf", "2.0.8\nopis\n"));
    czytaj_plik_wersji(dir.path() + "/b.inf", n, pierwsza);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(pierwsza, QStringLiteral("2.0.8"));
}

TEST(ZnacznikTest, ExistsOnlyWhileALiveProcessHoldsIt)
{
    QTemporaryDir dir;
    const QString plik = dir.path() + "/Global marker.lock";
    EXPECT_FALSE(Znacznik::istnieje(plik));
    QProcess trzyma;
    // One process that takes the lock and keeps it: killing it is the holder's death.
    trzyma.start("/bin/sh", {"-c", "exec 9>\"$0\" && flock -s 9 && exec sleep 30", plik});
    ASSERT_TRUE(trzyma.waitForStarted());
    QDeadlineTimer koniec(5000);
    while (!Znacznik::istnieje(plik) && !koniec.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(Znacznik::istnieje(plik));
    trzyma.kill(); // the holder dies; its file stays behind
    trzyma.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(plik));
    // The file remains, but `istnieje` is false, so it tests for a held lock rather than for the
    // file.
    EXPECT_FALSE(Znacznik::istnieje(plik));

    Znacznik z(plik);
    ASSERT_TRUE(z.utworz());
    EXPECT_TRUE(Znacznik::istnieje(plik));
    z.zwolnij();
    EXPECT_FALSE(Znacznik::istnieje(plik));
}

TEST_F(TervoTest, EmptyNameNeverTalksToTheServiceNorStartsTheUpdater)
{
    FalszywySerwis serwis(serwisDir);
    serwis.dziala(true);
    zarejestruj({}, program); // the service's own key names this program's folder
    wersja("9.9.9\n");
    // With an empty name, starting returns false while `zarejestrowany` is true, yet no message,
    // process or loop end follows.
    EXPECT_FALSE(klient.klient_aktualizacji_start({}, true));
    EXPECT_TRUE(klient.zarejestrowany());
    klient.sprawdz_aktualizacje("2.0.6");
    klient.zglos_serwer("ftp://serwer/programy/lumera.kiosk/aktualizacje");
    klient.zglos_autoupdate(1);
    EXPECT_FALSE(klient.uruchom_aktualizacje(true));
    EXPECT_TRUE(serwis.czekaj(0).isEmpty());
    EXPECT_TRUE(uruchomiono.isEmpty());
    EXPECT_EQ(petla, 0);
}

TEST_F(TervoTest, UnregisteredDoesNothing)
{
    FalszywySerwis serwis(serwisDir);
    serwis.dziala(true);
    zarejestruj("kiosk", dir.path() + "/gdzie-indziej");
    wersja("9.9.9\n");
    // Katalog names another folder, so the client is not registered and holds no "KIOSK-ID Run"
    // marker.
    EXPECT_FALSE(klient.klient_aktualizacji_start("kiosk", true));
    EXPECT_FALSE(klient.zarejestrowany());
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_FALSE(klient.uruchom_aktualizacje(true));
    EXPECT_TRUE(serwis.czekaj(0).isEmpty());
    EXPECT_FALSE(Znacznik::istnieje(klient.plikZnacznika("KIOSK-ID Run")));
}

TEST_F(TervoTest, ReportsAndTheOfferedVersionWithANameGiven)
{
    FalszywySerwis serwis(serwisDir);
    // The upper-cased part is the program's tail below the temporary folder, whose own path keeps
    // its case.
    zarejestruj("kiosk", program.toUpper().replace(dir.path().toUpper(), dir.path())); // case ignored
    EXPECT_FALSE(klient.klient_aktualizacji_start("kiosk", true));
    ASSERT_TRUE(klient.zarejestrowany());
    // Once registered, the client holds a run marker named from the ID.
    EXPECT_TRUE(Znacznik::istnieje(klient.plikZnacznika("KIOSK-ID Run")));

    // Service down: nothing sent, the server address waits.
    klient.zglos_serwer("ftp://a/programy");
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_TRUE(serwis.czekaj(0).isEmpty());
    // Service up: the version and the waiting address go on the next check, once.
    serwis.dziala(true);
    // Two checks and one server report give exactly two messages: the version is sent once and the
    // queued address once. They are sorted because their order is not fixed.
    klient.sprawdz_aktualizacje("2.0.6");
    klient.sprawdz_aktualizacje("2.0.6");
    klient.zglos_serwer("ftp://a/programy");
    QStringList w = serwis.czekaj(2);
    w.sort();
    EXPECT_EQ(w, (QStringList{"SERWER kiosk ftp://a/programy", "WERSJA kiosk 2.0.6"}));

    // The offered version.
    wersja("2.0.10\r\n");
    // 2.0.10 is newer than 2.0.6, so the check returns true, and the status keeps that version and
    // the file's modification time.
    EXPECT_TRUE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_TRUE(klient.status().Nowsza);
    EXPECT_EQ(klient.status().Wersja, QStringLiteral("2.0.10"));
    EXPECT_EQ(klient.status().Sprawdzony, QFileInfo(program + "Update/nwersja.inf").lastModified());
    wersja("2.0.10\r\nopis\r\n");
    // With a second line in the file, the check returns false while `Nowsza` still reads true.
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_TRUE(klient.status().Nowsza);
    wersja("2.0.10\r\n");
    Znacznik blokada(klient.plikZnacznika("KIOSK-ID UpdateUpdateLock"));
    ASSERT_TRUE(blokada.utworz());
    // While the "UpdateUpdateLock" marker is held, the check returns false.
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    blokada.zwolnij();
    wersja("2.0.6\r\n");
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_FALSE(klient.status().Nowsza);
    QFile::remove(program + "Update/nwersja.inf");
    const QDateTime teraz(QDate(2026, 12, 7), QTime(10, 0));
    klient.zegar = [&] { return teraz; };
    // With no version file, `Sprawdzony` comes from `zegar`.
    EXPECT_FALSE(klient.sprawdz_aktualizacje("2.0.6"));
    EXPECT_EQ(klient.status().Sprawdzony, teraz);

    // The updater: the service program with "UPDATE" and the name, then the loop ends.
    EXPECT_TRUE(klient.uruchom_aktualizacje(true));
    EXPECT_EQ(uruchomiono, QStringList{"/opt/tervo/tervo UPDATE kiosk"});
    EXPECT_EQ(petla, 1);
    serwis.dziala(false);
    // Once the service marker is released, the updater is not started again.
    EXPECT_FALSE(klient.uruchom_aktualizacje(true));
    EXPECT_EQ(uruchomiono.size(), 1);
}

TEST_F(TervoTest, AnUpdateRunningAtStartEndsTheProgram)
{
    FalszywySerwis serwis(serwisDir);
    serwis.dziala(true);
    zarejestruj("kiosk", program);
    // If the "UpdateUpdate" marker is already held at start, the start returns true, ends the
    // program once and launches the updater without ending the loop.
    Znacznik trwa(klient.plikZnacznika("KIOSK-ID UpdateUpdate"));
    ASSERT_TRUE(trwa.utworz());
    EXPECT_TRUE(klient.klient_aktualizacji_start("kiosk", true));
    EXPECT_EQ(zakonczono, 1);
    EXPECT_EQ(uruchomiono, QStringList{"/opt/tervo/tervo UPDATE kiosk"});
    EXPECT_EQ(petla, 0);
}

TEST_F(TervoTest, TheUpdaterIsARealProcess)
{
    FalszywySerwis serwis(serwisDir);
    serwis.dziala(true);
    const QString skrypt = dir.path() + "/tervo.sh";
    const QString wynik = dir.path() + "/wywolanie.txt";
    ASSERT_TRUE(zapisz(skrypt, ("#!/bin/sh\necho \"$@\" > '" + wynik + "'\n").toUtf8()));
    QFile::setPermissions(skrypt, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        platform::SettingsStore s(ustawienia);
        ASSERT_TRUE(s.writeString("Software\\lumera_pl\\Tervo", QString(), skrypt));
        ASSERT_TRUE(s.writeString("Software\\lumera_pl\\Tervo\\kiosk", QString(), "ID"));
        ASSERT_TRUE(s.writeString("Software\\lumera_pl\\Tervo\\kiosk", "Katalog", program));
    }
    // A client whose process hook is left unset, so the script really runs and writes its
    // arguments to `wynik`.
    KlientAktualizacji prawdziwy;
    prawdziwy.plikUstawien = ustawienia;
    prawdziwy.folderSerwisu = serwisDir;
    prawdziwy.folderProgramu = program;
    prawdziwy.zakoncz_petle = [] {};
    prawdziwy.klient_aktualizacji_start("kiosk", false);
    ASSERT_TRUE(prawdziwy.uruchom_aktualizacje(true));
    QDeadlineTimer koniec(5000);
    while (!QFileInfo::exists(wynik) && !koniec.hasExpired())
        QThread::msleep(10);
    // The file may appear before `echo` has finished writing it, hence the short extra wait.
    QThread::msleep(50);
    QFile f(wynik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("UPDATE kiosk"));
}
