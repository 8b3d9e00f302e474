/*
 * Tests configuration transfer over FTP. TransferKonfiguracji downloads an XML configuration and
 * its pictures into whichever of daneA and daneB is not in use, rewrites konfig.cfg and hands the
 * result to a PokazObrazow; info uploads the configuration in use. Most tests need a real server
 * whose ports, root folder and CA file come from environment variables, and they are skipped
 * without one. Each test works in its own server folder and deletes it in TearDown. Commands run
 * on a worker thread while the test thread pumps the event loop, and their replies are collected
 * and compared as exact sequences. konfiguracjaWUzyciu and wUzyciuBezZmian bracket failure cases,
 * proving that the configuration in use and every file's digest stay unchanged.
 */
#include "pictures/klient_ftp.h"
#include "pictures/pokaz_obrazow.h"
#include "pictures/transfer_konfiguracji.h"
#include "zly_serwer_ftp.h"
#include "support/pliki.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Readable failures: replies as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Every error reply is expected as kOpis, a colon, then the message.
const QString kOpis = QStringLiteral("Stacja 7");

using testy::png;

using testy::zapisz;

using testy::czytaj;

// Every file under a folder with its content digest, for "nothing changed" checks.
QMap<QString, QByteArray> stan(const QString& folder)
{
    // Keys are paths relative to folder and values are MD5 digests, used only to notice changed
    // content.
    QMap<QString, QByteArray> m;
    // Hidden files and subfolders are included so that no written file escapes the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        m.insert(QDir(folder).relativeFilePath(p), QCryptographicHash::hash(czytaj(p), QCryptographicHash::Md5));
    }
    return m;
}

struct Serwery {
    // A port of 0 means the variable was unset or not a number, since qEnvironmentVariableIntValue
    // returns 0 then.
    int plain = 0, explicitTls = 0, implicitTls = 0;
    QString root, ca;
    // Only the plain port decides availability; the TLS tests assume the other two are set
    // alongside it.
    bool dostepne() const { return plain > 0; }
};

