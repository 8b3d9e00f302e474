/*
 * Tests the picture rotation setup: parse_konfig and WczytajKonfig turn a KONFIG/TLO/GRAFIKA XML
 * into TDane with clamped and defaulted TGrafika entries, and WczytajObrazy loads the files from
 * the folder's tlo directory, either all or none. Obraz keeps JPEG data undecoded until it is
 * shown. pokazywalny and WybierzObraz decide which picture may be shown at a given moment and
 * which one comes next. The cfg helpers read and update key=value lines. The helpers at the top
 * write small image files and wrap GRAFIKA elements into a full document for folder daneA.
 */
#include "pictures/konfiguracja_obrazow.h"
#include "support/pliki.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testy::zapisz;

bool obraz(const QString& sciezka, int w = 8, int h = 6, const char* format = "PNG")
{
    // Creates missing parent directories first, because QImage::save does not create them. Returns
    // whether the red w×h image was written in the given format.
    QDir().mkpath(QFileInfo(sciezka).path());
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i.save(sciezka, format);
}

TDane konfig(const char* grafiki, const char* domyslne = "")
{
    // Wraps the given GRAFIKA elements into a full KONFIG/TLO document with the Domyslne
    // attribute, and parses it as folder daneA without touching the disk.
    return parsuj_konfig(QByteArray("<?xml version=\"1.0\"?><KONFIG><TLO Domyslne=\"") + domyslne + "\">" + grafiki
                             + "</TLO></KONFIG>",
                         QStringLiteral("daneA"));
}

// A Monday at the given time.
QDateTime poniedzialek(int h, int m = 0, int s = 0)
{
    // 7 December 2026 is a Monday, so a "TTTTTNN" weekday mask allows it, and the schedule tests
    // are not affected by the real current date.
    return QDateTime(QDate(2026, 12, 7), QTime(h, m, s));
}

} // namespace

TEST(KonfiguracjaObrazow, AttributesWithTheirDefaultsAndRules)
{
    // Entry a has only defaults. Entry b sets every attribute with valid values in dd.mm.yyyy
    // form, with an optional time. Entry c uses lower case, a non-number, a short weekday mask, an
    // ISO date and out-of-range hours.
    const TDane d = konfig("<GRAFIKA Plik=\"a.png\"/>"
                           "<GRAFIKA Plik=\"b.jpg\" Aktywny=\"N\" CzasWyswietlania=\"1\" Dopasowanie=\"T\" DniTygodnia=\"TTTTTNN\""
                           " DataOd=\"01.12.2026\" DataDo=\"24.12.2026 18:30\" GodzOd=\"08:00\" GodzDo=\"16:00\"/>"
                           "<GRAFIKA Plik=\"c.gif\" Aktywny=\"t\" CzasWyswietlania=\"abc\" Dopasowanie=\"t\" DniTygodnia=\"NN\""
                           " DataOd=\"2026-12-01\" GodzOd=\"00:00\" GodzDo=\"25:00\"/>",
                           "tlo.png");
    EXPECT_EQ(d.folder, QStringLiteral("daneA"));
    EXPECT_EQ(d.domyslneTloPlik, QStringLiteral("tlo.png"));
    ASSERT_EQ(d.listaTlo.size(), 3u);

    const TGrafika& a = d.listaTlo[0];
    EXPECT_EQ(a.plik, QStringLiteral("a.png"));
    // Defaults: active, 30 seconds, no fitting, every day, and no date or hour limits.
    EXPECT_TRUE(a.aktywna);
    EXPECT_EQ(a.czasWyswietlania, 30u);
    EXPECT_FALSE(a.dopasowanie);
    EXPECT_EQ(a.dni_tygodnia, QStringLiteral("TTTTTTT"));
    EXPECT_FALSE(a.data_od.isValid());
    EXPECT_FALSE(a.godz_do.isValid());

    const TGrafika& b = d.listaTlo[1];
    EXPECT_FALSE(b.aktywna);
    EXPECT_EQ(b.czasWyswietlania, 2u); // below 2 becomes 2
    EXPECT_TRUE(b.dopasowanie);
    EXPECT_EQ(b.dni_tygodnia, QStringLiteral("TTTTTNN"));
    EXPECT_EQ(b.data_od, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_EQ(b.data_do, QDateTime(QDate(2026, 12, 24), QTime(18, 30)));
    EXPECT_EQ(b.godz_od, QTime(8, 0));
    EXPECT_EQ(b.godz_do, QTime(16, 0));

    const TGrafika& c = d.listaTlo[2];
    EXPECT_FALSE(c.aktywna); // only "T" takes part
    EXPECT_EQ(c.czasWyswietlania, 30u);
    EXPECT_FALSE(c.dopasowanie);
    EXPECT_EQ(c.dni_tygodnia, QStringLiteral("TTTTTTT")); // shorter than 7
    EXPECT_FALSE(c.data_od.isValid());                    // not a Polish date
    EXPECT_FALSE(c.godz_od.isValid());                    // 00:00 = none
    EXPECT_FALSE(c.godz_do.isValid());                    // unreadable
}

// 4294967295 seconds must be capped so that seconds × 1000 still fits an int timer interval. A
// negative value is raised to the 2-second minimum.
TEST(KonfiguracjaObrazow, DisplayTimeFitsTheTimer)
{
    const TDane d = konfig("<GRAFIKA Plik=\"a.png\" CzasWyswietlania=\"4294967295\"/>"
                           "<GRAFIKA Plik=\"a.png\" CzasWyswietlania=\"-7\"/>");
    ASSERT_EQ(d.listaTlo.size(), 2u);
    EXPECT_LE(qint64(d.listaTlo[0].czasWyswietlania) * 1000, qint64(std::numeric_limits<int>::max()));
    EXPECT_EQ(d.listaTlo[1].czasWyswietlania, 2u);
}

TEST(KonfiguracjaObrazow, BrokenOrMissingFileGivesNoConfiguration)
{
    QTemporaryDir dir;
    const QString sc = dir.path();
    const struct {
        const char* opis;
        QByteArray xml;
    } przypadki[] = {
        {"not closed", "<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/></TLO>"},
        {"garbage", "\x01\x02 to nie XML"},
        {"empty", ""},
        {"two roots", "<KONFIG/><KONFIG/>"},
    };
    // Unclosed, garbage, empty and two-root XML all give a completely empty TDane, so even folder
    // is empty; a missing config file does the same.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", p.xml));
        const TDane d = WczytajKonfig(sc, "daneA", "k.xml");
        EXPECT_TRUE(d.folder.isEmpty());
        EXPECT_TRUE(d.listaTlo.empty());
        EXPECT_TRUE(d.domyslneTloPlik.isEmpty());
    }
    EXPECT_TRUE(WczytajKonfig(sc, "daneB", "k.xml").folder.isEmpty());

    // Elements elsewhere than /KONFIG/TLO/GRAFIKA are not pictures.
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<INNE><TLO><GRAFIKA Plik=\"x\"/></TLO></INNE>"));
    TDane d = WczytajKonfig(sc, "daneA", "k.xml");
    EXPECT_EQ(d.folder, QStringLiteral("daneA"));
    EXPECT_TRUE(d.listaTlo.empty());
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<KONFIG><TLO><X><GRAFIKA Plik=\"x\"/></X><GRAFIKA Plik=\"y\"/></TLO></KONFIG>"));
    d = WczytajKonfig(sc, "daneA", "k.xml");
    ASSERT_EQ(d.listaTlo.size(), 1u);
    EXPECT_EQ(d.listaTlo[0].plik, QStringLiteral("y"));
}

