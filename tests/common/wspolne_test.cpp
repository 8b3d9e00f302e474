/*
 * Checks the shared helpers: reading a value from the hidden "[@NAME:value]" tags kept in an HTML
 * comment of a list item and finding an item by that value, small text helpers, Polish count
 * forms, the sex digit of a PESEL, spelling out a period or an age, building SQL IN conditions,
 * and reading or saving a printer choice for a combo box. Most helpers are fed a table of inputs
 * with the expected output, each row traced with SCOPED_TRACE. The printer tests give each test
 * its own settings file in a temporary folder, so saved choices never leak between tests.
 */
#include "common/wspolne.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// --- hidden tags -----------------------------------------------------------

TEST(WartoscZnacznika, ReadsTagsOfARealCell)
{
    // The value runs from the end of the tag name up to the next "]", so each tag in the comment
    // reads separately.
    const QString komorka = u"<p>10:30 sala 4</font><!-- [@ID:15][@ZRODLO:Z][@KUR_ID:7]-->"_qs;
    EXPECT_EQ(wartosc_znacznika(komorka, u"[@ID:"_qs), u"15"_qs);
    EXPECT_EQ(wartosc_znacznika(komorka, u"[@ZRODLO:"_qs), u"Z"_qs);
    EXPECT_EQ(wartosc_znacznika(komorka, u"[@KUR_ID:"_qs), u"7"_qs);
    const QString combo = u"<p><font>Łódź</font></p><!--[@NAZWA:Łódź Kaliska]-->"_qs;
    EXPECT_EQ(wartosc_znacznika(combo, u"[@NAZWA:"_qs), u"Łódź Kaliska"_qs);
}

TEST(WartoscZnacznika, EdgeCases)
{
    // The value ends at the first "]" after the tag rather than at the next tag, and a tag with no
    // "]" gives empty text; tag names match case exactly, and an empty tag name gives empty text.
    struct Przypadek {
        const char* tekst;
        const char* znacznik;
        const char* oczekiwane;
    } przypadki[] = {
        {"<!--[@ID:1][@ID:2]-->", "[@ID:", "1"},          // first tag wins
        {"<!--[@ID:12-->", "[@ID:", ""},                  // not closed
        {"<!--[@ID:12[@X:1]-->", "[@ID:", "12[@X:1"},     // up to the next "]"
        {"<!--[@ID:]-->", "[@ID:", ""},
        {"<!--[@ID:5]-->", "[@id:", ""},                  // case-sensitive
        {"<!--[@ID:5]-->", "[@KUR_ID:", ""},
        {"<!--[@KUR_ID:9][@ID:5]-->", "[@ID:", "5"},
        {"", "[@ID:", ""},
        {"[@ID:5]", "", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.tekst) + " / " + p.znacznik);
        EXPECT_EQ(wartosc_znacznika(QString::fromUtf8(p.tekst), QString::fromUtf8(p.znacznik)),
                  QString::fromUtf8(p.oczekiwane));
    }
}

TEST(IndeksZnacznika, ComparesValuesExactly)
{
    // Values compare as whole strings, so "05" and "5" differ, and of two items with value 5 the
    // first is returned.
    const QStringList lista = {u"a<!--[@ID:05]-->"_qs, u"b<!--[@ID:5]-->"_qs,
                               u"c<!--[@ID:5]-->"_qs, u"d"_qs};
    EXPECT_EQ(indeks_znacznika(lista, u"[@ID:"_qs, u"5"_qs), 1);
    EXPECT_EQ(indeks_znacznika(lista, u"[@ID:"_qs, u"05"_qs), 0);
    EXPECT_EQ(indeks_znacznika(lista, u"[@ID:"_qs, u"6"_qs), -1);
    // An item without the tag has an empty value, so it matches an empty one.
    EXPECT_EQ(indeks_znacznika(lista, u"[@ID:"_qs, QString()), 3);
    EXPECT_EQ(indeks_znacznika({}, u"[@ID:"_qs, u"5"_qs), -1);
}

// --- small text helpers ----------------------------------------------------

TEST(ZnakLub, PositionIsOneBased)
{
    // Positions run from 1 to the length; any position outside that, or an empty text, gives the
    // default character.
    const QString t = u"aźc"_qs;
    EXPECT_EQ(znak_lub(t, 1, u'x'), u'a');
    EXPECT_EQ(znak_lub(t, 2, u'x'), u'ź');
    EXPECT_EQ(znak_lub(t, 3, u'x'), u'c');
    EXPECT_EQ(znak_lub(t, 4, u'x'), u'x');
    EXPECT_EQ(znak_lub(t, 0, u'x'), u'x');
    EXPECT_EQ(znak_lub(t, -3, u'x'), u'x');
    EXPECT_EQ(znak_lub(QString(), 1, u'N'), u'N');
}

