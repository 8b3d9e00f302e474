/*
 * Exercises the picture rotation object against a real QLabel. Each test writes PNG or JPEG files
 * and an XML configuration into a temporary folder and loads it with wczytaj. It then drives the
 * rotation by calling Obrazy_tTimer directly rather than waiting for the timer. The fixture
 * replaces zegar with a lambda that reads the field teraz, so time-of-day rules are tested by
 * changing that field between calls. pokazany reads the label's pixmap size back, which is how
 * scaling, fitting and emptiness are asserted. Later tests cover a configuration handed over from
 * another thread, JPEG decoding delivered through the event loop, and the main window loading its
 * configuration at start.
 */
#include "app/glowne.h"
#include "pictures/pokaz_obrazow.h"
#include "platform/settingsstore.h"
#include "support/envguard.h"
#include "support/pliki.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

using testy::zapisz;

bool obraz(const QString& sciezka, int w, int h, QColor kolor = Qt::red)
{
    // The parent folders are made first so that the save has somewhere to write; the caller
    // asserts the returned result.
    QDir().mkpath(QFileInfo(sciezka).path());
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(kolor);
    return i.save(sciezka, "PNG");
}

class PokazTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Configurations live in subfolders of sc, such as daneA, with their pictures in a tlo
        // subfolder below that.
        sc = dir.path() + "/reklama";
        // The expected sizes in every test come from this 400x300 area, for example 800x400 fitted
        // to 400x200.
        label.resize(400, 300);
        label.show();
        teraz = QDateTime(QDate(2026, 12, 7), QTime(10, 0)); // a Monday
    }
    std::unique_ptr<PokazObrazow> pokaz()
    {
        auto p = std::make_unique<PokazObrazow>(&label, sc);
        // The lambda reads teraz at each call, so a test can move the clock after the object
        // exists. The object must not outlive the fixture because it captures this.
        p->zegar = [this] { return teraz; };
        return p;
    }
    // This returns an invalid QSize when the label holds no pixmap, so an empty area never equals
    // an expected size.
    QSize pokazany() const { return label.pixmap().isNull() ? QSize() : label.pixmap().size(); }

    QTemporaryDir dir;
    QString sc;
    QLabel label;
    QDateTime teraz;
};

} // namespace

TEST_F(PokazTest, EachPictureForItsOwnTimeStretchedOrFittedNeverEnlarged)
{
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/duzy.png", 800, 400));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/maly.png", 100, 50));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/rozciagany.png", 100, 50));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml",
                       "<KONFIG><TLO>"
                       "<GRAFIKA Plik=\"rozciagany.png\" Dopasowanie=\"T\" CzasWyswietlania=\"7\"/>"
                       "<GRAFIKA Plik=\"duzy.png\" CzasWyswietlania=\"1\"/>"
                       "<GRAFIKA Plik=\"maly.png\" CzasWyswietlania=\"5\"/>"
                       "</TLO></KONFIG>"));
    auto p = pokaz();
    ASSERT_TRUE(p->wczytaj("daneA", "k.xml"));

    // The second picture first: 800x400 shrunk into 400x300 keeping its shape.
    EXPECT_EQ(p->Obraz_indeks(), 1);
    // Width 400/800 = 0.5 and height 300/400 = 0.75; the smaller factor, 0.5, gives 400x200.
    EXPECT_EQ(pokazany(), QSize(400, 200));
    EXPECT_EQ(p->Obrazy_t()->interval(), 2000); // "1" shows for 2 s
    EXPECT_TRUE(p->Obrazy_t()->isActive());

    p->Obrazy_tTimer();
    // Each tick moves to the next index and wraps from the last entry back to 0, as the next step
    // shows.
    EXPECT_EQ(p->Obraz_indeks(), 2);
    EXPECT_EQ(pokazany(), QSize(100, 50)); // never enlarged
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(p->Obrazy_t()->interval(), 5000);

    p->Obrazy_tTimer();
    EXPECT_EQ(p->Obraz_indeks(), 0);
    EXPECT_EQ(pokazany(), QSize(400, 300)); // stretched to the area
    EXPECT_EQ(p->Obrazy_t()->interval(), 7000);

    // The area changes size: the picture follows it.
    label.resize(200, 100);
    // The resize reaches the show only when its event is delivered, so the loop has to run before
    // the check.
    QApplication::processEvents();
    EXPECT_EQ(pokazany(), QSize(200, 100));
}

