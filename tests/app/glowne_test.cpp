/*
 * Tests the main kiosk form. They cover what FormCreate reads from a JSON-backed settings store
 * and the application-data folder, the one-time moves of the older folder and key layout, and the
 * logging of a failing preparation step while the rest still runs. They also cover closing and
 * power-off, and the question box behind pytaj. The fixture gives each test a temporary folder,
 * points KIOSK_APPDATA inside it, opens a store on a file there and clears the global station id.
 * Tests write values with ustaw, replace hooks such as otworz_czytnik or wczytaj_konfig_obrazow
 * with recording lambdas, call FormCreate, then inspect ustawienia, the buttons, the files and the
 * store.
 */
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "screens/pytaj.h"
#include "support/envguard.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Key holding the kiosk's own values; ustaw writes here or under its subkeys, and the table-driven
// test deletes it to start each case empty.
const QString K = QStringLiteral("Software\\LUMERA\\lumera.kiosk");

// Gives an empty string when the file cannot be opened, so a log that does not exist yet counts as
// length 0 in nowe_wpisy_logu.
QString czytajPlik(const QString& sciezka)
{
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Creates the parent folders first, and reports success only when every byte of the content was
// written.
bool zapiszPlik(const QString& sciezka, const QByteArray& tresc)
{
    QDir().mkpath(QFileInfo(sciezka).path());
    QFile f(sciezka);
    return f.open(QIODevice::WriteOnly) && f.write(tresc) == tresc.size();
}

// A main form on a settings file and application-data folder of its own.
class GlowneTest : public ::testing::Test {
protected:
    // Order matters: KIOSK_APPDATA is set before the form exists so its data folder lands in the
    // temporary folder, and the station id is cleared because it is global and FormCreate keeps an
    // id that is already set.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Tests close and hide the form; without this the application could quit when its last
        // window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        appdata = std::make_unique<EnvGuard>("KIOSK_APPDATA", QFile::encodeName(dane()));
        magazyn = std::make_unique<platform::SettingsStore>(dir.path() + QStringLiteral("/registry.json"));
        ustaw_id_stacji_lokalnej(QString());
        okno = nowe_okno();
    }
    // Clears the global station id and the question-box replacement so neither leaks into the next
    // test.
    void TearDown() override
    {
        okno.reset();
        ustaw_id_stacji_lokalnej(QString());
        ustaw_zastepstwo_pytaj({});
    }

    // Fixes the adapter address so the derived station id is predictable; the log tests expect
    // exactly this value.
    std::unique_ptr<TValmorentaKiosk_lumera> nowe_okno()
    {
        auto o = std::make_unique<TValmorentaKiosk_lumera>();
        o->adres_karty = [] { return QStringLiteral("00-1A-2B-3C-4D-5E"); };
        return o;
    }
    QString dane() const { return dir.path() + QStringLiteral("/appdata"); }
    // An empty subkey writes to K itself, while "Program" writes to K\Program; the ASSERT only
    // leaves this helper, not the calling test.
    void ustaw(const QString& nazwa, const QString& wartosc, const QString& podklucz = {})
    {
        ASSERT_TRUE(magazyn->writeString(podklucz.isEmpty() ? K : K + QLatin1Char('\\') + podklucz, nazwa, wartosc));
    }

    // Members are destroyed in reverse order, so the form and store go before the environment is
    // restored and the folder removed.
    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> appdata;
    std::unique_ptr<platform::SettingsStore> magazyn;
    std::unique_ptr<TValmorentaKiosk_lumera> okno;
};

// ---- settings read at start ----