TEST(Odmiana, PolishCountForms)
{
    const struct {
        int n;
        const char* forma;
    } przypadki[] = {{1, "rok"},   {2, "lata"},  {5, "lat"},   {12, "lat"},  {14, "lat"},
                     {21, "lat"},  {22, "lata"}, {25, "lat"},  {101, "lat"}, {0, "lat"},
                     {11, "lat"},  {19, "lat"},  {34, "lata"}, {-1, "rok"},  {-2, "lata"},
                     {-12, "lat"}, {-22, "lata"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.n);
        EXPECT_EQ(odmiana(p.n, u"rok"_qs, u"lata"_qs, u"lat"_qs), QString::fromUtf8(p.forma));
    }
    // INT_MIN has no positive counterpart in int; the test expects the third form for it rather
    // than an overflow.
    EXPECT_EQ(odmiana(std::numeric_limits<int>::min(), u"1"_qs, u"2"_qs, u"5"_qs), u"5"_qs);
}

TEST(PolaczTeksty, SeparatorOnlyBetweenTwoTexts)
{
    // The separator appears only when both sides are non-empty; an empty side gives the other side
    // alone.
    EXPECT_EQ(polacz_teksty(u"Jan"_qs, u", "_qs, u"Kowalski"_qs), u"Jan, Kowalski"_qs);
    EXPECT_EQ(polacz_teksty(QString(), u", "_qs, u"Kowalski"_qs), u"Kowalski"_qs);
    EXPECT_EQ(polacz_teksty(u"Jan"_qs, u", "_qs, QString()), u"Jan"_qs);
    EXPECT_EQ(polacz_teksty(QString(), u", "_qs, QString()), QString());
}

TEST(PlecZPesel, TenthDigitDecides)
{
    const struct {
        const char* pesel;
        char plec;
    } przypadki[] = {
        {"85010112345", 'K'},     {"  85010112345 ", 'K'}, {"85010112335", 'M'},
        {"85010112305", 'K'},     {"85010112395", 'M'},    {"8501011234", 'N'},
        {"850101123456", 'N'},    {"850101123a5", 'N'},    {"", 'N'},
        {"           ", 'N'},     {"850101123 5", 'N'},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pesel);
        EXPECT_EQ(plec_z_pesel(QString::fromUtf8(p.pesel)), QChar(p.plec));
    }
}

// --- periods and ages --------------------------------------------------------

