/*
 * Drives the station's remote configuration transfer end to end. The test plays the management
 * program and sends JSON commands over UDP to a SerwerPolecen on loopback. That server hands
 * "konfig" and "info" to a TransferKonfiguracji, which moves files to or from an FTP server named
 * by environment variables. Each test prepares files under the FTP root, sends commands and
 * collects the "odp" texts of the replies in order. It then checks what landed in the station
 * folder, in the PokazObrazow state and on the label, or on the server; without KIOSK_FTP_PORT
 * every test is skipped.
 */
#include "data/bazy_operacje.h"
#include "pictures/klient_ftp.h"
#include "pictures/pokaz_obrazow.h"
#include "pictures/transfer_konfiguracji.h"
#include "remote/podpis.h"
#include "remote/serwer_polecen.h"
#include "support/fixtures.h"
#include "support/pliki.h"
#include "support/urzadzenie_testowe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// Lets GoogleTest print QString values as quoted text in failure messages instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Station id set as the local one in SetUp; error replies carry it as a prefix, as the
// hostile-name test expects.
const QString kStacja = QStringLiteral("02-00-5E-10-20-31");

// Every test image has the same colour, so images differ only by size, which is what the label
// check measures.
QByteArray png(int w, int h)
{
    return testy::png(w, h, Qt::magenta);
}

using testy::zapisz;

using testy::czytaj;

// The management program's view: "konfig" and "info" over signed UDP datagrams to the
// station's listener, the listener moving the configuration by FTP (vsftpd on loopback).
class ZdalnyTransferTest : public BazaTest {
protected:
    void SetUp() override
    {
        // The root is the FTP server's file tree on this disk, so tests write and read server
        // files directly instead of over FTP.
        port = qEnvironmentVariableIntValue("KIOSK_FTP_PORT");
        root = qEnvironmentVariable("KIOSK_FTP_ROOT");
        // Skipping here, before BazaTest::SetUp, is why TearDown runs the base teardown only when
        // port is positive.
        if (port <= 0)
            GTEST_SKIP() << "no FTP server (run under scripts/ftp.sh)";
        BazaTest::SetUp();
        ustaw_id_stacji_lokalnej(kStacja);
        ASSERT_TRUE(dir.isValid());
        sc = dir.path() + "/reklama";
        QDir().mkpath(sc);
        // Server folder unique per process and fixture object, e.g. pub/zdalny-<pid>-<hex
        // address>, so runs sharing one server never see each other's files.
        folder = QStringLiteral("pub/zdalny-%1-%2").arg(::getpid()).arg(quintptr(this), 0, 16);
        // The label is sized and shown so the show has a visible target; the first test ends by
        // reading its pixmap.
        label.resize(200, 150);
        label.show();
        pokaz = std::make_unique<PokazObrazow>(&label, sc);
        // The transfer shares the station folder and the show, so a finished "konfig" can be seen
        // in pokaz->daneKonfig() and on the label.
        transfer = std::make_unique<TransferKonfiguracji>(sc, pokaz.get());
        // Port 0 lets the listener take any free port; tests reach it through serwer->port().
        serwer = std::make_unique<SerwerPolecen>(0, QHostAddress(QHostAddress::LocalHost));
        // Routes "konfig" to polecenie_konfig and every other type to info; odp is how each step's
        // reply text gets back to the sender.
        serwer->ustaw_transfer([this](const QString& typ, const QJsonObject& o, const QString& opis,
                                      const std::function<void(const QString&)>& odp) {
            if (typ == QLatin1String("konfig"))
                transfer->polecenie_konfig(o, opis, odp);
            else
                transfer->info(o, opis, odp);
            return true;
        });
        ASSERT_TRUE(serwer->start()) << serwer->blad().toStdString();
    }
    void TearDown() override
    {
        // Reverse order of creation: the server's callback uses transfer, and transfer holds a
        // pointer to pokaz, so each goes before what it uses.
        serwer.reset();
        transfer.reset();
        pokaz.reset();
        // Only when SetUp got past the skip; removing the server folder lets repeated runs start
        // empty.
        if (port > 0) {
            QDir(root + "/" + folder).removeRecursively();
            ustaw_id_stacji_lokalnej(QString());
            BazaTest::TearDown();
        }
    }