TEST_F(PokazTest, DefaultPictureWhenNothingIsShowableLookedAtEveryMinute)
{
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/dzien.png", 50, 50));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/domyslny.png", 1000, 100, Qt::blue));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml",
                       "<KONFIG><TLO Domyslne=\"domyslny.png\">"
                       "<GRAFIKA Plik=\"dzien.png\" GodzOd=\"08:00\" GodzDo=\"16:00\"/>"
                       "</TLO></KONFIG>"));
    // 20:00 lies outside the 08:00–16:00 window of the only entry, so no entry can be shown and
    // the index is -1.
    teraz = QDateTime(QDate(2026, 12, 7), QTime(20, 0));
    auto p = pokaz();
    ASSERT_TRUE(p->wczytaj("daneA", "k.xml"));
    EXPECT_EQ(p->Obraz_indeks(), -1);
    EXPECT_EQ(pokazany(), QSize(400, 40)); // the default one, fitted
    // While the default picture is up, the show looks again once a minute.
    EXPECT_EQ(p->Obrazy_t()->interval(), 60000);

    p->Obrazy_tTimer(); // still evening: stays
    EXPECT_EQ(p->Obraz_indeks(), -1);
    EXPECT_EQ(p->Obrazy_t()->interval(), 60000);
    EXPECT_TRUE(p->Obrazy_t()->isActive());

    // The next morning at 08:00 is the first minute of the window, so entry 0 becomes showable on
    // this tick.
    teraz = QDateTime(QDate(2026, 12, 8), QTime(8, 0));
    p->Obrazy_tTimer();
    EXPECT_EQ(p->Obraz_indeks(), 0);
    EXPECT_EQ(pokazany(), QSize(50, 50));
    // This entry has no CzasWyswietlania, and it is expected to get 30 s.
    EXPECT_EQ(p->Obrazy_t()->interval(), 30000);
}

TEST_F(PokazTest, MissingDefaultPictureLeavesTheAreaEmpty)
{
    // A default is named but its file is absent.
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<KONFIG><TLO Domyslne=\"brak.png\"/></KONFIG>"));
    auto p = pokaz();
    ASSERT_TRUE(p->wczytaj("daneA", "k.xml"));
    EXPECT_TRUE(label.pixmap().isNull());
    // The label stays empty, yet the once-a-minute check still runs.
    EXPECT_EQ(p->Obrazy_t()->interval(), 60000);
}

TEST_F(PokazTest, NoConfigurationNoShow)
{
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/a.png", 10, 10));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/><GRAFIKA Plik=\"b.png\"/></TLO></KONFIG>"));
    auto p = pokaz();
    EXPECT_FALSE(p->wczytaj("daneA", "k.xml")); // b.png missing
    // A configuration file that does not exist fails as well.
    EXPECT_FALSE(p->wczytaj("daneA", "brak.xml"));
    EXPECT_TRUE(label.pixmap().isNull());
    // A failed load leaves the timer stopped.
    EXPECT_FALSE(p->Obrazy_t()->isActive());
}

TEST_F(PokazTest, SwapFromAnotherThreadWaitsForTheMainThread)
{
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/a.png", 10, 10));
    ASSERT_TRUE(obraz(sc + "/daneB/tlo/b1.png", 20, 20));
    ASSERT_TRUE(obraz(sc + "/daneB/tlo/b2.png", 30, 30));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/></TLO></KONFIG>"));
    ASSERT_TRUE(zapisz(sc + "/daneB/k.xml", "<KONFIG><TLO><GRAFIKA Plik=\"b1.png\"/><GRAFIKA Plik=\"b2.png\"/></TLO></KONFIG>"));
    auto p = pokaz();
    ASSERT_TRUE(p->wczytaj("daneA", "k.xml"));
    EXPECT_EQ(pokazany(), QSize(10, 10));

    // zamien_konfig called off the main thread waits for the main thread. This thread must keep
    // processing events until the worker sets koniec; a bare join would block both threads.
    std::atomic<bool> koniec{false};
    TDane kopia;
    std::thread watek([&] {
        TDane nowa = WczytajKonfig(sc, "daneB", "k.xml");
        WczytajObrazy(sc, nowa);
        // kopiuj_konfig is taken before the swap, so it must still report daneA.
        kopia = p->kopiuj_konfig();
        p->zamien_konfig(std::move(nowa));
        koniec = true;
    });
    while (!koniec)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    watek.join();
    EXPECT_EQ(kopia.folder, QStringLiteral("daneA"));
    EXPECT_EQ(p->daneKonfig().folder, QStringLiteral("daneB"));
    EXPECT_EQ(p->Obraz_indeks(), 1); // started from the beginning
    EXPECT_EQ(pokazany(), QSize(30, 30));
}