TEST(OkresSlownie, Periods)
{
    const struct {
        QDate od, do_;
        const char* tekst;
    } przypadki[] = {
        {{2025, 1, 31}, {2025, 3, 1}, "1 miesiąc 1 dzień"},
        {{2024, 12, 15}, {2025, 1, 10}, "26 dni"},
        {{2025, 3, 20}, {2025, 5, 5}, "1 miesiąc 15 dni"},     // borrows April's 30 days
        {{2024, 1, 31}, {2024, 3, 1}, "1 miesiąc 1 dzień"},    // leap February
        {{2023, 1, 10}, {2025, 4, 13}, "2 lata 3 miesiące 3 dni"},
        {{2020, 5, 10}, {2025, 5, 10}, "5 lat "},
        {{2024, 5, 10}, {2025, 5, 10}, "1 rok "},
        {{2024, 5, 10}, {2024, 10, 10}, "5 miesięcy "},
        {{2025, 5, 10}, {2025, 5, 12}, "2 dni"},
        {{2003, 2, 28}, {2025, 2, 28}, "22 lata "},
        {{2025, 5, 10}, {2025, 5, 10}, ""},
        {{2025, 5, 11}, {2025, 5, 10}, ""},
        {QDate(), {2025, 5, 10}, ""},
        {{2025, 5, 10}, QDate(), ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.od.toString(Qt::ISODate).toStdString() + " .. "
                     + p.do_.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(okres_slownie(p.od, p.do_), QString::fromUtf8(p.tekst));
    }
}

TEST(OkresDoDzisSlownie, EndsWithFullStop)
{
    const QDate dzis(2025, 6, 1);
    // The full stop is appended to okres_slownie's text as it is, so it follows the trailing blank
    // after years and stands alone for an empty period.
    EXPECT_EQ(okres_do_dzis_slownie({2024, 6, 1}, dzis), u"1 rok ."_qs);
    EXPECT_EQ(okres_do_dzis_slownie({2025, 5, 30}, dzis), u"2 dni."_qs);
    EXPECT_EQ(okres_do_dzis_slownie(dzis, dzis), u"."_qs);
    EXPECT_EQ(okres_do_dzis_slownie({2025, 6, 2}, dzis), u"."_qs);
    // Without a day given, today is used.
    EXPECT_EQ(okres_do_dzis_slownie(QDate::currentDate().addDays(-1)), u"1 dzień."_qs);
}

TEST(Wiek, WholeYearsWithinRange)
{
    const struct {
        QDate urodzony, dzien;
        int lat;
    } przypadki[] = {
        {{2000, 6, 1}, {2025, 6, 1}, 25},
        {{2000, 6, 2}, {2025, 6, 1}, 24},   // birthday tomorrow
        {{2000, 6, 15}, {2025, 6, 14}, 24}, // same month, earlier day
        {{2000, 7, 1}, {2025, 6, 30}, 24},  // earlier month
        {{2000, 2, 29}, {2025, 2, 28}, 24},
        {{2000, 2, 29}, {2025, 3, 1}, 25},
        {{2025, 6, 1}, {2025, 6, 1}, 0},
        {{1916, 1, 1}, {2025, 12, 31}, 109},
        {{1915, 12, 31}, {2025, 12, 31}, -1}, // 110
        {{1900, 3, 3}, {2025, 6, 1}, -1},
        {{2025, 6, 2}, {2025, 6, 1}, -1},     // not born yet
        {QDate(), {2025, 6, 1}, -1},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.urodzony.toString(Qt::ISODate).toStdString() + " on "
                     + p.dzien.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(wiek(p.urodzony, p.dzien), p.lat);
    }
}

TEST(WiekSlownie, NumberAndNoun)
{
    const QDate dzien(2025, 6, 1);
    // The number followed by its count form; empty when wiek gives -1, as for the birth year 1900.
    EXPECT_EQ(wiek_slownie({2003, 5, 1}, dzien), u"22 lata"_qs);
    EXPECT_EQ(wiek_slownie({2024, 5, 1}, dzien), u"1 rok"_qs);
    EXPECT_EQ(wiek_slownie({2025, 5, 1}, dzien), u"0 lat"_qs);
    EXPECT_EQ(wiek_slownie({2013, 5, 1}, dzien), u"12 lat"_qs);
    EXPECT_EQ(wiek_slownie({1900, 5, 1}, dzien), QString());
}

// --- IN conditions ---------------------------------------------------------

QString lista_liczb(int od, int do_)
{
    QStringList s;
    for (int i = od; i <= do_; ++i)
        s << QString::number(i);
    return s.join(u',');
}

QList<int> liczby(int ile)
{
    QList<int> w;
    for (int i = 1; i <= ile; ++i)
        w << i;
    return w;
}

TEST(WarunekIn, IntegerListsOf251)
{
    // An empty list gives "1=0", a condition no row meets; values go in groups of at most 251
    // joined by "or", e.g. 600 values give groups of 251, 251 and 98.
    EXPECT_EQ(warunek_in(u"ID"_qs, QList<int>()), u"1=0"_qs);
    EXPECT_EQ(warunek_in(u"ID"_qs, {7}), u"(ID in (7))"_qs);
    EXPECT_EQ(warunek_in(u"k.ID"_qs, {3, -1, 20}), u"(k.ID in (3,-1,20))"_qs);
    EXPECT_EQ(warunek_in(u"ID"_qs, liczby(251)), u"(ID in ("_qs + lista_liczb(1, 251) + u"))"_qs);
    EXPECT_EQ(warunek_in(u"ID"_qs, liczby(252)),
              u"(ID in ("_qs + lista_liczb(1, 251) + u") or ID in (252))"_qs);
    EXPECT_EQ(warunek_in(u"ID"_qs, liczby(600)),
              u"(ID in ("_qs + lista_liczb(1, 251) + u") or ID in ("_qs + lista_liczb(252, 502)
                  + u") or ID in ("_qs + lista_liczb(503, 600) + u"))"_qs);
}

TEST(WarunekIn, TextForm)
{
    const struct {
        QStringList wartosci;
        bool wzorce, apostrofy;
        const char* wynik;
    } przypadki[] = {
        {{}, true, true, "1=0"},
        {{u" "_qs, QString()}, true, true, "1=0"},
        {{QString(), u"a"_qs, u"  "_qs, u"b"_qs}, false, false, "(N in (a,b))"},
        {{u"O'Brien"_qs, u"x"_qs}, false, true, "(N in ('O''Brien','x'))"},
        {{u"O'Brien"_qs}, false, false, "(N in (O'Brien))"},
        {{u"A%"_qs, u"b"_qs}, true, true, "(N in ('b') or N like 'A%')"},
        {{u"A%"_qs, u"b"_qs}, true, false, "(N in (b) or N like 'A%')"},
        {{u"A%"_qs, u"B'%"_qs}, true, false, "(N like 'A%' or N like 'B''%')"},
        {{u"A%"_qs, u"b"_qs}, false, true, "(N in ('A%','b'))"},
        {{u"ą%"_qs, u"Żółw"_qs}, true, true, "(N in ('Żółw') or N like 'ą%')"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosci.join(u'|').toStdString());
        QString wynik = u"stale"_qs;
        warunek_in(u"N"_qs, p.wartosci, wynik, p.wzorce, p.apostrofy);
        EXPECT_EQ(wynik, QString::fromUtf8(p.wynik));
    }
}

TEST(WarunekIn, PatternsDoNotCountTowardsAList)
{
    QStringList w;
    // Five patterns mixed among 251 numbers still leave one in list of all 251, so patterns do not
    // count towards the 251 limit; the like clauses follow in the order the patterns came.
    for (int i = 1; i <= 251; ++i) {
        w << QString::number(i);
        if (i % 50 == 0)
            w << u"p%"_qs;
    }
    QString wynik;
    warunek_in(u"N"_qs, w, wynik, true, false);
    EXPECT_EQ(wynik, u"(N in ("_qs + lista_liczb(1, 251) + u")"_qs
                         + QString(u" or N like 'p%'"_qs).repeated(5) + u")"_qs);
}

// --- combo boxes and printers ------------------------------------------------

TEST(ObiektWybranego, SelectedItemsIntegerOrDefault)
{
    // nullptr, an empty box and no current item all give the default; an item added without data
    // gives 0 instead of the default.
    EXPECT_EQ(obiekt_wybranego(nullptr, 42), 42);
    QComboBox lista;
    EXPECT_EQ(obiekt_wybranego(&lista, 42), 42);
    lista.addItem(u"a"_qs, 7);
    lista.addItem(u"b"_qs, 9);
    lista.addItem(u"c"_qs);
    lista.setCurrentIndex(1);
    EXPECT_EQ(obiekt_wybranego(&lista, 42), 9);
    lista.setCurrentIndex(2);
    EXPECT_EQ(obiekt_wybranego(&lista, 42), 0); // an item without an object
    lista.setCurrentIndex(-1);
    EXPECT_EQ(obiekt_wybranego(&lista, 42), 42);
}

TEST(IndeksDrukarki, IgnoresCase)
{
    // Whole names compare ignoring case; a prefix or an empty name is not found, and an empty list
    // finds nothing.
    const QStringList drukarki = {u"HP_LaserJet"_qs, u"Zebra-GK420"_qs};
    EXPECT_EQ(indeks_drukarki(u"zebra-gk420"_qs, &drukarki), 1);
    EXPECT_EQ(indeks_drukarki(u"HP_LaserJet"_qs, &drukarki), 0);
    EXPECT_EQ(indeks_drukarki(u"HP"_qs, &drukarki), -1);
    EXPECT_EQ(indeks_drukarki(QString(), &drukarki), -1);
    const QStringList zadnej;
    EXPECT_EQ(indeks_drukarki(u"HP_LaserJet"_qs, &zadnej), -1);
}

class Drukarki : public ::testing::Test {
protected:
    // Each test gets a fresh settings file inside its own temporary folder, which is removed with
    // the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(katalog.isValid());
        magazyn = std::make_unique<platform::SettingsStore>(katalog.filePath(u"registry.json"_qs));
    }

    // The key path ends with a backslash; the save test shows that the same path without it
    // reaches the same entry.
    static inline const QString klucz = u"Software\\LUMERA\\lumera.kiosk\\"_qs;
    // Role that becomes the last part of the key path after "Drukarka\".
    static inline const QString rola = u"ValmorentaKIOSKPotwierdzenia"_qs;
    const QStringList drukarki = {u"HP_LaserJet"_qs, u"Zebra-GK420"_qs, u"PDF"_qs};
    QTemporaryDir katalog;
    std::unique_ptr<platform::SettingsStore> magazyn;
    QComboBox lista;
};