TEST_F(GlowneTest, CleanStoreGivesTheDefaults)
{
    bool czytnik = false;
    // The hook only records the call; with no port stored, the reader must not be opened.
    okno->otworz_czytnik = [&](const QString&, int) { czytnik = true; };
    okno->FormCreate(*magazyn);

    EXPECT_EQ(okno->ustawienia.tryb, TrybStacji::zabiegi);
    EXPECT_EQ(okno->ustawienia.brama, QLatin1Char('1'));
    EXPECT_EQ(okno->ustawienia.pracownik_timeout, 30);
    EXPECT_EQ(okno->ustawienia.kuracjusz_timeout, 60);
    EXPECT_EQ(okno->ustawienia.rcp_zegar, -1);
    EXPECT_EQ(okno->ustawienia.rcp_minut, 2);
    EXPECT_FALSE(okno->ustawienia.klw);
    EXPECT_FALSE(okno->ustawienia.mpz);
    EXPECT_FALSE(okno->ustawienia.sprawdzaj_czas);
    EXPECT_EQ(okno->ustawienia.czas_przed, 0);
    EXPECT_EQ(okno->ustawienia.czas_po, 0);
    EXPECT_TRUE(okno->ustawienia.przyciski_statusu);
    EXPECT_TRUE(okno->ustawienia.port_czytnika.isEmpty());
    EXPECT_FALSE(czytnik);
    EXPECT_TRUE(okno->ustawienia.drukarka_potwierdzen.isEmpty());
    // All three buttons stay hidden because every flag that shows them defaults to off.
    EXPECT_TRUE(okno->Zamknij->isHidden());
    EXPECT_TRUE(okno->Ukryj->isHidden());
    EXPECT_TRUE(okno->Klaw->isHidden());

    EXPECT_EQ(okno->wejscia.id_pracownika, -1);
    EXPECT_TRUE(okno->wejscia.nazwisko_pracownika.isEmpty());
    // The card edit sits above the top edge of the form (bottom below 0), so it is off screen.
    EXPECT_LT(okno->Edit1->geometry().bottom(), 0);
    EXPECT_TRUE(okno->sc.endsWith(QLatin1Char('/')));
    EXPECT_EQ(okno->wersja->text(), QStringLiteral("2.0.6"));
    EXPECT_EQ(okno->windowTitle(), QStringLiteral("ValmorentaKiosk"));
    EXPECT_EQ(ValmorentaKiosk_lumera, okno.get());
}

// One stored value: subkey (empty means K itself), value name and text.
struct Wartosc {
    QString podklucz;
    QString nazwa;
    QString tekst;
};
// A table-driven case: its trace label, the values to store, and a check run on the settings read.
struct PrzypadekUstawien {
    const char* opis;
    std::vector<Wartosc> wartosci;
    std::function<void(const UstawieniaStacji&)> sprawdz;
};