TEST(KonfiguracjaObrazow, OnlyPlainFileNamesAreJoinedToTheFolder)
{
    // Rejects empty names, "." and "..", both kinds of separators, absolute paths, control
    // characters and NUL. Dots are allowed anywhere else, as the good names show.
    for (const char* zla : {"", ".", "..", "../x.png", "a/b.png", "a\\b.png", "/etc/passwd", "x\ny", "a\tb"})
        EXPECT_FALSE(poprawna_nazwa_pliku(QString::fromUtf8(zla))) << zla;
    EXPECT_FALSE(poprawna_nazwa_pliku(QString(QChar(0)) + "a"));
    for (const char* dobra : {"a.png", "zdjęcie 1.jpg", "..a", "a..b.png", ".ukryty"})
        EXPECT_TRUE(poprawna_nazwa_pliku(QString::fromUtf8(dobra))) << dobra;

    QTemporaryDir dir;
    const QString sc = dir.path() + "/reklama";
    ASSERT_TRUE(zapisz(dir.path() + "/k.xml", "<KONFIG><TLO/></KONFIG>"));
    ASSERT_TRUE(zapisz(sc + "/daneA/k.xml", "<KONFIG><TLO/></KONFIG>"));
    // The folder and the config name go through the same check, so ".." or a "../" path gives an
    // empty result even though the target file exists.
    EXPECT_TRUE(WczytajKonfig(sc, "..", "k.xml").folder.isEmpty());
    EXPECT_TRUE(WczytajKonfig(sc, "daneA", "../daneA/k.xml").folder.isEmpty());

    // A picture named outside "tlo" does not load, even when that file exists.
    ASSERT_TRUE(obraz(sc + "/daneA/poza.png"));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/a.png"));
    // Pictures are looked up under <sc>/<folder>/tlo. A name with "../" fails the name check, so
    // the whole load fails even though poza.png exists and a.png is valid.
    TDane d = parsuj_konfig("<KONFIG><TLO><GRAFIKA Plik=\"a.png\"/><GRAFIKA Plik=\"../poza.png\"/></TLO></KONFIG>", "daneA");
    EXPECT_FALSE(WczytajObrazy(sc, d));
}