TEST_F(Drukarki, SavedPrinterIsSelectedIgnoringCase)
{
    // The saved name is in lower case, and the box starts with an unrelated item; after loading,
    // the box holds exactly the three printers and the saved one is current, matched ignoring
    // case.
    magazyn->writeString(klucz + u"Drukarka\\"_qs + rola, u"NazwaDrukarki"_qs, u"zebra-gk420"_qs);
    lista.addItem(u"stara pozycja"_qs);
    wczytaj_drukarki(&lista, rola, klucz, &drukarki, magazyn.get());
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.itemText(0), u"HP_LaserJet"_qs);
    EXPECT_EQ(lista.itemText(2), u"PDF"_qs);
    EXPECT_EQ(lista.currentIndex(), 1);
}

TEST_F(Drukarki, MissingOrUnknownPrinterSelectsTheFirst)
{
    // With no saved entry or an unknown saved name, the first printer is current; with no printers
    // the box ends empty with no current item, and a null box must simply return.
    wczytaj_drukarki(&lista, rola, klucz, &drukarki, magazyn.get());
    EXPECT_EQ(lista.currentIndex(), 0);
    magazyn->writeString(klucz + u"Drukarka\\"_qs + rola, u"NazwaDrukarki"_qs, u"Usunięta"_qs);
    wczytaj_drukarki(&lista, rola, klucz, &drukarki, magazyn.get());
    EXPECT_EQ(lista.currentIndex(), 0);
    const QStringList zadnej;
    wczytaj_drukarki(&lista, rola, klucz, &zadnej, magazyn.get());
    EXPECT_EQ(lista.count(), 0);
    EXPECT_EQ(lista.currentIndex(), -1);
    wczytaj_drukarki(nullptr, rola, klucz, &drukarki, magazyn.get());
}