TEST_F(GlowneTest, StoredValuesBecomeTheSettingsValue)
{
    // Stored text differs from a missing value: an empty mode gives nieznany, not zabiegi, and an
    // empty gate gives 'N', not '1'. "Wx" gives brama, so the later letter is ignored. Text that
    // is not a number leaves a time-out at its default, and " 120 " is trimmed to 120. "2" reads
    // as true and "tak" as false. A blank port leaves the speed at 9600 even with 19200 stored.
    const std::vector<PrzypadekUstawien> przypadki = {
        {"empty mode", {{{}, "TrybPracy", ""}}, [](auto& o) { EXPECT_EQ(o.tryb, TrybStacji::nieznany); }},
        {"mode letter", {{{}, "TrybPracy", "Wx"}}, [](auto& o) { EXPECT_EQ(o.tryb, TrybStacji::brama); }},
        {"letter of no mode", {{{}, "TrybPracy", "X"}}, [](auto& o) { EXPECT_EQ(o.tryb, TrybStacji::nieznany); }},
        {"empty gate", {{{}, "Brama", ""}}, [](auto& o) { EXPECT_EQ(o.brama, QLatin1Char('N')); }},
        {"gate", {{{}, "Brama", "3"}}, [](auto& o) { EXPECT_EQ(o.brama, QLatin1Char('3')); }},
        {"patient time-out not a number", {{{}, "KuracjuszTimeOut", "abc"}},
         [](auto& o) { EXPECT_EQ(o.kuracjusz_timeout, 60); }},
        {"time-outs", {{{}, "KuracjuszTimeOut", "45"}, {{}, "PracownikTimeOut", " 120 "}},
         [](auto& o) {
             EXPECT_EQ(o.kuracjusz_timeout, 45);
             EXPECT_EQ(o.pracownik_timeout, 120);
         }},
        {"Boolean 2", {{{}, "SprawdzanieCzasuWykoniania", "2"}}, [](auto& o) { EXPECT_TRUE(o.sprawdzaj_czas); }},
        {"Boolean not a number", {{{}, "SprawdzanieCzasuWykoniania", "tak"}},
         [](auto& o) { EXPECT_FALSE(o.sprawdzaj_czas); }},
        {"status buttons blocked", {{{}, "BlokowaniePrzyciskowStatusu", "1"}},
         [](auto& o) { EXPECT_FALSE(o.przyciski_statusu); }},
        {"clock and time window",
         {{{}, "ZegarRCP", "4"}, {{}, "MinutDoUsunieciaRCP", "0"}, {{}, "CzasWykonianiaPrzed", "15"},
          {{}, "CzasWykonianiaPo", "20"}},
         [](auto& o) {
             EXPECT_EQ(o.rcp_zegar, 4);
             EXPECT_EQ(o.rcp_minut, 0);
             EXPECT_EQ(o.czas_przed, 15);
             EXPECT_EQ(o.czas_po, 20);
         }},
        {"serial reader", {{"Program", "PortSzeregowyCzytnikaRFID", " /dev/ttyS1 "}, {"Program", "PredkoscPortuCzytnikaRFID", "19200"}},
         [](auto& o) {
             EXPECT_EQ(o.port_czytnika, QStringLiteral("/dev/ttyS1"));
             EXPECT_EQ(o.predkosc_czytnika, 19200);
         }},
        {"speed without a port", {{"Program", "PortSzeregowyCzytnikaRFID", "  "}, {"Program", "PredkoscPortuCzytnikaRFID", "19200"}},
         [](auto& o) {
             EXPECT_TRUE(o.port_czytnika.isEmpty());
             EXPECT_EQ(o.predkosc_czytnika, 9600);
         }},
        {"confirmation printer", {{"Drukarka\\ValmorentaKIOSKPotwierdzenia", "NazwaDrukarki", "Bonownik Łódź"}},
         [](auto& o) { EXPECT_EQ(o.drukarka_potwierdzen, QStringLiteral("Bonownik Łódź")); }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // deleteKey may report failure when K is already gone, so either outcome is accepted.
        ASSERT_TRUE(magazyn->deleteKey(K) || !magazyn->keyExists(K));
        for (const auto& w : p.wartosci)
            ustaw(w.nazwa, w.tekst, w.podklucz);
        // A fresh form per case, because reading into a used form keeps fields for values that are
        // missing, as the time-window test shows.
        auto o = nowe_okno();
        o->FormCreate(*magazyn);
        p.sprawdz(o->ustawienia);
    }
}

// Each call is recorded as "port@speed", so a second call or an untrimmed port would fail the
// comparison.
TEST_F(GlowneTest, SerialReaderIsOpenedWithTheStoredPortAndSpeed)
{
    ustaw(QStringLiteral("PortSzeregowyCzytnikaRFID"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("Program"));
    ustaw(QStringLiteral("PredkoscPortuCzytnikaRFID"), QStringLiteral("19200"), QStringLiteral("Program"));
    QStringList wywolania;
    okno->otworz_czytnik = [&](const QString& port, int predkosc) {
        wywolania << port + QLatin1Char('@') + QString::number(predkosc);
    };
    okno->FormCreate(*magazyn);
    EXPECT_EQ(wywolania, QStringList{QStringLiteral("/dev/ttyUSB0@19200")});
}

TEST_F(GlowneTest, TimeWindowKeepsTheFieldWhenNothingIsStored)
{
    // The settings dialog relies on this: a missing value leaves what it set.
    okno->ustawienia.czas_przed = 7;
    okno->ustawienia.czas_po = 9;
    // Runs only the reading step, on an empty store.
    okno->wczytaj_ustawienia(*magazyn);
    EXPECT_EQ(okno->ustawienia.czas_przed, 7);
    EXPECT_EQ(okno->ustawienia.czas_po, 9);
}

// The rows show the rules: Zamknij appears when either the minimise or the power-off flag is "1",
// Ukryj only with the minimise flag, and Klaw only with the on-screen keyboard flag.
TEST_F(GlowneTest, ButtonVisibilityFollowsTheSettings)
{
    struct Przypadek {
        const char* mpz;
        const char* wylacz;
        const char* klw;
        bool zamknij, ukryj, klaw;
    };
    const Przypadek przypadki[] = {
        {"0", "0", "0", false, false, false},
        {"1", "0", "0", true, true, false},
        {"0", "1", "0", true, false, false},
        {"1", "1", "1", true, true, true},
        {"0", "0", "1", false, false, true},
    };
    // Each row writes all three values, so nothing from the previous row is left behind.
    for (const auto& p : przypadki) {
        // The label joins the three flags, e.g. "110" for the fourth row.
        SCOPED_TRACE(std::string(p.mpz) + p.wylacz + p.klw);
        ustaw(QStringLiteral("MinimalizujPoZablokowaniu"), QLatin1String(p.mpz));
        ustaw(QStringLiteral("WylaczKomputer"), QLatin1String(p.wylacz));
        ustaw(QStringLiteral("KlawiaturaEkranowa"), QLatin1String(p.klw));
        auto o = nowe_okno();
        o->FormCreate(*magazyn);
        EXPECT_EQ(!o->Zamknij->isHidden(), p.zamknij);
        EXPECT_EQ(!o->Ukryj->isHidden(), p.ukryj);
        EXPECT_EQ(!o->Klaw->isHidden(), p.klaw);
    }
}

// ---- station identifier ----

TEST_F(GlowneTest, StationIdComesFromTheAdapterElseFromTheRegistry)
{
    // wczesniej is the id set before the start, adres the adapter callback's value, rejestr the
    // ID_STACJI value under the Program key, and oczekiwany the resulting id.
    struct Przypadek {
        const char* opis;
        QString wczesniej, adres, rejestr, oczekiwany;
    };
    // A trimmed adapter address wins over the stored value. Without an address the stored value is
    // trimmed and used. With neither the id stays empty, and an id already set is kept.
    const Przypadek przypadki[] = {
        {"adapter", {}, QStringLiteral(" 00-1A-2B-3C-4D-5E "), QStringLiteral("STACJA-7"), QStringLiteral("00-1A-2B-3C-4D-5E")},
        {"all-zero adapter is an address", {}, QStringLiteral("00-00-00-00-00-00"), QStringLiteral("STACJA-7"),
         QStringLiteral("00-00-00-00-00-00")},
        {"no adapter", {}, QString(), QStringLiteral("  STACJA-7 "), QStringLiteral("STACJA-7")},
        {"neither", {}, QString(), QString(), QString()},
        {"already set", QStringLiteral("USTAWIONY"), QStringLiteral("00-1A-2B-3C-4D-5E"), QString(), QStringLiteral("USTAWIONY")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        ustaw_id_stacji_lokalnej(p.wczesniej);
        // Written every case, including empty, so an earlier case's value does not carry over.
        ASSERT_TRUE(magazyn->writeString(QStringLiteral("Software\\LUMERA\\Program"), QStringLiteral("ID_STACJI"), p.rejestr));
        auto o = nowe_okno();
        const QString adres = p.adres;
        o->adres_karty = [adres] { return adres; };
        o->FormCreate(*magazyn);
        EXPECT_EQ(id_stacji_lokalnej(), p.oczekiwany);
    }
}

// ---- one-time moves of the older layout ----

TEST_F(GlowneTest, OldFolderMovesOnceAndItsConfigurationIsLoaded)
{
    // The old layout kept its files under ValmorentaKiosk/Konfig; this file also has extra leading
    // bytes, CRLF line endings and an unrelated key before the two that matter.
    const QString stary = dane() + QStringLiteral("/lumera_pl/ValmorentaKiosk/Konfig");
    ASSERT_TRUE(zapiszPlik(stary + QStringLiteral("/konfig.cfg"),
                           "\xEF\xBB\xBFinny=1\r\nfolder=zima\r\nnazwaKonfig=Plan Łąka\r\n"));
    ASSERT_TRUE(zapiszPlik(stary + QStringLiteral("/zima/a.jpg"), "jpg"));

    QStringList wczytane;
    // Records the folder and the name passed to the image-plan loader, in that order.
    okno->wczytaj_konfig_obrazow = [&](const QString& f, const QString& n) { wczytane << f << n; };
    okno->FormCreate(*magazyn);

    // The old Konfig folder ends up as reklama under the new layout, with its contents. Neither
    // the old tree nor an intermediate lumera.kiosk/Konfig is left.
    const QString reklama = dane() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama");
    EXPECT_EQ(okno->folder_konfiguracji(), reklama);
    EXPECT_TRUE(QFile::exists(reklama + QStringLiteral("/zima/a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(dane() + QStringLiteral("/lumera_pl/ValmorentaKiosk")));
    EXPECT_FALSE(QFileInfo::exists(dane() + QStringLiteral("/lumera_pl/lumera.kiosk/Konfig")));
    EXPECT_EQ(wczytane, (QStringList{QStringLiteral("zima"), QStringLiteral("Plan Łąka")}));

    // A second start finds the new layout and moves nothing.
    EXPECT_TRUE(migruj_folder_konfiguracji(dane()).isEmpty());
    // The second form reads the configuration from the moved folder and keeps its name.
    auto drugie = nowe_okno();
    drugie->FormCreate(*magazyn);
    EXPECT_TRUE(QFile::exists(reklama + QStringLiteral("/zima/a.jpg")));
    EXPECT_EQ(drugie->nazwaKonfig(), QStringLiteral("Plan Łąka"));
}

// A folder without a plan name does not call the loader, yet the folder is still remembered.
TEST_F(GlowneTest, ConfigurationNeedsBothValues)
{
    const QString reklama = dane() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama");
    ASSERT_TRUE(zapiszPlik(reklama + QStringLiteral("/konfig.cfg"), "folder=zima\nnazwaKonfig=\n"));
    bool wczytano = false;
    okno->wczytaj_konfig_obrazow = [&](const QString&, const QString&) { wczytano = true; };
    okno->FormCreate(*magazyn);
    EXPECT_FALSE(wczytano);
    EXPECT_EQ(okno->folderKonfig(), QStringLiteral("zima"));
}

// On an empty application-data folder the configuration folder is created.
TEST_F(GlowneTest, MissingConfigurationFolderIsCreated)
{
    okno->FormCreate(*magazyn);
    EXPECT_TRUE(QFileInfo(dane() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama")).isDir());
}

// The old tree is laid out here. The kiosk key moves to K with nesting kept (Inne), and Program
// moves to K\Program. Drukarka<role> keys move to K\Drukarka\<role>. Lower-case drukarkaMala is
// not copied.
TEST_F(GlowneTest, OldRegistryKeyMovesToTheNewLayout)
{
    const QString V = QStringLiteral("Software\\LUMERA\\Valmorenta");
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\ValmorentaKiosk"), QStringLiteral("TrybPracy"), QStringLiteral("W")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\ValmorentaKiosk\\Inne"), QStringLiteral("X"), QStringLiteral("1")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\Program"), QStringLiteral("PortSzeregowyCzytnikaRFID"), QStringLiteral("/dev/ttyS2")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\DrukarkaValmorentaKIOSKPotwierdzenia"), QStringLiteral("NazwaDrukarki"), QStringLiteral("HP A5")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\DrukarkaBony"), QStringLiteral("Inna"), QStringLiteral("x")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\drukarkaMala"), QStringLiteral("NazwaDrukarki"), QStringLiteral("nie")));

    okno->FormCreate(*magazyn);

    // The whole old tree is removed, including the key that was not copied.
    EXPECT_FALSE(magazyn->keyExists(V));
    EXPECT_EQ(magazyn->readString(K, QStringLiteral("TrybPracy")), QStringLiteral("W"));
    EXPECT_EQ(magazyn->readString(K + QStringLiteral("\\Inne"), QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(magazyn->readString(K + QStringLiteral("\\Drukarka\\ValmorentaKIOSKPotwierdzenia"), QStringLiteral("NazwaDrukarki")),
              QStringLiteral("HP A5"));
    // A role without a printer name moves as an empty name; other spellings stay behind.
    EXPECT_TRUE(magazyn->valueExists(K + QStringLiteral("\\Drukarka\\Bony"), QStringLiteral("NazwaDrukarki")));
    EXPECT_FALSE(magazyn->keyExists(K + QStringLiteral("\\Drukarka\\Mala")));
    // The settings are read after the move.
    EXPECT_EQ(okno->ustawienia.tryb, TrybStacji::brama);
    EXPECT_EQ(okno->ustawienia.port_czytnika, QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(okno->ustawienia.drukarka_potwierdzen, QStringLiteral("HP A5"));

    // A second start changes nothing.
    const QString przed = czytajPlik(magazyn->filePath());
    // A second move finds nothing to do and returns an empty result.
    EXPECT_TRUE(migruj_rejestr(*magazyn).isEmpty());
    nowe_okno()->FormCreate(*magazyn);
    EXPECT_EQ(czytajPlik(magazyn->filePath()), przed);
}

// When K already exists, nothing is copied and the old keys stay. The mode falls back to its
// default and the gate comes from K.
TEST_F(GlowneTest, BothRegistryKeysPresentCopyNothing)
{
    const QString V = QStringLiteral("Software\\LUMERA\\Valmorenta");
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\ValmorentaKiosk"), QStringLiteral("TrybPracy"), QStringLiteral("W")));
    ASSERT_TRUE(magazyn->writeString(V + QStringLiteral("\\DrukarkaX"), QStringLiteral("NazwaDrukarki"), QStringLiteral("HP")));
    ASSERT_TRUE(magazyn->writeString(K, QStringLiteral("Brama"), QStringLiteral("2")));

    okno->FormCreate(*magazyn);

    EXPECT_TRUE(magazyn->keyExists(V + QStringLiteral("\\ValmorentaKiosk")));
    EXPECT_FALSE(magazyn->valueExists(K, QStringLiteral("TrybPracy")));
    EXPECT_FALSE(magazyn->keyExists(K + QStringLiteral("\\Drukarka")));
    EXPECT_EQ(okno->ustawienia.tryb, TrybStacji::zabiegi);
    EXPECT_EQ(okno->ustawienia.brama, QLatin1Char('2'));
}

// ---- a failing preparation step does not stop the rest ----

class GlowneBledyTest : public GlowneTest {
protected:
    // Returns only the log text appended while f runs, by skipping the length the log had before.
    QString nowe_wpisy_logu(const std::function<void()>& f)
    {
        const qsizetype przed = czytajPlik(sciezka_logu()).size();
        f();
        return czytajPlik(sciezka_logu()).mid(przed);
    }
};

// KIOSK_APPDATA points below a regular file so no folder can be created there; this guard
// overrides the fixture's. Mode, buttons and station id must still be set after the logged
// failure.
TEST_F(GlowneBledyTest, UncreatableConfigurationFolderIsLoggedAndSettingsAreRead)
{
    const QString plik = dir.path() + QStringLiteral("/zwykly_plik");
    ASSERT_TRUE(zapiszPlik(plik, "x"));
    EnvGuard g("KIOSK_APPDATA", QFile::encodeName(plik + QStringLiteral("/appdata")));
    ustaw(QStringLiteral("TrybPracy"), QStringLiteral("S"));
    ustaw(QStringLiteral("MinimalizujPoZablokowaniu"), QStringLiteral("1"));

    const QString log = nowe_wpisy_logu([&] { okno->FormCreate(*magazyn); });

    EXPECT_TRUE(log.contains(QStringLiteral("Nie można utworzyć folderu konfiguracji: ") + plik)) << log.toStdString();
    EXPECT_EQ(okno->ustawienia.tryb, TrybStacji::stolowka);
    EXPECT_FALSE(okno->Ukryj->isHidden());
    EXPECT_EQ(id_stacji_lokalnej(), QStringLiteral("00-1A-2B-3C-4D-5E"));
}

// The loader's exception text reaches the log, and the gate is still read afterwards.
TEST_F(GlowneBledyTest, ThrowingConfigurationLoadIsLoggedAndSettingsAreRead)
{
    ASSERT_TRUE(zapiszPlik(dane() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama/konfig.cfg"), "folder=a\nnazwaKonfig=b\n"));
    okno->wczytaj_konfig_obrazow = [](const QString&, const QString&) { throw std::runtime_error("zepsuty plan"); };
    ustaw(QStringLiteral("Brama"), QStringLiteral("7"));

    const QString log = nowe_wpisy_logu([&] { okno->FormCreate(*magazyn); });

    EXPECT_TRUE(log.contains(QStringLiteral("zepsuty plan"))) << log.toStdString();
    EXPECT_EQ(okno->ustawienia.brama, QLatin1Char('7'));
}

TEST_F(GlowneBledyTest, BlockedFolderMoveIsLoggedAndTheRestRuns)
{
    // Both "Konfig" and "reklama" present: the move cannot happen.
    ASSERT_TRUE(QDir().mkpath(dane() + QStringLiteral("/lumera_pl/lumera.kiosk/Konfig")));
    ASSERT_TRUE(QDir().mkpath(dane() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama")));
    // A stored time-out proves the settings are still read after the failed move.
    ustaw(QStringLiteral("KuracjuszTimeOut"), QStringLiteral("33"));

    const QString log = nowe_wpisy_logu([&] { okno->FormCreate(*magazyn); });

    EXPECT_TRUE(log.contains(QStringLiteral("Błąd przenoszenia folderu konfiguracji"))) << log.toStdString();
    EXPECT_EQ(okno->ustawienia.kuracjusz_timeout, 33);
}

// An unterminated JSON file: the log names the file, and every setting keeps its default.
TEST_F(GlowneBledyTest, CorruptSettingsFileGivesDefaultsAndALogLine)
{
    const QString sciezka = dir.path() + QStringLiteral("/zepsuty.json");
    ASSERT_TRUE(zapiszPlik(sciezka, "{\"root\": [1, 2"));
    platform::SettingsStore zepsuty(sciezka);

    const QString log = nowe_wpisy_logu([&] { okno->FormCreate(zepsuty); });

    EXPECT_TRUE(log.contains(QStringLiteral("Błąd odczytu ustawień stacji ") + sciezka)) << log.toStdString();
    EXPECT_EQ(okno->ustawienia.tryb, TrybStacji::zabiegi);
    EXPECT_EQ(okno->ustawienia.kuracjusz_timeout, 60);
}

// ---- closing ----

class ZamykanieTest : public GlowneTest {
protected:
    // The base SetUp runs first so the form exists. Power-off runs a command that touches a marker
    // file, so power-off is seen as that file existing. Each question is recorded as
    // "text|number|tak or nie" and answered with odpowiedz. The form is then created with no
    // power-off setting and shown.
    void SetUp() override
    {
        GlowneTest::SetUp();
        znacznik = dir.path() + QStringLiteral("/wylaczono");
        // The marker path is in single quotes so a folder name with spaces stays one argument.
        wylacz = std::make_unique<EnvGuard>("KIOSK_POWEROFF_COMMAND",
                                            QFile::encodeName(QStringLiteral("touch '") + znacznik + QLatin1Char('\'')));
        ustaw_zastepstwo_pytaj([this](const QString& t, int r, bool tn) {
            pytania << QStringLiteral("%1|%2|%3").arg(t).arg(r).arg(tn ? QStringLiteral("tak") : QStringLiteral("nie"));
            return odpowiedz;
        });
        okno->FormCreate(*magazyn);
        okno->show();
    }
    bool wylaczono() const { return QFile::exists(znacznik); }

    QString znacznik;
    std::unique_ptr<EnvGuard> wylacz;
    QStringList pytania;
    bool odpowiedz = false;
};

// With power-off off, the close button hides the form without a question.
TEST_F(ZamykanieTest, CloseButtonWithoutPowerOffEndsTheProgram)
{
    okno->Image3Click();
    EXPECT_TRUE(okno->isHidden());
    EXPECT_TRUE(pytania.isEmpty());
    EXPECT_FALSE(wylaczono());
}

TEST_F(ZamykanieTest, CloseButtonAsksAndPowersOffOnYes)
{
    // Read afresh: the setting was saved after the start.
    ustaw(QStringLiteral("WylaczKomputer"), QStringLiteral("1"));
    // On a yes answer, one two-answer question is asked and the computer is powered off.
    odpowiedz = true;
    okno->Image3Click();
    EXPECT_EQ(pytania.join(QLatin1Char('\n')).toStdString(),
              "Czy chcesz zakończyć pracę z programem oraz zamknąć system?|25|tak");
    EXPECT_TRUE(wylaczono());
}

// On a no answer the form stays shown and nothing is powered off.
TEST_F(ZamykanieTest, CloseButtonAnsweredNoKeepsRunning)
{
    ustaw(QStringLiteral("WylaczKomputer"), QStringLiteral("1"));
    odpowiedz = false;
    okno->Image3Click();
    EXPECT_EQ(pytania.size(), 1);
    EXPECT_FALSE(okno->isHidden());
    EXPECT_FALSE(wylaczono());
}

TEST_F(ZamykanieTest, ClosingPowersOffUnlessClosedForAnUpdate)
{
    struct Przypadek {
        const char* wylacz_komputer;
        bool aktualizacja;
        bool wylaczono;
    };
    // Power-off on close needs WylaczKomputer "1" and no update restart; no row asks a question.
    const Przypadek przypadki[] = {{"1", false, true}, {"1", true, false}, {"0", false, false}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.wylacz_komputer) + (p.aktualizacja ? " update" : ""));
        // A marker left by the previous row would make this row's check pass wrongly.
        QFile::remove(znacznik);
        ustaw(QStringLiteral("WylaczKomputer"), QLatin1String(p.wylacz_komputer));
        auto o = nowe_okno();
        o->FormCreate(*magazyn);
        o->show();
        o->ustaw_restart_aktualizacji(p.aktualizacja);
        EXPECT_TRUE(o->close());
        EXPECT_TRUE(o->isHidden());
        EXPECT_EQ(wylaczono(), p.wylaczono);
    }
    EXPECT_TRUE(pytania.isEmpty());
}

// The hide button only minimises; it never powers off.
TEST_F(ZamykanieTest, HideButtonMinimises)
{
    okno->Image2Click();
    EXPECT_TRUE(okno->isMinimized());
    EXPECT_FALSE(wylaczono());
}

// ---- question box ----

// Runs `f` on the question box once it is shown modally.
void gdy_pytanie(std::function<void(Tpytanie*)> f)
{
    // pytaj blocks in the dialog's own event loop, so this timer polls every 10 ms until the
    // active modal widget is the question box. It stops and deletes itself before calling f, so f
    // runs once; the timer has no parent, so deleteLater is what frees it.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        if (auto* p = qobject_cast<Tpytanie*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            f(p);
        }
    });
    t->start();
}

void nacisnij(QWidget* w, int klawisz)
{
    // Sent straight to the widget and handled before sendEvent returns.
    QKeyEvent e(QEvent::KeyPress, klawisz, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(PytajTest, KeysAnswerAndEnterDoesNot)
{
    struct Przypadek {
        const char* opis;
        bool taknie;
        std::vector<int> klawisze;
        bool wynik;
    };
    // F10 answers yes and Esc answers no. Return and Enter never close the box, so in "Enter then
    // Esc" it is still shown after both keys and the answer is no. In OK-only mode Image3 is
    // hidden.
    const std::vector<Przypadek> przypadki = {
        {"F10", true, {Qt::Key_F10}, true},
        {"Esc", true, {Qt::Key_Escape}, false},
        {"Enter then Esc", true, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}, false},
        {"Enter then F10", true, {Qt::Key_Return, Qt::Key_F10}, true},
        {"OK only, Esc", false, {Qt::Key_Escape}, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        bool nie_widoczny = false;
        int otwarte_po_enter = 0;
        QString tekst;
        gdy_pytanie([&](Tpytanie* d) {
            nie_widoczny = !d->Image3->isHidden();
            tekst = d->tresc->text();
            for (int k : p.klawisze) {
                if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                    nacisnij(d, k);
                    if (d->isVisible())
                        ++otwarte_po_enter;
                } else {
                    nacisnij(d, k);
                }
            }
        });
        EXPECT_EQ(pytaj(QStringLiteral("Zamknąć?"), 25, p.taknie), p.wynik);
        EXPECT_EQ(nie_widoczny, p.taknie);
        EXPECT_EQ(tekst, QStringLiteral("Zamknąć?"));
        // The count of Return and Enter keys must equal the times the box was still shown after
        // one, e.g. 2 for "Enter then Esc".
        EXPECT_EQ(otwarte_po_enter, int(std::count(p.klawisze.begin(), p.klawisze.end(), int(Qt::Key_Return))
                                        + std::count(p.klawisze.begin(), p.klawisze.end(), int(Qt::Key_Enter))));
    }
}

TEST(PytajTest, WaitingTooLongAnswersNo)
{
    Tpytanie okno;
    // When the wait ends with no key pressed, exec is expected to return 2.
    okno.ustaw_czas_oczekiwania(50);
    EXPECT_EQ(okno.exec(), 2);
}

// pytaj must put back the card edit active before the question, even when answering cleared it.
TEST(PytajTest, ActiveCardEditIsRestored)
{
    TDM1 dm;
    DM1 = &dm;
    QLineEdit edit;
    dm.AktywnyEdit = &edit;
    ustaw_zastepstwo_pytaj([&](const QString&, int, bool) {
        dm.AktywnyEdit = nullptr;
        return true;
    });
    EXPECT_TRUE(pytaj(QStringLiteral("?"), 25));
    ustaw_zastepstwo_pytaj({});
    EXPECT_EQ(dm.AktywnyEdit.data(), &edit);
    // dm lives on this stack frame, so the global is cleared before it goes out of scope.
    DM1 = nullptr;
}

} // namespace