TEST(KonfiguracjaObrazow, PicturesLoadAllOrNone)
{
    QTemporaryDir dir;
    const QString sc = dir.path();
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/1.png"));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/2.jpg", 8, 6, "JPEG"));
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/3.bmp", 8, 6, "BMP"));
    // 4.gif holds PNG data and still loads, because the content decides the format.
    ASSERT_TRUE(obraz(sc + "/daneA/tlo/4.gif", 8, 6, "PNG")); // content decides, not the name
    ASSERT_TRUE(zapisz(sc + "/daneA/tlo/zly.png", "to nie jest obraz"));

    TDane d = konfig("<GRAFIKA Plik=\"1.png\"/><GRAFIKA Plik=\"2.jpg\"/><GRAFIKA Plik=\"3.bmp\"/><GRAFIKA Plik=\"4.gif\"/>");
    ASSERT_TRUE(WczytajObrazy(sc, d));
    for (const TGrafika& g : d.listaTlo)
        EXPECT_FALSE(g.obraz.isNull()) << g.plik.toStdString();

    // One of five missing: none is kept.
    TDane piec = konfig("<GRAFIKA Plik=\"1.png\"/><GRAFIKA Plik=\"2.jpg\"/><GRAFIKA Plik=\"3.bmp\"/>"
                        "<GRAFIKA Plik=\"4.gif\"/><GRAFIKA Plik=\"brak.png\"/>");
    // A failed load clears every picture, including those already read, so the list is never left
    // half loaded.
    EXPECT_FALSE(WczytajObrazy(sc, piec));
    for (const TGrafika& g : piec.listaTlo)
        EXPECT_TRUE(g.obraz.isNull());

    TDane zly = konfig("<GRAFIKA Plik=\"1.png\"/><GRAFIKA Plik=\"zly.png\"/>");
    EXPECT_FALSE(WczytajObrazy(sc, zly));
    EXPECT_TRUE(zly.listaTlo[0].obraz.isNull());

    // A GRAFIKA element without Plik gives an empty name, which fails the name check. A config
    // with no entries loads successfully.
    TDane pusty = konfig("<GRAFIKA/>");
    EXPECT_FALSE(WczytajObrazy(sc, pusty));

    TDane zadnych = konfig("");
    EXPECT_TRUE(WczytajObrazy(sc, zadnych));
}

TEST(KonfiguracjaObrazow, JpegIsCheckedByItsHeaderAndDecodedWhenShown)
{
    const QByteArray jpg = testy::jpeg(64, 48, Qt::blue);
    // A JPEG is checked only by its header, which already gives the size. The pixels are decoded
    // later by dekoduj, and the blue channel is allowed a small difference after compression.
    const Obraz o = Obraz::z_danych(jpg);
    ASSERT_FALSE(o.isNull());
    EXPECT_FALSE(o.zdekodowany());
    EXPECT_EQ(o.rozmiar(), QSize(64, 48));
    const QImage zdekodowany = o.dekoduj();
    ASSERT_EQ(zdekodowany.size(), QSize(64, 48));
    EXPECT_LT(qAbs(zdekodowany.pixelColor(10, 10).blue() - 255), 8);

    // Other formats such as PNG are decoded at once.
    const Obraz p = Obraz::z_danych(testy::png(8, 6));
    EXPECT_TRUE(p.zdekodowany());
    EXPECT_EQ(p.rozmiar(), QSize(8, 6));

    // A header cut short is no picture; damage past it loads and decodes to nothing.
    EXPECT_TRUE(Obraz::z_danych(jpg.left(jpg.indexOf("\xFF\xC0"))).isNull());
    EXPECT_TRUE(Obraz::z_danych(QByteArray()).isNull());
    const Obraz zepsuty = Obraz::z_danych(testy::jpeg_zepsuty_po_naglowku(64, 48));
    ASSERT_FALSE(zepsuty.isNull());
    EXPECT_TRUE(zepsuty.dekoduj().isNull());
}