TEST_F(Drukarki, SaveWritesTheRolesSubkeyAndReadsBack)
{
    wczytaj_drukarki(&lista, rola, klucz, &drukarki, magazyn.get());
    // The current item's text is what gets saved, under the role's own subkey.
    lista.setCurrentIndex(2);
    ASSERT_TRUE(zapisz_drukarke(&lista, rola, klucz, magazyn.get()));
    EXPECT_EQ(magazyn->readString(
                  u"Software\\LUMERA\\lumera.kiosk\\Drukarka\\ValmorentaKIOSKPotwierdzenia"_qs,
                  u"NazwaDrukarki"_qs),
              u"PDF"_qs);
    // Another role is kept apart; a key without the closing "\" is the same key.
    EXPECT_TRUE(magazyn->readString(klucz + u"Drukarka\\Inna"_qs, u"NazwaDrukarki"_qs).isEmpty());
    QComboBox druga;
    wczytaj_drukarki(&druga, rola, u"Software\\LUMERA\\lumera.kiosk"_qs, &drukarki, magazyn.get());
    EXPECT_EQ(druga.currentText(), u"PDF"_qs);
}

TEST_F(Drukarki, WriteFailureReachesTheCaller)
{
    QFile plik(katalog.filePath(u"plik"_qs));
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.close();
    // The store's folder is a plain file, so nothing can be written there.
    platform::SettingsStore zepsuty(katalog.filePath(u"plik/registry.json"_qs));
    lista.addItem(u"PDF"_qs);
    EXPECT_FALSE(zapisz_drukarke(&lista, rola, klucz, &zepsuty));
    // A null box is also reported as a failed save.
    EXPECT_FALSE(zapisz_drukarke(nullptr, rola, klucz, magazyn.get()));
}

// --- station -----------------------------------------------------------------

TEST(AdresMac, SixUpperCaseHexPairsOrEmpty)
{
    // A machine without a usable network card may give empty text, which the test accepts;
    // otherwise the address must be six upper-case hex pairs joined by hyphens.
    const QString adres = adres_mac();
    if (adres.isEmpty())
        return;
    EXPECT_TRUE(QRegularExpression(u"^([0-9A-F]{2}-){5}[0-9A-F]{2}$"_qs).match(adres).hasMatch())
        << adres.toStdString();
}

} // namespace