Serwery serwery()
{
    Serwery s;
    s.plain = qEnvironmentVariableIntValue("KIOSK_FTP_PORT");
    s.explicitTls = qEnvironmentVariableIntValue("KIOSK_FTPES_PORT");
    s.implicitTls = qEnvironmentVariableIntValue("KIOSK_FTPS_PORT");
    s.root = qEnvironmentVariable("KIOSK_FTP_ROOT");
    s.ca = qEnvironmentVariable("KIOSK_FTP_CA");
    return s;
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        srv = serwery();
        ASSERT_TRUE(dir.isValid());
        // The station's data folder lies one level down, so "outside" can be checked.
        sc = dir.path() + "/reklama";
        QDir().mkpath(sc);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name, process id and fixture address together give each run its own server folder,
        // so parallel or repeated runs do not collide.
        folder = QStringLiteral("pub/%1-%2-%3").arg(info->name()).arg(::getpid()).arg(quintptr(this), 0, 16);
        folder.replace(QLatin1Char('/'), QLatin1Char('/'));
        label.resize(320, 240);
        label.show();
        // These KlientFtp settings are static and affect the whole process, so TearDown puts both
        // back to an empty CA and port 990.
        KlientFtp::ustaw_plik_ca(srv.ca);
        // The implicit TLS port falls back to 990 when KIOSK_FTPS_PORT is not set.
        KlientFtp::ustaw_port_niejawny(srv.implicitTls > 0 ? srv.implicitTls : 990);
        pokaz = std::make_unique<PokazObrazow>(&label, sc);
        // transfer gets a raw pointer to pokaz. Being declared after pokaz, it is destroyed first.
        transfer = std::make_unique<TransferKonfiguracji>(sc, pokaz.get());
    }
    void TearDown() override
    {
        KlientFtp::ustaw_plik_ca({});
        KlientFtp::ustaw_port_niejawny(990);
        if (srv.dostepne())
            QDir(naSerwerze()).removeRecursively();
    }

    // This is a path in the server's own file system, so tests place and inspect server files
    // directly rather than through FTP.
    QString naSerwerze(const QString& p = {}) const { return srv.root + "/" + folder + (p.isEmpty() ? "" : "/" + p); }

    // Puts a configuration on the server: the XML and its pictures.
    void naSerwer(const QString& nazwa, const QByteArray& xml, const QMap<QString, QByteArray>& obrazy)
    {
        ASSERT_TRUE(zapisz(naSerwerze(nazwa), xml));
        for (auto it = obrazy.begin(); it != obrazy.end(); ++it)
            ASSERT_TRUE(zapisz(naSerwerze("tlo/" + it.key()), it.value()));
    }

    QJsonObject zadanie(int port, const QString& nazwa, const QString& katalog = {}) const
    {
        // All seven fields are present; BadParametersAndAFolderThatIsNotThere removes them one at
        // a time.
        return QJsonObject{{"typ", "konfig"},       {"adres", "127.0.0.1"}, {"port", port},
                           {"login", "anonymous"},  {"haslo", "test@"},     {"nazwa", nazwa},
                           {"folder", katalog.isEmpty() ? folder : katalog}};
    }

    // Runs a command on a thread of its own, as the listener does, while this thread
    // keeps the main loop going; returns the replies.
    QStringList wykonaj(const std::function<void(const TransferKonfiguracji::Odpowiedz&)>& polecenie)
    {
        // The reply callback runs on the worker thread, so appends go through the mutex.
        QStringList odp;
        QMutex m;
        std::atomic<bool> koniec{false};
        // The lambda captures locals by reference; the join before returning keeps them alive
        // while it runs.
        std::thread t([&] {
            polecenie([&](const QString& tekst) {
                QMutexLocker l(&m);
                odp << tekst;
            });
            koniec = true;
        });
        // The main thread keeps processing events because the swap into the PokazObrazow waits for
        // the main thread; a plain join would block both.
        while (!koniec)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        t.join();
        return odp;
    }
    QStringList konfig(const QJsonObject& z)
    {
        return wykonaj([&](const auto& o) { transfer->polecenie_konfig(z, kOpis, o); });
    }
    QStringList info(const QJsonObject& z)
    {
        return wykonaj([&](const auto& o) { transfer->info(z, kOpis, o); });
    }

    // A configuration in use in daneA, shown on the label.
    void konfiguracjaWUzyciu()
    {
        ASSERT_TRUE(zapisz(sc + "/daneA/stary.xml", "<KONFIG><TLO><GRAFIKA Plik=\"s.png\"/></TLO></KONFIG>"));
        ASSERT_TRUE(zapisz(sc + "/daneA/tlo/s.png", png(16, 16, Qt::green)));
        // konfig.cfg names daneA as in use, so a new download has to go to daneB.
        ASSERT_TRUE(zapisz(sc + "/konfig.cfg", "folder=daneA\r\nnazwaKonfig=stary.xml\r\n"));
        ASSERT_TRUE(pokaz->wczytaj("daneA", "stary.xml"));
        // The snapshot covers the whole temporary folder, konfig.cfg included.
        przed = stan(dir.path());
    }
    void wUzyciuBezZmian()
    {
        EXPECT_EQ(pokaz->daneKonfig().folder, QStringLiteral("daneA"));
        ASSERT_FALSE(label.pixmap().isNull());
        EXPECT_EQ(label.pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
        const auto teraz = stan(dir.path());
        // Every file from before must have the same digest.
        for (auto it = przed.begin(); it != przed.end(); ++it)
            EXPECT_EQ(teraz.value(it.key()), it.value()) << it.key().toStdString();
        // Anything new lies in the folder that is not in use.
        for (auto it = teraz.begin(); it != teraz.end(); ++it) {
            if (!przed.contains(it.key())) {
                // New files may appear only in daneB, the folder not in use.
                EXPECT_TRUE(it.key().startsWith("reklama/daneB/")) << it.key().toStdString();
            }
        }
    }

    Serwery srv;
    QTemporaryDir dir;
    QString sc, folder;
    QLabel label;
    std::unique_ptr<PokazObrazow> pokaz;
    std::unique_ptr<TransferKonfiguracji> transfer;
    QMap<QString, QByteArray> przed;
};

// GTEST_SKIP returns from the test body; the do-while lets the macro stand as one statement.
#define WYMAGA_SERWERA()                                                                         \
    do {                                                                                         \
        if (!srv.dostepne())                                                                     \
            GTEST_SKIP() << "no FTP server (run under scripts/ftp.sh)";                          \
    } while (0)