TEST(HarmonogramObrazow, ThreeShowablePicturesStartAtTheSecond)
{
    const TDane d = konfig("<GRAFIKA Plik=\"1\"/><GRAFIKA Plik=\"2\"/><GRAFIKA Plik=\"3\"/>");
    const QDateTime t = poniedzialek(10);
    // Starting from -2 the first pick is index 1. It then goes 2, wraps to 0, and repeats. A
    // config with no pictures always gives -1.
    int i = -2;
    std::vector<int> kolejnosc;
    for (int k = 0; k < 5; ++k) {
        i = WybierzObraz(d, i, t);
        kolejnosc.push_back(i);
    }
    EXPECT_EQ(kolejnosc, (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_EQ(WybierzObraz(konfig(""), 0, t), -1);
}

TEST(HarmonogramObrazow, WhenAPictureIsShowable)
{
    // Each entry has one limit: weekdays Monday to Friday, hours 8 to 16, an end date, a start
    // date at noon, and inactive.
    const TDane d = konfig("<GRAFIKA Plik=\"dni\" DniTygodnia=\"TTTTTNN\"/>"
                           "<GRAFIKA Plik=\"godz\" GodzOd=\"08:00\" GodzDo=\"16:00\"/>"
                           "<GRAFIKA Plik=\"do\" DataDo=\"10.12.2026\"/>"
                           "<GRAFIKA Plik=\"od\" DataOd=\"10.12.2026 12:00\"/>"
                           "<GRAFIKA Plik=\"wyl\" Aktywny=\"N\"/>");
    const struct {
        int indeks;
        QDateTime kiedy;
        bool wynik;
    } przypadki[] = {
        {0, QDateTime(QDate(2026, 12, 11), QTime(10, 0)), true},  // Friday
        {0, QDateTime(QDate(2026, 12, 12), QTime(10, 0)), false}, // Saturday
        {0, QDateTime(QDate(2026, 12, 13), QTime(10, 0)), false}, // Sunday
        {1, poniedzialek(7, 59, 59), false},
        {1, poniedzialek(8, 0, 0), true},
        {1, poniedzialek(16, 0, 0), true},
        {1, poniedzialek(16, 0, 1), false},
        {2, QDateTime(QDate(2026, 12, 9), QTime(23, 59, 59)), true},
        {2, QDateTime(QDate(2026, 12, 10), QTime(0, 0, 0)), true}, // the very moment
        {2, QDateTime(QDate(2026, 12, 10), QTime(0, 0, 1)), false},
        {3, QDateTime(QDate(2026, 12, 10), QTime(11, 59, 59)), false},
        {3, QDateTime(QDate(2026, 12, 10), QTime(12, 0)), true},
        {4, poniedzialek(10), false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(pokazywalny(d.listaTlo[size_t(p.indeks)], p.kiedy), p.wynik)
            << p.indeks << " " << p.kiedy.toString(Qt::ISODate).toStdString();
}

TEST(HarmonogramObrazow, SkipsWhatIsNotShowableAndGivesUpAfterOneRound)
{
    // With b inactive, -2 skips index 1 and gives 2. From 2 it wraps to 0, and from 0 it skips b
    // again to reach 2.
    const TDane d = konfig("<GRAFIKA Plik=\"a\"/><GRAFIKA Plik=\"b\" Aktywny=\"N\"/><GRAFIKA Plik=\"c\"/>");
    const QDateTime t = poniedzialek(9);
    EXPECT_EQ(WybierzObraz(d, -2, t), 2);
    EXPECT_EQ(WybierzObraz(d, 2, t), 0);
    EXPECT_EQ(WybierzObraz(d, 0, t), 2);
    const TDane zadne = konfig("<GRAFIKA Plik=\"a\" Aktywny=\"N\"/><GRAFIKA Plik=\"b\" Aktywny=\"N\"/>");
    // When nothing can be shown, the search stops after one full round and returns -1.
    EXPECT_EQ(WybierzObraz(zadne, 1, t), -1);
    // Only the restart's own start is tested last.
    const TDane pierwszy = konfig("<GRAFIKA Plik=\"a\"/><GRAFIKA Plik=\"b\" Aktywny=\"N\"/>");
    // Starting from -1, index 0 is the first candidate, so it is chosen even though the only other
    // entry is inactive.
    EXPECT_EQ(WybierzObraz(pierwszy, -1, t), 0);
}

TEST(KonfigCfg, LinesKeepTheirOrderAndOthersStay)
{
    // The UTF-8 BOM is stripped, and both CRLF and LF end a line. Key lookup ignores case, as the
    // NAZWAKONFIG lookup shows.
    QStringList l = czytaj_linie_cfg(QByteArray("\xEF\xBB\xBF") + "folder=daneA\r\ninne=1\nnazwaKonfig=k.xml\n");
    EXPECT_EQ(wartosc_cfg(l, "folder"), QStringLiteral("daneA"));
    EXPECT_EQ(wartosc_cfg(l, "NAZWAKONFIG"), QStringLiteral("k.xml"));
    // Setting an existing key keeps it in its place. A new key is added at the end, and other
    // lines such as inne=1 stay untouched.
    ustaw_wartosc_cfg(l, "folder", "daneB");
    ustaw_wartosc_cfg(l, "nowa", "x");
    EXPECT_EQ(l, (QStringList{"folder=daneB", "inne=1", "nazwaKonfig=k.xml", "nowa=x"}));
}