    QString polecenie(const QString& typ, const QString& nazwa, const QString& katalog = {}) const
    {
        const QJsonObject o{{"typ", typ},           {"adres", "127.0.0.1"}, {"port", port},
                            {"login", "anonymous"}, {"haslo", "test@"},     {"nazwa", nazwa},
                            {"folder", katalog.isEmpty() ? folder : katalog}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // The "odp" texts of the replies until `ile` came or none comes for a while.
    QStringList odpowiedzi(int ile)
    {
        QStringList wynik;
        // Stops early on a timeout, so a shorter list than asked means replies were missing, and
        // the list comparison shows which.
        while (wynik.size() < ile) {
            const auto o = zarzadca.odbierz(15000);
            if (!o)
                break;
            // Every reply must come from the command listener's own port.
            EXPECT_EQ(o->port_nadawcy, serwer->port());
            // A reply that isn't JSON or lacks "odp" adds an empty string rather than being
            // dropped, keeping positions in the list.
            wynik << QJsonDocument::fromJson(o->tekst().toUtf8()).object().value("odp").toString();
        }
        return wynik;
    }

    int port = 0;
    QString root, sc, folder;
    // Holds the station folder sc; removed with the fixture.
    QTemporaryDir dir;
    QLabel label;
    std::unique_ptr<PokazObrazow> pokaz;
    std::unique_ptr<TransferKonfiguracji> transfer;
    std::unique_ptr<SerwerPolecen> serwer;
    // Test-side peer acting as the management program: sends commands to a port and receives the
    // replies.
    testy::ProgramZarzadzajacy zarzadca;
};

} // namespace

TEST_F(ZdalnyTransferTest, KonfigOverUdpRepliesAsItGoesAndStateWaitsForIt)
{
    // plan.xml names a.png as the image and d.png as the default, both under tlo beside it.
    ASSERT_TRUE(zapisz(root + "/" + folder + "/plan.xml",
                       "<KONFIG><TLO Domyslne=\"d.png\"><GRAFIKA Plik=\"a.png\"/></TLO></KONFIG>"));
    ASSERT_TRUE(zapisz(root + "/" + folder + "/tlo/a.png", png(30, 20)));
    ASSERT_TRUE(zapisz(root + "/" + folder + "/tlo/d.png", png(10, 10)));
    // The "stan" query goes right behind "konfig"; its reply WOLNY is expected only after OK, so
    // the state answer waits for the running transfer.
    zarzadca.wyslij_polecenie(polecenie("konfig", "plan.xml"), serwer->port());
    zarzadca.wyslij_polecenie("{\"typ\":\"stan\"}", serwer->port());
    // Two files to fetch give progress at 0%, 50% after the first file and 100% after the second.
    EXPECT_EQ(odpowiedzi(6), (QStringList{"START", "PROG|Pobieranie plików 0%", "PROG|Pobieranie plików 50%",
                                          "PROG|Pobieranie plików 100%", "OK", "WOLNY"}));
    // Fetched files land in the station folder under daneA, byte for byte equal to the server's.
    EXPECT_EQ(czytaj(sc + "/daneA/tlo/a.png"), czytaj(root + "/" + folder + "/tlo/a.png"));
    // konfig.cfg records the name of the configuration in use.
    EXPECT_EQ(wartosc_cfg(czytaj_linie_cfg(czytaj(sc + "/konfig.cfg")), "nazwaKonfig"), QStringLiteral("plan.xml"));
    EXPECT_EQ(pokaz->daneKonfig().folder, QStringLiteral("daneA"));
    // 30×20 is a.png's size, so the label shows the listed image, not the 10×10 default.
    EXPECT_EQ(label.pixmap().size(), QSize(30, 20));

    // And back up: "info" puts the configuration in use into a new folder on the server.
    // The folder was made on disk by this test; the server's anonymous user may write there.
    QFile::setPermissions(root + "/" + folder, QFileDevice::Permissions(0x7777));
    zarzadca.wyslij_polecenie(polecenie("info", "plan.xml", folder + "/kopia"), serwer->port());
    // Five replies are asked for, but only the first and last are pinned, so the progress lines
    // between may vary.
    const QStringList info = odpowiedzi(5);
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info.first(), QStringLiteral("START"));
    EXPECT_EQ(info.last(), QStringLiteral("OK"));
    // The upload copies what the station holds in daneA, files under tlo included.
    EXPECT_EQ(czytaj(root + "/" + folder + "/kopia/plan.xml"), czytaj(sc + "/daneA/plan.xml"));
    EXPECT_EQ(czytaj(root + "/" + folder + "/kopia/tlo/d.png"), czytaj(sc + "/daneA/tlo/d.png"));
}

TEST_F(ZdalnyTransferTest, HostileNamesInTheDatagramAreRefused)
{
    ASSERT_TRUE(zapisz(root + "/" + folder + "/tlo/x.png", png(2, 2)));
    // A konfig.cfg one level above the test folder, where "../konfig.cfg" would lead; none of it
    // may reach the station.
    ASSERT_TRUE(zapisz(root + "/pub/konfig.cfg", "folder=../../x\r\n"));
    // Names that climb out with "..", and one with a subfolder; each gets START and then the
    // station's error line.
    for (const char* nazwa : {"../konfig.cfg", "../../etc/x.xml", "a/b.xml"}) {
        zarzadca.wyslij_polecenie(polecenie("konfig", QString::fromUtf8(nazwa)), serwer->port());
        EXPECT_EQ(odpowiedzi(2), (QStringList{"START", kStacja + ":Błąd pobierania pliku konfiguracji!"})) << nazwa;
    }
    // No configuration was written for any of them.
    EXPECT_FALSE(QFileInfo::exists(sc + "/konfig.cfg"));
    // Without port, login and name the command is refused before START, so only one reply comes.
    zarzadca.wyslij_polecenie("{\"typ\":\"konfig\",\"adres\":\"127.0.0.1\"}", serwer->port());
    EXPECT_EQ(odpowiedzi(1), QStringList{kStacja + ":Niepoprawne parametry FTP!"});
    // Nothing else is left to receive after those replies.
    EXPECT_FALSE(zarzadca.odbierz(200));
}