// Four pictures report progress after each file in 25% steps, after a 0% before the first. The XML
// itself is not counted.
const QStringList kCztery = {"START",
                             "PROG|Pobieranie plików 0%",
                             "PROG|Pobieranie plików 25%",
                             "PROG|Pobieranie plików 50%",
                             "PROG|Pobieranie plików 75%",
                             "PROG|Pobieranie plików 100%",
                             "OK"};

} // namespace

TEST_F(TransferTest, DownloadsIntoTheOtherFolderAndSwapsThemInTurn)
{
    WYMAGA_SERWERA();
    const QMap<QString, QByteArray> obrazy{{"1.png", png(40, 30)}, {"2.png", png(50, 30)},
                                           {"ł 3.png", png(60, 30)}, {"domyślny.png", png(10, 10, Qt::blue)}};
    naSerwer("plan.xml",
             "<KONFIG><TLO Domyslne=\"domyślny.png\"><GRAFIKA Plik=\"1.png\"/><GRAFIKA Plik=\"2.png\"/>"
             "<GRAFIKA Plik=\"ł 3.png\"/></TLO></KONFIG>",
             obrazy);

    // Without a konfig.cfg, the first download goes to daneA.
    EXPECT_EQ(konfig(zadanie(srv.plain, "plan.xml")), kCztery);
    // The rewritten file puts nazwaKonfig before folder and ends lines with CRLF.
    EXPECT_EQ(czytaj(sc + "/konfig.cfg"), QByteArray("nazwaKonfig=plan.xml\r\nfolder=daneA\r\n"));
    for (auto it = obrazy.begin(); it != obrazy.end(); ++it)
        EXPECT_EQ(czytaj(sc + "/daneA/tlo/" + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(czytaj(sc + "/daneA/plan.xml"), czytaj(naSerwerze("plan.xml")));
    EXPECT_EQ(pokaz->daneKonfig().folder, QStringLiteral("daneA"));
    // After the swap the show starts at index 1, which is 2.png at 50x30, fitted without
    // enlarging.
    EXPECT_EQ(pokaz->Obraz_indeks(), 1);
    EXPECT_EQ(label.pixmap().size(), QSize(50, 30));
    EXPECT_FALSE(transfer->aktTrwa());

    // The next one goes to daneB, the old folder goes, other lines of konfig.cfg stay.
    ASSERT_TRUE(zapisz(sc + "/konfig.cfg", "inne=1\r\n" + czytaj(sc + "/konfig.cfg")));
    naSerwer("pusty.xml", "<KONFIG><TLO/></KONFIG>", {});
    // With no pictures, only the 0% step is reported.
    EXPECT_EQ(konfig(zadanie(srv.plain, "pusty.xml")), (QStringList{"START", "PROG|Pobieranie plików 0%", "OK"}));
    EXPECT_EQ(czytaj(sc + "/konfig.cfg"), QByteArray("inne=1\r\nnazwaKonfig=pusty.xml\r\nfolder=daneB\r\n"));
    // After the swap, the previous folder is deleted.
    EXPECT_FALSE(QFileInfo::exists(sc + "/daneA"));
    EXPECT_TRUE(QFileInfo::exists(sc + "/daneB/pusty.xml"));
    EXPECT_EQ(pokaz->daneKonfig().folder, QStringLiteral("daneB"));
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(TransferTest, PhotographsWaitForTheirShowButTheFirstIsReadyAtTheSwap)
{
    WYMAGA_SERWERA();
    naSerwer("zdjecia.xml",
             "<KONFIG><TLO><GRAFIKA Plik=\"1.jpg\"/><GRAFIKA Plik=\"2.jpg\"/><GRAFIKA Plik=\"3.jpg\"/></TLO></KONFIG>",
             {{"1.jpg", testy::jpeg(40, 30)}, {"2.jpg", testy::jpeg(50, 30)}, {"3.jpg", testy::jpeg(60, 30)}});
    EXPECT_EQ(konfig(zadanie(srv.plain, "zdjecia.xml")).last(), QStringLiteral("OK"));
    const TDane& d = pokaz->daneKonfig();
    ASSERT_EQ(d.listaTlo.size(), 3u);
    EXPECT_EQ(pokaz->Obraz_indeks(), 1);
    // Only the picture shown first is decoded at the swap; the others are decoded when their turn
    // comes.
    EXPECT_FALSE(d.listaTlo[0].obraz.zdekodowany());
    EXPECT_TRUE(d.listaTlo[1].obraz.zdekodowany());
    EXPECT_FALSE(d.listaTlo[2].obraz.zdekodowany());
    // An undecoded picture still knows its size from its header.
    EXPECT_EQ(d.listaTlo[2].obraz.rozmiar(), QSize(60, 30));
    EXPECT_EQ(label.pixmap().size(), QSize(50, 30));
}

TEST_F(TransferTest, TlsExplicitWhenOfferedImplicitOnItsPortVerifiedCertificate)
{
    WYMAGA_SERWERA();
    naSerwer("k.xml", "<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/></TLO></KONFIG>", {{"a.png", png(20, 20)}});
    const struct {
        const char* opis;
        int port;
        bool tls;
    } przypadki[] = {{"plain", srv.plain, false}, {"explicit", srv.explicitTls, true}, {"implicit", srv.implicitTls, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        KlientFtp k;
        TDaneFTP d{"127.0.0.1", "anonymous", "x@", p.port, {}, {}};
        // 5000 ms limits here match the station's 5 s timeouts mentioned in
        // AServerThatStallsOrHangsUp.
        ASSERT_TRUE(k.przygotuj_ftp(d, 5000, 5000)) << k.blad().toStdString();
        EXPECT_EQ(k.tls(), p.tls);
        ASSERT_TRUE(k.zmien_katalog(folder + "/tlo"));
        ASSERT_TRUE(k.pobierz("a.png", dir.path() + "/a.png")) << k.blad().toStdString();
        EXPECT_EQ(czytaj(dir.path() + "/a.png"), czytaj(naSerwerze("tlo/a.png")));
        EXPECT_EQ(konfig(zadanie(p.port, "k.xml")),
                  (QStringList{"START", "PROG|Pobieranie plików 0%", "PROG|Pobieranie plików 100%", "OK"}));
    }

    // A certificate the station does not trust: no connection, nothing changes.
    konfiguracjaWUzyciu();
    for (int port : {srv.explicitTls, srv.implicitTls}) {
        // A CA file that does not exist must make TLS verification fail.
        KlientFtp::ustaw_plik_ca("/nonexistent-ca.pem");
        EXPECT_EQ(konfig(zadanie(port, "k.xml")), (QStringList{"START", kOpis + ":Błąd łączenia z serwerem FTP!"}));
        // The system bundle must also be refused, which shows the test server's certificate does
        // not verify against it.
        KlientFtp::ustaw_plik_ca(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        EXPECT_EQ(konfig(zadanie(port, "k.xml")), (QStringList{"START", kOpis + ":Błąd łączenia z serwerem FTP!"}));
    }
    wUzyciuBezZmian();
}

TEST_F(TransferTest, InfoUploadsTheConfigurationInUseCreatingTheFolders)
{
    WYMAGA_SERWERA();
    ASSERT_TRUE(zapisz(sc + "/daneA/tlo/t.png", png(5, 5)));
    konfiguracjaWUzyciu();
    // Three nested levels that do not exist yet must be created on the server.
    const QString cel = folder + "/jeden/dwa/trzy";
    QJsonObject z = zadanie(srv.explicitTls, "stary.xml", cel);
    z["typ"] = "info";
    const QStringList odp = info(z);
    // Three files are uploaded (stary.xml, s.png, t.png), giving integer steps 1/3→33, 2/3→66 and
    // 100.
    EXPECT_EQ(odp, (QStringList{"START", "PROG|Pobieranie plików 33%", "PROG|Pobieranie plików 66%",
                                "PROG|Pobieranie plików 100%", "OK"}));
    EXPECT_EQ(czytaj(naSerwerze("jeden/dwa/trzy/stary.xml")), czytaj(sc + "/daneA/stary.xml"));
    EXPECT_EQ(czytaj(naSerwerze("jeden/dwa/trzy/tlo/s.png")), czytaj(sc + "/daneA/tlo/s.png"));
    EXPECT_EQ(czytaj(naSerwerze("jeden/dwa/trzy/tlo/t.png")), czytaj(sc + "/daneA/tlo/t.png"));

    // An absolute folder, existing now: uploaded again over the same files.
    z["folder"] = "/" + cel;
    EXPECT_EQ(info(z).last(), QStringLiteral("OK"));

    // A folder the server refuses to create.
    ASSERT_TRUE(QDir().mkpath(naSerwerze("zamkniety")));
    // Without write permission on zamkniety, the server cannot create nowy inside it.
    ASSERT_TRUE(QFile::setPermissions(naSerwerze("zamkniety"), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    z["folder"] = folder + "/zamkniety/nowy";
    EXPECT_EQ(info(z), (QStringList{"START", kOpis + ":Błąd tworzenia struktury katalogów FTP!"}));
    // A wildcard folder cannot be entered, and the reply quotes the path back.
    z["folder"] = folder + "/*";
    EXPECT_EQ(info(z), (QStringList{"START", kOpis + ":Nie można otworzyć podanej ścieżki - " + folder + "/*!"}));
    wUzyciuBezZmian();
}

TEST_F(TransferTest, BadParametersAndAFolderThatIsNotThere)
{
    WYMAGA_SERWERA();
    konfiguracjaWUzyciu();
    // Each call returns a full request with one field taken out.
    const auto bez = [&](const char* pole) {
        QJsonObject z = zadanie(srv.plain, "k.xml");
        z.remove(QLatin1String(pole));
        return z;
    };
    // These three variants have every field but the wrong type: the port as text, a fractional
    // port, and a numeric name.
    QJsonObject portTekstem = zadanie(srv.plain, "k.xml");
    portTekstem["port"] = QString::number(srv.plain);
    QJsonObject portUlamek = zadanie(srv.plain, "k.xml");
    portUlamek["port"] = 21.5;
    QJsonObject nazwaLiczba = zadanie(srv.plain, "k.xml");
    nazwaLiczba["nazwa"] = 7;
    for (const QJsonObject& z : {bez("port"), bez("adres"), bez("login"), bez("haslo"), bez("nazwa"), bez("folder"),
                                 portTekstem, portUlamek, nazwaLiczba}) {
        // konfig rejects bad parameters before START, while info sends START first.
        EXPECT_EQ(konfig(z), QStringList{kOpis + ":Niepoprawne parametry FTP!"});
        EXPECT_EQ(info(z), (QStringList{"START", kOpis + ":Niepoprawne parametry FTP!"}));
    }
    const QString brak = folder + "/nie-ma";
    EXPECT_EQ(konfig(zadanie(srv.plain, "k.xml", brak)),
              (QStringList{"START", kOpis + ":Nie można otworzyć podanej ścieżki - " + brak + "!"}));
    naSerwer("k.xml", "<KONFIG><TLO/></KONFIG>", {});
    // A missing XML fails before any progress is reported.
    EXPECT_EQ(konfig(zadanie(srv.plain, "brak.xml")), (QStringList{"START", kOpis + ":Błąd pobierania pliku konfiguracji!"}));
    naSerwer("zly.xml", "<KONFIG><TLO>", {});
    EXPECT_EQ(konfig(zadanie(srv.plain, "zly.xml")),
              (QStringList{"START", "PROG|Pobieranie plików 0%", kOpis + ":Błąd ładowania konfiguracji!"}));
    // An XML that cannot be parsed leaves no trace in daneB.
    EXPECT_FALSE(QFileInfo::exists(sc + "/daneB"));
    naSerwer("bez.xml", "<KONFIG><TLO><GRAFIKA Plik=\"brak.png\"/></TLO></KONFIG>", {{"inny.png", png(2, 2)}});
    EXPECT_EQ(konfig(zadanie(srv.plain, "bez.xml")),
              (QStringList{"START", "PROG|Pobieranie plików 0%", kOpis + ":Błąd pobierania plików tła!"}));
    naSerwer("zepsuty.xml", "<KONFIG><TLO><GRAFIKA Plik=\"z.png\"/></TLO></KONFIG>", {{"z.png", "nie obraz"}});
    // The content downloads fully (100%), and the failure comes only when loading the pictures.
    EXPECT_EQ(konfig(zadanie(srv.plain, "zepsuty.xml")),
              (QStringList{"START", "PROG|Pobieranie plików 0%", "PROG|Pobieranie plików 100%",
                           kOpis + ":Błąd ładowania grafik!"}));
    wUzyciuBezZmian();
}

TEST_F(TransferTest, HostileNamesWriteNothingOutsideTheConfiguration)
{
    WYMAGA_SERWERA();
    konfiguracjaWUzyciu();
    // A server file that would point the station's next swap at a folder outside.
    ASSERT_TRUE(zapisz(srv.root + "/pub/konfig.cfg", "folder=../../ofiara\r\nnazwaKonfig=x.xml\r\n"));
    ASSERT_TRUE(zapisz(naSerwerze("konfig.cfg"), "folder=../../ofiara\r\nnazwaKonfig=x.xml\r\n"));
    // Names that climb with "..", an empty name and a backslash are refused before any download.
    for (const char* nazwa : {"../konfig.cfg", "../../konfig.cfg", "tlo/../../konfig.cfg", "..", "", "a\\b.xml"}) {
        SCOPED_TRACE(nazwa);
        EXPECT_EQ(konfig(zadanie(srv.plain, QString::fromUtf8(nazwa))),
                  (QStringList{"START", kOpis + ":Błąd pobierania pliku konfiguracji!"}));
    }
    for (const char* plik : {"../../../uciekinier.png", "../stary.xml", "..", "/tmp/x.png"}) {
        SCOPED_TRACE(plik);
        // ok.png downloads (50%) and the hostile second entry is refused, so the command fails
        // halfway.
        ASSERT_TRUE(zapisz(naSerwerze("wrogi.xml"), QByteArray("<KONFIG><TLO><GRAFIKA Plik=\"ok.png\"/><GRAFIKA Plik=\"")
                                                        + plik + "\"/></TLO></KONFIG>"));
        ASSERT_TRUE(zapisz(naSerwerze("tlo/ok.png"), png(3, 3)));
        EXPECT_EQ(konfig(zadanie(srv.plain, "wrogi.xml")),
                  (QStringList{"START", "PROG|Pobieranie plików 0%", "PROG|Pobieranie plików 50%",
                               kOpis + ":Błąd pobierania plików tła!"}));
        // A hostile default picture is refused before any picture is fetched.
        ASSERT_TRUE(zapisz(naSerwerze("wrogi.xml"), QByteArray("<KONFIG><TLO Domyslne=\"") + plik + "\"/></KONFIG>"));
        EXPECT_EQ(konfig(zadanie(srv.plain, "wrogi.xml")),
                  (QStringList{"START", "PROG|Pobieranie plików 0%", kOpis + ":Błąd pobierania plików tła!"}));
    }
    // Nothing may appear above the station's data folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/uciekinier.png"));
    wUzyciuBezZmian();
}

TEST_F(TransferTest, SwapDeletesOnlyOneOfTheTwoConfigurationFolders)
{
    WYMAGA_SERWERA();
    // konfig.cfg names a folder outside the configuration area.
    ASSERT_TRUE(zapisz(dir.path() + "/ofiara/wazny.txt", "nie ruszać"));
    // The folder in use points outside the configuration area, so the download must take daneA and
    // leave ofiara alone.
    ASSERT_TRUE(zapisz(sc + "/konfig.cfg", "folder=../ofiara\r\nnazwaKonfig=x.xml\r\n"));
    naSerwer("k.xml", "<KONFIG><TLO/></KONFIG>", {});
    EXPECT_EQ(konfig(zadanie(srv.plain, "k.xml")).last(), QStringLiteral("OK"));
    EXPECT_EQ(czytaj(dir.path() + "/ofiara/wazny.txt"), QByteArray("nie ruszać"));
    // wartosc_cfg and czytaj_linie_cfg read back konfig.cfg's folder entry as parsed lines rather
    // than raw bytes.
    EXPECT_EQ(wartosc_cfg(czytaj_linie_cfg(czytaj(sc + "/konfig.cfg")), "folder"), QStringLiteral("daneA"));
}

TEST_F(TransferTest, ATransferAlreadyRunningIsRefused)
{
    WYMAGA_SERWERA();
    naSerwer("k.xml", "<KONFIG><TLO/></KONFIG>", {});
    QStringList wTrakcie;
    // przed_zamiana runs in the middle of a transfer, just before the swap, so these nested
    // commands meet a transfer already running.
    transfer->przed_zamiana = [&] {
        const auto zapisz_odp = [&](const QString& t) { wTrakcie << t; };
        transfer->polecenie_konfig(zadanie(srv.plain, "k.xml"), kOpis, zapisz_odp);
        transfer->info(zadanie(srv.plain, "k.xml"), kOpis, zapisz_odp);
    };
    EXPECT_EQ(konfig(zadanie(srv.plain, "k.xml")).last(), QStringLiteral("OK"));
    // A nested konfig is refused without START, while info replies START before refusing.
    EXPECT_EQ(wTrakcie, (QStringList{kOpis + ":Trwa aktualizacja urządzenia!", "START", kOpis + ":Trwa aktualizacja urządzenia!"}));
    EXPECT_FALSE(transfer->aktTrwa());
}

TEST_F(TransferTest, ADiskThatFillsDuringTheDownload)
{
    WYMAGA_SERWERA();
    konfiguracjaWUzyciu();
    // 2 MB of varying bytes, twice the file size limit set below.
    QByteArray duzy(2 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < duzy.size(); ++i)
        duzy[i] = char(i * 7919 % 251);
    naSerwer("duzy.xml", "<KONFIG><TLO><GRAFIKA Plik=\"d.png\"/></TLO></KONFIG>", {{"d.png", duzy}});
    // Files of this process may not grow past 1 MB: the write fails as on a full disk.
    rlimit stary{};
    ::getrlimit(RLIMIT_FSIZE, &stary);
    // With SIGXFSZ ignored, passing the limit makes the write fail instead of ending the process.
    // Both the limit and the handler are restored before the checks.
    const auto sygnal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit maly = stary;
    maly.rlim_cur = 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &maly), 0);
    const QStringList odp = konfig(zadanie(srv.plain, "duzy.xml"));
    ::setrlimit(RLIMIT_FSIZE, &stary);
    std::signal(SIGXFSZ, sygnal);
    EXPECT_EQ(odp, (QStringList{"START", "PROG|Pobieranie plików 0%", kOpis + ":Błąd pobierania plików tła!"}));
    wUzyciuBezZmian();
}

TEST_F(TransferTest, AServerThatStallsOrHangsUp)
{
    // No real server is needed here because ZlySerwerFtp runs locally.
    konfiguracjaWUzyciu();
    // Shorter than the station's 5 s, with room for a loaded machine.
    transfer->polaczenieMs = 2000;
    transfer->odczytMs = 2000;
    const QByteArray xml = "<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/></TLO></KONFIG>";
    const QMap<QString, QByteArray> pliki{{"k.xml", xml}, {"a.png", png(300, 300)}};
    {
        // A server that never answers must fail the connection for both commands.
        ZlySerwerFtp s(ZlySerwerFtp::Tryb::Milczy, pliki);
        EXPECT_EQ(konfig(zadanie(s.port(), "k.xml", "x")), (QStringList{"START", kOpis + ":Błąd łączenia z serwerem FTP!"}));
        QJsonObject z = zadanie(s.port(), "k.xml", "x");
        EXPECT_EQ(info(z), (QStringList{"START", kOpis + ":Błąd łączenia z serwerem FTP!"}));
    }
    // Each mode hangs or drops the connection while a file is being sent, first a picture, then
    // the XML.
    for (auto tryb : {ZlySerwerFtp::Tryb::ZawieszaPlik, ZlySerwerFtp::Tryb::RozlaczaPlik}) {
        {
            ZlySerwerFtp s(tryb, pliki, "a.png");
            // A picture failure comes after the 0% step.
            EXPECT_EQ(konfig(zadanie(s.port(), "k.xml", "x")),
                      (QStringList{"START", "PROG|Pobieranie plików 0%", kOpis + ":Błąd pobierania plików tła!"}));
        }
        {
            ZlySerwerFtp s(tryb, pliki, "k.xml");
            // A failure on the XML comes before any progress.
            EXPECT_EQ(konfig(zadanie(s.port(), "k.xml", "x")), (QStringList{"START", kOpis + ":Błąd pobierania pliku konfiguracji!"}));
        }
    }
    wUzyciuBezZmian();
}