TEST_F(PokazTest, JpegsAreDecodedOffTheMainThreadAndTheLatestChoiceWins)
{
    ASSERT_TRUE(zapisz(sc + "/daneA/tlo/maly.png", testy::png(100, 50)));
    ASSERT_TRUE(zapisz(sc + "/daneA/tlo/duzy.jpg", testy::jpeg(800, 400, Qt::blue)));
    // This JPEG has a readable header but corrupt data after it, so the failure appears only
    // during decoding.
    ASSERT_TRUE(zapisz(sc + "/daneA/tlo/zepsuty.jpg", testy::jpeg_zepsuty_po_naglowku(64, 64)));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml",
                       "<KONFIG><TLO><GRAFIKA Plik=\"maly.png\"/><GRAFIKA Plik=\"duzy.jpg\"/>"
                       "<GRAFIKA Plik=\"zepsuty.jpg\"/></TLO></KONFIG>"));
    auto p = pokaz();
    // The spy is made when waiting starts. The decoded result arrives through the event loop,
    // which runs only inside wait, so pokazano cannot fire before the spy exists.
    const auto czekaj = [&p] {
        QSignalSpy pokazano(p.get(), &PokazObrazow::pokazano);
        return pokazano.wait(10000);
    };
    ASSERT_TRUE(p->wczytaj("daneA", "k.xml"));
    // Right after loading, the JPEG at index 1 is not decoded yet, so the label stays empty until
    // pokazano.
    EXPECT_FALSE(p->daneKonfig().listaTlo[1].obraz.zdekodowany());

    // The JPEG arrives from its decoder through the event loop, fitted to the area.
    EXPECT_EQ(p->Obraz_indeks(), 1);
    EXPECT_TRUE(label.pixmap().isNull());
    ASSERT_TRUE(czekaj());
    EXPECT_EQ(pokazany(), QSize(400, 200));
    // obrazNaEkranie keeps the full decoded size, while the label gets the copy fitted to the
    // area.
    EXPECT_TRUE(p->obrazNaEkranie().size() == QSize(800, 400));

    // One damaged past its header keeps the old picture until it is found out, then none.
    p->Obrazy_tTimer();
    EXPECT_EQ(pokazany(), QSize(400, 200));
    ASSERT_TRUE(czekaj());
    EXPECT_TRUE(label.pixmap().isNull());

    // Index 0 is a PNG, shown at once without waiting for a signal.
    p->Obrazy_tTimer();
    EXPECT_EQ(pokazany(), QSize(100, 50));

    // Two decodings overtaken by a picture at hand: theirs arrive late and are dropped.
    p->Obrazy_tTimer();
    p->Obrazy_tTimer();
    p->Obrazy_tTimer();
    EXPECT_EQ(p->Obraz_indeks(), 0);
    // Waiting for the global pool ends both decoders, and running the loop delivers their queued
    // results, which must not replace the PNG.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(pokazany(), QSize(100, 50));
}

TEST(GlownePokaz, MainScreenShowsThePicturesOfItsConfigurationAtStart)
{
    QTemporaryDir dir;
    // EnvGuard sets KIOSK_APPDATA for this scope only, pointing the main window at the temporary
    // folder.
    EnvGuard appdata("KIOSK_APPDATA", QFile::encodeName(dir.path()));
    const QString sc = dir.path() + "/lumera_pl/lumera.kiosk/reklama";
    ASSERT_TRUE(obraz(sc + "/daneB/tlo/a.png", 64, 32, Qt::green));
    ASSERT_TRUE(zapisz(sc + "/daneB/plan.xml", "<KONFIG><TLO><GRAFIKA Plik=\"a.png\" CzasWyswietlania=\"12\"/></TLO></KONFIG>"));
    // This konfig.cfg starts with a UTF-8 byte order mark and uses CRLF line ends, and it must
    // still yield folder and nazwaKonfig.
    ASSERT_TRUE(zapisz(sc + "/konfig.cfg", "\xEF\xBB\xBF" "folder=daneB\r\nnazwaKonfig=plan.xml\r\n"));
    platform::SettingsStore magazyn(dir.path() + "/registry.json");
    TValmorentaKiosk_lumera okno;
    // adres_karty is replaced so that FormCreate gets a fixed value instead of reading the
    // machine's own.
    okno.adres_karty = [] { return QStringLiteral("00-1A-2B-3C-4D-5E"); };
    okno.resize(1024, 768);
    okno.FormCreate(magazyn);
    ASSERT_NE(okno.pokaz_obrazow, nullptr);
    EXPECT_EQ(okno.pokaz_obrazow->daneKonfig().folder, QStringLiteral("daneB"));
    EXPECT_EQ(okno.pokaz_obrazow->Obrazy_t()->interval(), 12000);
    ASSERT_FALSE(okno.Obrazek->pixmap().isNull());
    // The green pixel shows that the picture on screen comes from this configuration.
    EXPECT_EQ(okno.Obrazek->pixmap().toImage().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(PokazTest, AtProgramEndAWaitingHandOverGivesUp)
{
    auto p = pokaz();
    std::atomic<bool> koniec{false};
    std::thread watek([&] {
        TDane nowa;
        nowa.folder = "daneB";
        // Nothing here pumps the event loop, so the hand-over cannot complete on its own.
        p->zamien_konfig(std::move(nowa)); // the main thread serves no events meanwhile
        koniec = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(koniec);
    // zamknij releases the waiting worker; without it, the join below would never return.
    p->zamknij();
    watek.join();
    // The loop runs once more so that a late hand-over would have taken effect before the check;
    // an empty folder shows it was dropped.
    QApplication::processEvents();
    EXPECT_TRUE(p->daneKonfig().folder.isEmpty());
}
