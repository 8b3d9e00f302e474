/*
 * Tests the station settings dialog Tust end to end. Each case builds the dialog through otworz
 * with the main form's settings, drives its widgets with setters, clicks or raw key events, and
 * presses zatwierdz. It then checks three places: the per-user settings store, the database copy,
 * and forma->ustawienia. The fixture points XDG_CONFIG_HOME and KIOSK_PROGRAM_PATH into a
 * temporary folder, replaces the serial-port lister and the pytaj prompt, and deletes klucz_stacji
 * before and after each test. Rows go into the database through wykonaj and are read back through
 * zapytaj on a separate connection. Most tests loop over a table of cases, each row under
 * SCOPED_TRACE so a failure names its row.
 */
#include "app/glowne.h"
#include "controls/sHTMLComboBox.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/autostart.h"
#include "reader/czytnik_rfid.h"
#include "platform/settingsstore.h"
#include "remote/podpis.h"
#include "remote/urzadzenia_zewnetrzne.h"
#include "screens/pytaj.h"
#include "settings/trasy_ustawien.h"
#include "settings/ustawienia.h"
#include "support/envguard.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "support/urzadzenie_testowe.h"
#include "widgets/clicklabel.h"
#include "widgets/picturecheckbox.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set as the local station id in SetUp; the tests match it against KOMPUTERY_OPIS.MAC and
// DEF_ZEGAR_RCP.KOMPUTER, and RefusedClockBindingIsLogged finds it in the log line.
const QString kStacja = QStringLiteral("0A-1B-2C-3D-4E-5F");

// The dialog on a station with its main form and a database copy; the system lists one
// serial port, "ttyS0"; the autostart entry lives in a folder of the test.
class UstawieniaTest : public BazaTest {
protected:
    // The order matters. The base fixture runs first so kopia exists. The environment guards come
    // before the form is built, and the station key is deleted before any dialog reads it. The
    // guards themselves are released only when the fixture object is destroyed, after TearDown.
    void SetUp() override
    {
        BazaTest::SetUp();
        // The autostart entry written by AutostartEntry therefore lands under dir, not in the real
        // user configuration.
        xdg = std::make_unique<EnvGuard>("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        // AutostartEntry expects platform::autostartProgram() to return exactly this path after
        // ticking uruch.
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        // Deleting here means DefaultsAndBadValues sees an empty store, so every value it checks
        // comes from the dialog's defaults or from forma.
        rejestr().deleteKey(klucz_stacji);
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        // These two values are what an empty store shows in prac_timeout and kur_timeout. The 60
        // comes back again when KuracjuszTimeOut holds "abc".
        forma->ustawienia.pracownik_timeout = 30;
        forma->ustawienia.kuracjusz_timeout = 60;
        ustaw_id_stacji_lokalnej(kStacja);
        // With one system port, com_rfid holds the empty item at index 0 and "ttyS0" at index 1;
        // tests that pick index 1 expect "ttyS0" stored.
        Tust::porty_systemu = [] { return QStringList{QStringLiteral("ttyS0")}; };
        // Every prompt's text is appended to pytania and answered false, so no modal box waits for
        // a user and tests can compare the exact prompts shown.
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            pytania << t;
            return false;
        });
    }
    // Undoes SetUp in reverse. The hooks are cleared and the form destroyed before the base
    // fixture tears down the database copy.
    void TearDown() override
    {
        ustaw_zastepstwo_pytaj({});
        Tust::porty_systemu = {};
        forma.reset();
        rejestr().deleteKey(klucz_stacji);
        BazaTest::TearDown();
    }

    static platform::SettingsStore& rejestr() { return platform::SettingsStore::user(); }
    // Returns "<brak>" for an absent name, which lets tests tell "not written" from a written
    // empty string. CanteenValidation relies on the first;
    // SerialReaderIsReopenedWithTheNewSettings expects the second.
    static QString wartosc(const QString& nazwa, const QString& klucz = klucz_stacji)
    {
        return rejestr().readString(klucz, nazwa, QStringLiteral("<brak>"));
    }
    // Writes under klucz_stacji only; values in the "\\Program" and "\\Drukarka\\..." subkeys go
    // through rejestr() directly.
    void ustaw(const QString& nazwa, const QString& w) { rejestr().writeString(klucz_stacji, nazwa, w); }

    // The dialog edits forma->ustawienia through a pointer, hands saved settings back through
    // ZmienUstawienia, and reports through Komunikat, whose text ClockBinding reads from
    // forma->Tresc. Setting lista_drukarek to null before a call makes the dialog list the CUPS
    // server's printers. The dialog is destroyed when the returned pointer goes out of scope, so
    // tests use inner braces to close one dialog before reopening.
    std::unique_ptr<Tust> otworz()
    {
        // As the settings route hands it the main form's request.
        auto d = std::make_unique<Tust>();
        d->ustawienia = &forma->ustawienia;
        d->zmien_ustawienia = [this](const UstawieniaStacji& u) { forma->ZmienUstawienia(u); };
        d->komunikat = [this](const QString& t, const QColor& k) { forma->Komunikat(t, k); };
        d->drukarki = lista_drukarek;
        // Shown so that focus and isVisible checks reflect a live window.
        d->show();
        return d;
    }

    // Each call is one statement run against the copy at kopia->sciezka() through
    // testy::wykonaj_jako_inna_stacja.
    void wykonaj(const QString& sql) { testy::wykonaj_jako_inna_stacja(kopia->sciezka(), sql); }
    // Opens its own connection and read-committed transaction, so it sees what the dialog
    // committed. Returns the first column of each row joined by commas, or "" for no rows. For
    // example, ClockBinding compares it with "4", "1" or "".
    QString zapytaj(const QString& sql)
    {
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Dataset q(&t);
        q.setSql(sql);
        q.open();
        QStringList l;
        // The first column of the current record.
        for (q.first(); !q.eof(); q.next())
            l << q.text(q.recNo(), 0);
        return l.join(",");
    }
    // Two canteens in use (with meal turns and tables).
    void stolowki()
    {
        // Both objects have JADLODAJNIA = 'T'. EveryValueIsWrittenAsText picks index 2 of stolowka
        // and expects "902" stored. CanteenValidation treats index 0 of stolowka2 as the empty
        // item.
        wykonaj("insert into OBIEKTY (ID, NAZWA, SKROT, WYLACZONY, JADLODAJNIA) values (901, 'Stołówka A', 'SA', 'N', 'T')");
        wykonaj("insert into OBIEKTY (ID, NAZWA, SKROT, WYLACZONY, JADLODAJNIA) values (902, 'Stołówka B', 'SB', 'N', 'T')");
        for (int id : {901, 902}) {
            // %1 appears twice, so the meal turn and the table take the same ID as their canteen.
            wykonaj(QStringLiteral("insert into POSILKI_TURY (ID, ID_OBIEKTU, POSILEK) values (%1, %1, 'S')").arg(id));
            wykonaj(QStringLiteral("insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA) values (%1, %1, 'S1', 1)").arg(id));
        }
    }

    // Holds the redirected configuration folder, the program path and, in NoPrintServer, the
    // socket path nothing listens on.
    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> xdg, program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    // A fixed list so most tests need no print server. Index 1, "Bonownik-1", is what
    // EveryValueIsWrittenAsText expects stored.
    QStringList drukarki{QStringLiteral("Biuro"), QStringLiteral("Bonownik-1")};
    const QStringList* lista_drukarek = &drukarki; // null: the CUPS server's
    // Prompt texts in the order pytaj was asked; tests clear it per row.
    QStringList pytania;
};

// An empty store shows the defaults; unreadable and out-of-range values fall back or are clamped.
TEST_F(UstawieniaTest, DefaultsAndBadValues)
{
    {
        // Nothing is stored yet, so each expectation below is a default, or the form's value for
        // the two timeouts.
        auto d = otworz();
        EXPECT_EQ(d->wybrany_tryb(), QLatin1Char('Z'));
        EXPECT_EQ(d->rfid_com_szybkosc->currentText(), "9600");
        EXPECT_EQ(d->czprzed->value(), 15);
        EXPECT_EQ(d->czpo->value(), 15);
        EXPECT_EQ(d->rcp_minut->value(), 2);
        EXPECT_EQ(d->brama->currentText(), "1");
        EXPECT_EQ(d->rcp_zegar_combo->currentIndex(), 0);
        EXPECT_TRUE(d->telewizor->Text().isEmpty());
        // With an empty store no canteen is chosen, not even the empty item.
        EXPECT_EQ(d->stolowka->currentIndex(), -1);
        EXPECT_EQ(d->prac_timeout->value(), 30);
        EXPECT_EQ(d->kur_timeout->value(), 60);
        EXPECT_TRUE(d->com_rfid->Text().isEmpty());
        EXPECT_FALSE(d->uruch->isChecked());
        EXPECT_TRUE(d->drukuj_nie->isChecked());
        ASSERT_TRUE(d->focusWidget());
        EXPECT_EQ(d->focusWidget()->objectName(), "tryby") << "the mode group has the focus";
    }
    // Each bad value pairs with a check after the reopen. "X" is no mode and falls back to Z.
    // "abc" keeps 60. "5000" is clamped to 999 and "0" is raised to 1. "7" leaves drukuj_nie
    // chosen, "7x" shows as "7", and an unreadable speed gives 9600.
    ustaw("TrybPracy", "X");
    ustaw("KuracjuszTimeOut", "abc");
    ustaw("PracownikTimeOut", "5000");
    ustaw("CzasWykonianiaPrzed", "0");
    ustaw("DrukowaniePotwierdzeniaZabiegu", "7");
    ustaw("Brama", "7x");
    // The reader's speed lives in the "\\Program" subkey, not beside the other values.
    rejestr().writeString(klucz_stacji + "\\Program", "PredkoscPortuCzytnikaRFID", "abc");
    // The first dialog was destroyed at the closing brace; this one reads the bad values.
    auto d = otworz();
    EXPECT_EQ(d->wybrany_tryb(), QLatin1Char('Z'));
    EXPECT_EQ(d->kur_timeout->value(), 60);
    EXPECT_EQ(d->prac_timeout->value(), 999);
    EXPECT_EQ(d->czprzed->value(), 1);
    EXPECT_TRUE(d->drukuj_nie->isChecked());
    EXPECT_EQ(d->brama->currentText(), "7");
    EXPECT_EQ(d->rfid_com_szybkosc->currentText(), "9600");
}

// The stored mode picks its panel, group and the dialog's height; a first character the
// main form does not know as a mode shows the treatment room.
TEST_F(UstawieniaTest, StoredModeChoosesPanelAndHeight)
{
    // Only the first character counts, and case matters. "Stołówka" gives S, while "s", "X", " R"
    // (a leading space) and "" all give Z. Height depends on the mode; width is 695 for every
    // mode.
    const struct {
        const char* zapisany;
        char tryb;
        int wysokosc;
    } przypadki[] = {
        {"", 'Z', 547}, {"Z", 'Z', 547}, {"S", 'S', 516}, {"Stołówka", 'S', 516}, {"B", 'B', 350},
        {"W", 'W', 421}, {"R", 'R', 461}, {"s", 'Z', 547}, {"X", 'Z', 547}, {" R", 'Z', 547},
    };
    // ustaw overwrites TrybPracy each row, so no deleteKey is needed between rows.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zapisany);
        ustaw("TrybPracy", QString::fromUtf8(p.zapisany));
        auto d = otworz();
        EXPECT_EQ(d->wybrany_tryb(), QLatin1Char(p.tryb));
        EXPECT_EQ(d->height(), p.wysokosc);
        EXPECT_EQ(d->width(), 695);
        // isHidden tests the panel's own visibility. For 'B' all four comparisons expect hidden,
        // because none of these panels belongs to that mode.
        EXPECT_EQ(!d->zabiegi->isHidden(), p.tryb == 'Z');
        EXPECT_EQ(!d->ustawieniastolowka->isHidden(), p.tryb == 'S');
        EXPECT_EQ(!d->ustawieniawejscia->isHidden(), p.tryb == 'W');
        EXPECT_EQ(!d->ustawieniarcp->isHidden(), p.tryb == 'R');
    }
}

// Every value the dialog writes, with its stored text.
TEST_F(UstawieniaTest, EveryValueIsWrittenAsText)
{
    // The canteen rows must exist before the dialog opens, or stolowka has no index 2.
    stolowki();
    auto d = otworz();
    d->komp_nazwa->setText("GABINET 5");
    // Both boxes start unchecked, so one click ticks each. mpz_ is left alone and is written "0".
    QTest::mouseClick(d->wylacz, Qt::LeftButton);
    QTest::mouseClick(d->kekr, Qt::LeftButton);
    // Index 1 is "ttyS0", the only port the replaced lister gives.
    d->com_rfid->setCurrentIndex(1);
    d->rfid_com_szybkosc->setCurrentText("19200");
    d->prac_timeout->setValue(45);
    d->kur_timeout->setValue(90);
    // Panel4 makes the stored mode "W", which the form reads as TrybStacji::brama.
    QTest::mouseClick(d->Panel4, Qt::LeftButton); // gate; the other modes' values are written too
    d->sprczas->setChecked(true);
    d->czprzed->setValue(20);
    d->czpo->setValue(25);
    // Stored as "1", while the form's przyciski_statusu comes out false.
    d->blokprz->setChecked(true);
    d->grupa->setText("3");
    d->nwnp_->setChecked(true);
    d->rodzaj->setCurrentIndex(1);
    // This radio is stored as "2" in DrukowaniePotwierdzeniaZabiegu.
    d->drukuj_zadanie->setChecked(true);
    d->drukarka->setCurrentIndex(1);
    d->telewizor->setCurrentIndex(1);
    // stolowka2 is left untouched and is written "-1".
    d->stolowka->setCurrentIndex(2);
    d->wejscie->setValue(4);
    // A services list needs a sales register (see CanteenValidation), so rejestrsp is filled on
    // the next line.
    d->uslugi->setText("12,15");
    d->rejestrsp->setEditText("SP");
    d->brama->setCurrentText("0");
    d->rcp_minut->setValue(7);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    // 1 means the dialog accepted and saved.
    EXPECT_EQ(d->result(), 1);
    const struct {
        const char* nazwa;
        const char* tekst;
    } oczekiwane[] = {
        {"WylaczKomputer", "1"}, {"MinimalizujPoZablokowaniu", "0"}, {"KlawiaturaEkranowa", "1"},
        {"PracownikTimeOut", "45"}, {"KuracjuszTimeOut", "90"}, {"TrybPracy", "W"},
        {"SprawdzanieCzasuWykoniania", "1"}, {"CzasWykonianiaPrzed", "20"}, {"CzasWykonianiaPo", "25"},
        {"BlokowaniePrzyciskowStatusu", "1"}, {"NieWyswietlajParametrowZabiegu", "0"}, {"Grupa", "3"},
        {"NieWyswietlajDatyUrodzenia", "0"}, {"NieWyswietlajNumeruPokoju", "1"}, {"AutomatyczneWyswietlanieUwag", "0"},
        {"KorektaZaplanowanejGodzinyZabiegu", "0"}, {"RodzajWydrukuPotwierdzeniaZabiegu", "1"},
        {"DrukowaniePotwierdzeniaZabiegu", "2"}, {"PowiadomienieID", "1"}, {"Stolowka", "902"}, {"Stolowka2", "-1"},
        {"Wejscie", "4"}, {"BlokowaniePotwierdzaniaInnejStolowki", "0"}, {"StolowkaDostepneUslugi", "12,15"},
        {"StolowkaPrefixSprzedazy", "SP"}, {"Brama", "0"}, {"ZegarRCP", "-1"}, {"MinutDoUsunieciaRCP", "7"},
    };
    // The streamed name tells which key failed.
    for (const auto& o : oczekiwane)
        EXPECT_EQ(wartosc(QLatin1String(o.nazwa)), QString::fromUtf8(o.tekst)) << o.nazwa;
    // The reader's port and speed are stored in the "\\Program" subkey; the printer name goes in
    // its own subkey.
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "ttyS0");
    EXPECT_EQ(wartosc("PredkoscPortuCzytnikaRFID", klucz_stacji + "\\Program"), "19200");
    EXPECT_EQ(wartosc("NazwaDrukarki", klucz_stacji + "\\Drukarka\\ValmorentaKIOSKPotwierdzenia"), "Bonownik-1");
    // The description is not in the store: it goes to the KOMPUTERY_OPIS row keyed by this
    // station.
    EXPECT_EQ(zapytaj(QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = '%1'").arg(kStacja)), "GABINET 5");
    // The main form's value follows.
    EXPECT_EQ(forma->ustawienia.tryb, TrybStacji::brama);
    EXPECT_EQ(forma->ustawienia.pracownik_timeout, 45);
    EXPECT_FALSE(forma->ustawienia.przyciski_statusu);
    EXPECT_EQ(forma->ustawienia.czas_przed, 20);
    EXPECT_EQ(forma->ustawienia.drukarka_potwierdzen, "Bonownik-1");
    EXPECT_EQ(forma->ustawienia.port_czytnika, "ttyS0");
    EXPECT_EQ(forma->ustawienia.predkosc_czytnika, 19200);
    EXPECT_EQ(forma->ustawienia.stolowka.Stolowka, 902);
    EXPECT_EQ(forma->ustawienia.stolowka.Stolowka2, -1);
    EXPECT_EQ(forma->ustawienia.stolowka.Wejscie, 4);
    EXPECT_FALSE(forma->ustawienia.stolowka.BlokowaniePotwierdzaniaInnejStolowki);
}

// Through its route the dialog starts from the request's settings and hands the saved ones
// back: the main form's value changes at once, but for the gate and the work-time clock,
// which keep theirs until the next start.
TEST_F(UstawieniaTest, TheRouteHandsTheSavedSettingsToTheMainForm)
{
    // Distinct start values. 33 proves the dialog starts from the request's settings. The gate '1'
    // and rcp_minut 2 are values the dialog changes in the store, but the form must keep.
    forma->ustawienia.pracownik_timeout = 33;
    forma->ustawienia.brama = QLatin1Char('1');
    forma->ustawienia.rcp_zegar = -1;
    forma->ustawienia.rcp_minut = 2;
    int widziany_timeout = -1;
    // The callback plays the user. The route builds the dialog and passes it in, and the value
    // returned becomes the route's wynik.
    zarejestruj_trasy_ustawien(forma->ekrany, [&](Tust& d) {
        // Points drukarki at the fixture list, as otworz does, so no print server is consulted.
        d.drukarki = &drukarki;
        d.show();
        // Read after show and before any change, so it holds the value the dialog loaded.
        widziany_timeout = d.prac_timeout->value();
        d.prac_timeout->setValue(50);
        d.mpz_->setChecked(true);
        d.kekr->setChecked(true);
        d.brama->setCurrentText("0");
        d.rcp_minut->setValue(9);
        QTest::mouseClick(d.zatwierdz, Qt::LeftButton);
        return d.result();
    });
    // Carries the same settings pointer and callback that otworz gives the dialog directly.
    ZadanieEkranu z;
    z.ustawienia = &forma->ustawienia;
    z.zmien_ustawienia = [this](const UstawieniaStacji& u) { forma->ZmienUstawienia(u); };
    EXPECT_EQ(forma->ekrany.otworz(Trasa::ustawienia, z).wynik, 1);
    EXPECT_EQ(widziany_timeout, 33);
    EXPECT_EQ(forma->ustawienia.pracownik_timeout, 50);
    EXPECT_TRUE(forma->ustawienia.mpz);
    EXPECT_TRUE(forma->ustawienia.klw);
    // The form's Ukryj and Klaw widgets are shown once mpz and klw are set.
    EXPECT_FALSE(forma->Ukryj->isHidden());
    EXPECT_FALSE(forma->Klaw->isHidden());
    // The form keeps the old gate and minutes, while the store already holds the new ones.
    EXPECT_EQ(forma->ustawienia.brama, QLatin1Char('1'));
    EXPECT_EQ(forma->ustawienia.rcp_minut, 2);
    EXPECT_EQ(wartosc("Brama"), "0");
    EXPECT_EQ(wartosc("MinutDoUsunieciaRCP"), "9");
}

// The station description: at most 50 characters, upper case; an unchanged one writes nothing.
TEST_F(UstawieniaTest, StationDescription)
{
    // The trigger bumps the sequence on every insert or update of KOMPUTERY_OPIS. gen_id(..., 0)
    // reads the count without advancing it, so the count equals the number of writes.
    wykonaj("create sequence ZAPISY_OPISU");
    wykonaj("create trigger KOMPUTERY_OPIS_LICZ for KOMPUTERY_OPIS after insert or update as "
            "declare variable n bigint; begin n = gen_id(ZAPISY_OPISU, 1); end");
    auto zapisy = [this] { return zapytaj("select gen_id(ZAPISY_OPISU, 0) from RDB$DATABASE"); };
    {
        auto d = otworz();
        d->komp_nazwa->clear();
        // 8 + 60 = 68 characters are typed. The field keeps 50, upper-cased as typed: "GABINET "
        // plus 42 X's.
        QTest::keyClicks(d->komp_nazwa, QStringLiteral("gabinet ") + QString(60, QLatin1Char('x')));
        EXPECT_EQ(d->komp_nazwa->text(), QStringLiteral("GABINET ") + QString(42, QLatin1Char('X')));
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    // One write for the first save.
    EXPECT_EQ(zapisy(), "1");
    EXPECT_EQ(zapytaj(QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = '%1'").arg(kStacja)),
              QStringLiteral("GABINET ") + QString(42, QLatin1Char('X')));
    {
        // Saving an unchanged description must leave the count at 1.
        auto d = otworz();
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_EQ(zapisy(), "1");
}

// A stored port that the system no longer lists is shown last in red, stays chosen and is kept.
TEST_F(UstawieniaTest, MissingPortIsKept)
{
    // Stored under the "\\Program" subkey; the system lists only "ttyS0".
    rejestr().writeString(klucz_stacji + "\\Program", "PortSzeregowyCzytnikaRFID", "ttyUSB7");
    auto d = otworz();
    const auto& items = d->com_rfid->Items();
    // The items are the empty item, "ttyS0", and the stored port appended last.
    ASSERT_EQ(items.Count(), 3);
    // Items are HTML; the NAZWA tag carries the port name, which is what a save writes.
    EXPECT_EQ(items.Get(2), "<p><font color=\"clRed\">ttyUSB7</font></p><!--[@NAZWA:ttyUSB7]-->");
    EXPECT_EQ(d->com_rfid->currentIndex(), 2);
    // A port plugged in meanwhile appears when the list drops down; the choice stays.
    Tust::porty_systemu = [] { return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    d->com_rfid->showPopup();
    d->com_rfid->hidePopup();
    // The new port goes in before the missing one, so the missing one moves from index 2 to 3 and
    // stays chosen.
    EXPECT_EQ(d->com_rfid->Items().Count(), 4);
    EXPECT_EQ(d->com_rfid->currentIndex(), 3);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "ttyUSB7");
}

// Saving reopens the serial reader on the chosen port (one end of a pseudo-terminal pair)
// at the chosen speed; the reader's frames then reach the card edit.
TEST_F(UstawieniaTest, SerialReaderIsReopenedWithTheNewSettings)
{
    // Raw mode on the pty.
    termios t{};
    cfmakeraw(&t);
    int master = -1, slave = -1;
    char nazwa[256] = {};
    // Yields the master and slave descriptors and the slave's device name, which becomes the only
    // system port.
    ASSERT_EQ(openpty(&master, &slave, nazwa, &t, nullptr), 0);
    ::close(slave);
    // com_rfid's index 1 is this name, since the lister returns only it.
    const QString port = QString::fromLocal8Bit(nazwa);
    Tust::porty_systemu = [port] { return QStringList{port}; };
    auto d = otworz();
    d->com_rfid->setCurrentIndex(1);
    d->rfid_com_szybkosc->setCurrentText("19200");
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    // The save reopened DM1's serial reader with both the chosen port and the chosen speed.
    EXPECT_TRUE(DM1->SerialPortNG1->otwarty());
    EXPECT_EQ(DM1->SerialPortNG1->port(), port);
    EXPECT_EQ(DM1->SerialPortNG1->predkosc(), 19200);
    // The empty item closes the reader.
    auto d2 = otworz();
    d2->com_rfid->setCurrentIndex(0);
    QTest::mouseClick(d2->zatwierdz, Qt::LeftButton);
    EXPECT_FALSE(DM1->SerialPortNG1->otwarty());
    // "" rather than "<brak>": the empty choice is written, not removed.
    EXPECT_EQ(wartosc("PortSzeregowyCzytnikaRFID", klucz_stacji + "\\Program"), "");
    ::close(master);
}

// Validation of the canteen group: nothing is written when it fails.
TEST_F(UstawieniaTest, CanteenValidation)
{
    stolowki();
    // s1 and s2 are indexes into stolowka and stolowka2, with 0 the empty item. pytanie is the
    // exact prompt text expected, "" meaning none.
    const struct {
        const char* opis;
        int s1, s2;
        const char* uslugi;
        const char* rejestr;
        bool zapisane;
        const char* pytanie;
    } przypadki[] = {
        {"services without a register", 1, 0, "5", "", false, ""},
        {"two equal canteens", 1, 1, "", "", false, "Nie można wybrać dwóch tych samych stołówek!"},
        {"one canteen and an empty second", 1, 0, "", "", true, ""},
        {"two canteens with services and register", 1, 2, "5,6", "SP", true, ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Cleared per row, so an absent "Stolowka" shows that this row saved nothing.
        rejestr().deleteKey(klucz_stacji);
        pytania.clear();
        // Canteen mode, so the canteen group is the one shown.
        ustaw("TrybPracy", "S");
        auto d = otworz();
        d->stolowka->setCurrentIndex(p.s1);
        d->stolowka2->setCurrentIndex(p.s2);
        d->uslugi->setText(QString::fromLatin1(p.uslugi));
        d->rejestrsp->setEditText(QString::fromLatin1(p.rejestr));
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        // A refused save returns 0.
        EXPECT_EQ(d->result(), p.zapisane ? 1 : 0);
        EXPECT_EQ(wartosc("Stolowka") != "<brak>", p.zapisane);
        // Only equal canteens prompt. Services without a register prompt nothing and only mark
        // rejestrsp with the #ffb9b9 style, checked next.
        EXPECT_EQ(pytania.join(""), QString::fromUtf8(p.pytanie));
        EXPECT_EQ(d->rejestrsp->styleSheet().contains("#ffb9b9"), QByteArray(p.opis) == "services without a register");
    }
}

// The work-time clock binding in the database.
TEST_F(UstawieniaTest, ClockBinding)
{
    // Clock 3 is bound to another station, clock 4 to this one. Clocks 1 and 2 come from the
    // copied database, and rows treat 2 as switched off.
    wykonaj("insert into DEF_ZEGAR_RCP (ID, OPIS, OBIEKT, KOMPUTER, WYLACZONY) values (3, 'Zegar RCP – basen', 1, 'AA-BB-CC-DD-EE-FF', 'N')");
    wykonaj(QStringLiteral("insert into DEF_ZEGAR_RCP (ID, OPIS, OBIEKT, KOMPUTER, WYLACZONY) values (4, 'Zegar RCP – kuchnia', 1, '%1', 'N')").arg(kStacja));
    // zapisany is the ZegarRCP stored before opening. wybrany is a clock ID looked up by its item
    // object, with -1 meaning the empty item at index 0.
    const struct {
        const char* opis;
        int zapisany;  // ZegarRCP before
        int wybrany;   // clock chosen (-1: the empty item)
        bool przyjety;
        const char* powiazania; // IDs bound to this station afterwards
    } przypadki[] = {
        {"a free clock moves the binding", 4, 1, true, "1"},
        {"the empty item unbinds the station", 4, -1, true, ""},
        {"a clock switched off is refused", 2, 2, false, "4"},
        {"a clock of another station is refused", 4, 3, false, "4"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Reset per row: only clock 4 is bound to this station when the dialog opens.
        wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = null where KOMPUTER = '%1'").arg(kStacja));
        wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = '%1' where ID = 4").arg(kStacja));
        rejestr().deleteKey(klucz_stacji);
        ustaw("TrybPracy", "R");
        ustaw("ZegarRCP", QString::number(p.zapisany));
        auto d = otworz();
        if (p.wybrany >= 0) {
            // Finds the item by clock ID, since list positions depend on the clocks present.
            const int i = d->rcp_zegar_combo->Items().IndexOfObject(p.wybrany);
            ASSERT_GE(i, 0);
            d->rcp_zegar_combo->setCurrentIndex(i);
        } else {
            d->rcp_zegar_combo->setCurrentIndex(0);
        }
        // Cleared so the refusal text checked below comes from this row.
        forma->Tresc->clear();
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        EXPECT_EQ(d->result(), p.przyjety ? 1 : 0);
        // An accepted move leaves only the new clock bound ("1"). The empty item leaves none (""),
        // and a refusal keeps "4".
        EXPECT_EQ(zapytaj(QStringLiteral("select ID from DEF_ZEGAR_RCP where KOMPUTER = '%1' order by ID").arg(kStacja)),
                  QString::fromLatin1(p.powiazania));
        if (p.przyjety) {
            // The stored ZegarRCP is the chosen ID, "-1" for the empty item.
            EXPECT_EQ(wartosc("ZegarRCP"), QString::number(p.wybrany));
        } else {
            EXPECT_EQ(forma->Tresc->text(), "Wybierz inny zegar RCP!");
        }
    }
    // Struck through in the list: the switched-off clock and the other station's.
    auto d = otworz();
    for (int id : {2, 3}) {
        const int i = d->rcp_zegar_combo->Items().IndexOfObject(id);
        // A clock missing from the list is not checked.
        if (i >= 0) {
            EXPECT_TRUE(d->rcp_zegar_combo->Items().Get(i).contains("<s>")) << id;
        }
    }
}

// A clock binding that the database refuses is logged; the dialog still saves the rest.
TEST_F(UstawieniaTest, RefusedClockBindingIsLogged)
{
    // Clock 1 is bound to this station, so choosing the empty item makes the dialog release it.
    wykonaj(QStringLiteral("update DEF_ZEGAR_RCP set KOMPUTER = '%1' where ID = 1").arg(kStacja));
    // A second connection leaves an uncommitted update on row 1, so the dialog's own update of
    // that row cannot go through while blokada is open.
    auto inna = testy::polacz(kopia->sciezka());
    fb::Transaction blokada(inna.get(), fb::TransactionKind::ReadCommitted);
    blokada.start();
    {
        fb::Statement s(&blokada);
        s.setSql(QStringLiteral("update DEF_ZEGAR_RCP set OPIS = OPIS where ID = 1"));
        s.execute();
    }
    // Removed so the check below sees only this run's lines.
    QFile::remove(sciezka_logu());
    ustaw("TrybPracy", "R");
    ustaw("ZegarRCP", "1");
    auto d = otworz();
    d->rcp_zegar_combo->setCurrentIndex(0);
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    // Rolled back only after the save, so the conflict is in place while the dialog writes.
    blokada.rollback();
    // Despite the refusal the dialog accepts and stores "-1"; the failure only reaches the log.
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(wartosc("ZegarRCP"), "-1");
    QFile log(sciezka_logu());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Tust: nie zwolniono zegara RCP stacji " + kStacja));
}

// The device test's answers, against a display device on loopback.
TEST_F(UstawieniaTest, DeviceTestAnswers)
{
    QString ident;
    // The test device answers each request through this callback. An empty ident gives no answer;
    // otherwise the answer is the signed ident.
    testy::UrzadzenieTestowe urzadzenie([&ident](const QByteArray&) -> std::optional<QByteArray> {
        if (ident.isEmpty())
            return std::nullopt;
        return PodpiszKomunikat(ident);
    });
    // Device requests go to the test device's port for this test; the last line sets the port back
    // to 10500.
    ustaw_port_urzadzen(urzadzenie.port());
    const struct {
        const char* opis;
        const char* odpowiedz;
        bool wybrane;
        const char* pytanie;
    } przypadki[] = {
        {"nothing chosen", "", false, "Wybierz urządzenie zewnętrzne!"},
        {"no answer", "", true, "Błąd połączenia!"},
        {"other identifier", "{\"uuid\":\"INNY\"}", true, "Identyfikator niezgodny. Wymagana aktualizacja danych."},
        {"confirmed", "{\"uuid\":\"TAB-HYDRO-01\"}", true, "Konfiguracja poprawna."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        ident = QString::fromUtf8(p.odpowiedz);
        pytania.clear();
        auto d = otworz();
        d->telewizor->setCurrentIndex(p.wybrane ? 1 : 0);
        // Called directly instead of through a click; exactly one prompt per row is expected.
        d->test_przywClick();
        EXPECT_EQ(pytania, QStringList{QString::fromUtf8(p.pytanie)});
    }
    ustaw_port_urzadzen(10500);
}

// Autostart: ticking writes the entry; unticking keeps the file and switches it off.
TEST_F(UstawieniaTest, AutostartEntry)
{
    {
        auto d = otworz();
        // uruch starts unchecked, so this click ticks it.
        QTest::mouseClick(d->uruch, Qt::LeftButton);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    // The written entry runs the program path set through KIOSK_PROGRAM_PATH.
    EXPECT_EQ(platform::autostartProgram(), dir.path() + "/ValmorentaKiosk");
    {
        auto d = otworz();
        EXPECT_TRUE(d->uruch->isChecked());
        // Unticking leaves the file in place (checked next) but empties its program, which a
        // reopened dialog reads as off.
        QTest::mouseClick(d->uruch, Qt::LeftButton);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    }
    EXPECT_TRUE(QFile::exists(platform::autostartFilePath()));
    EXPECT_TRUE(platform::autostartProgram().isEmpty());
    auto d = otworz();
    EXPECT_FALSE(d->uruch->isChecked());
}

// Every check box is a picture check box: a tap on it ticks it (picture and tag follow) and
// the save writes "1"; a second tap clears it again.
TEST_F(UstawieniaTest, CheckBoxesAreTappedPictures)
{
    // The correction box shows for the maker's staff only.
    wykonaj("update OPERATORZY set PRACOWNIK_LUMERA = 'T' where ID = 2");
    QString blad;
    // Opens operator 2 as the current employee; kzgz_ is visible only for such an employee. The
    // call returns 2 on success.
    ASSERT_EQ(DM1->RozpoznajKod("$$2", false, true, 560, blad), 2);
    // pole is a pointer to a Tust member, so one loop covers every box. tryb picks the mode whose
    // page shows that box.
    const struct {
        const char* nazwa;
        const char* tryb;
        widgets::PictureCheckBox* Tust::*pole;
        const char* wartosc;
    } pola[] = {
        {"wylacz", "B", &Tust::wylacz, "WylaczKomputer"},
        {"mpz_", "B", &Tust::mpz_, "MinimalizujPoZablokowaniu"},
        {"kekr", "B", &Tust::kekr, "KlawiaturaEkranowa"},
        {"sprczas", "Z", &Tust::sprczas, "SprawdzanieCzasuWykoniania"},
        {"blokprz", "Z", &Tust::blokprz, "BlokowaniePrzyciskowStatusu"},
        {"nwpz_", "Z", &Tust::nwpz_, "NieWyswietlajParametrowZabiegu"},
        {"nwdu_", "Z", &Tust::nwdu_, "NieWyswietlajDatyUrodzenia"},
        {"nwnp_", "Z", &Tust::nwnp_, "NieWyswietlajNumeruPokoju"},
        {"autuwag", "Z", &Tust::autuwag, "AutomatyczneWyswietlanieUwag"},
        {"kzgz_", "Z", &Tust::kzgz_, "KorektaZaplanowanejGodzinyZabiegu"},
        {"innastol", "S", &Tust::innastol, "BlokowaniePotwierdzaniaInnejStolowki"},
    };
    for (const auto& p : pola) {
        SCOPED_TRACE(p.nazwa);
        // A fresh store per box, so each box starts unchecked.
        rejestr().deleteKey(klucz_stacji);
        ustaw("TrybPracy", QString::fromLatin1(p.tryb));
        // The first pass ticks from unchecked and saves "1". The second pass reopens with the box
        // checked, clears it and saves "0".
        for (const bool zaznaczone : {true, false}) {
            auto d = otworz();
            widgets::PictureCheckBox* pole = (*d).*(p.pole);
            ASSERT_TRUE(pole->isVisible());
            EXPECT_EQ(pole->objectName(), QLatin1String(p.nazwa));
            EXPECT_EQ(pole->isChecked(), !zaznaczone);
            // "zaznaczony1" is checked with its quotes because it also occurs inside
            // "niezaznaczony1".
            EXPECT_TRUE(pole->html().contains(zaznaczone ? "niezaznaczony1" : "\"zaznaczony1\"")) << pole->html().toStdString();
            QTest::mouseClick(pole, Qt::LeftButton);
            EXPECT_EQ(pole->isChecked(), zaznaczone);
            // The tag in the HTML follows the state: T when ticked, N when cleared.
            EXPECT_TRUE(pole->html().contains(zaznaczone ? "[@JEST:T]" : "[@JEST:N]")) << pole->html().toStdString();
            QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
            EXPECT_EQ(wartosc(QLatin1String(p.wartosc)), zaznaczone ? "1" : "0");
        }
    }
}

// The correction of the planned hour is offered to the maker's staff only (the employee open
// for the request), whatever the mode; the stored value is written back while it is hidden.
TEST_F(UstawieniaTest, PlannedHourCorrectionShowsForTheMakersStaff)
{
    // Operator 3 is marked as the maker's staff.
    wykonaj("update OPERATORZY set PRACOWNIK_LUMERA = 'T' where ID = 3");
    const struct {
        const char* opis;
        const char* kod; // card of the employee open for the request; empty: nobody
        bool zamknij;    // the employee's query closed again before the dialog
        const char* tryb;
        bool widoczne;
    } przypadki[] = {
        {"nobody open", "", false, "Z", false},
        {"an employee of the resort", "$$2", false, "Z", false},
        {"the maker's employee", "$$3", false, "Z", true},
        {"the maker's employee in the canteen mode", "$$3", false, "S", true},
        {"the maker's employee at the work-time clock", "$$3", false, "R", true},
        {"the resort's employee at the pool", "$$2", false, "B", false},
        {"the maker's employee no longer open", "$$3", true, "Z", false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Closed first, so no employee stays open from the previous row.
        DM1->IBPracownik->close();
        if (*p.kod) {
            QString blad;
            ASSERT_EQ(DM1->RozpoznajKod(QString::fromLatin1(p.kod), false, true, 560, blad), 2) << blad.toStdString();
            // Closing after recognition shows the dialog looks at the open query, not at the last
            // code recognized.
            if (p.zamknij)
                DM1->IBPracownik->close();
        }
        rejestr().deleteKey(klucz_stacji);
        ustaw("TrybPracy", QString::fromLatin1(p.tryb));
        // Stored "1" so the test can see the value survive while the box is hidden.
        ustaw("KorektaZaplanowanejGodzinyZabiegu", "1");
        auto d = otworz();
        EXPECT_EQ(!d->kzgz_->isHidden(), p.widoczne);
        // On the treatment page it shows exactly then.
        QTest::mouseClick(d->Panel1, Qt::LeftButton);
        EXPECT_EQ(d->kzgz_->isVisible(), p.widoczne);
        // The stored value is loaded even when the box is hidden.
        EXPECT_TRUE(d->kzgz_->isChecked());
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        EXPECT_EQ(wartosc("KorektaZaplanowanejGodzinyZabiegu"), "1");
    }
}

// The services field takes digits and commas and the editing keys (select all, copy, paste,
// cut, undo, backspace, delete word, Enter, Escape); anything else typed is refused. A paste
// goes in as it is: the list is stored as typed and the canteen reads the numbers out of it.
TEST_F(UstawieniaTest, ServicesKeyFilter)
{
    // Raw events are sent, so the text is exactly what the filter sees. Some rows pair a key with
    // a text it would not normally produce.
    struct Klawisz {
        int key;
        Qt::KeyboardModifiers mod;
        const char16_t* tekst;
    };
    const Qt::KeyboardModifiers brak = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const struct {
        const char* opis;
        QList<Klawisz> klawisze;
        const char16_t* wynik;
    } przypadki[] = {
        {"digit", {{Qt::Key_5, brak, u"5"}}, u"125"},
        {"comma", {{Qt::Key_Comma, brak, u","}}, u"12,"},
        {"letter", {{Qt::Key_A, brak, u"a"}}, u"12"},
        {"space", {{Qt::Key_Space, brak, u" "}}, u"12"},
        {"semicolon, dot, minus", {{Qt::Key_Semicolon, brak, u";"}, {Qt::Key_Period, brak, u"."}, {Qt::Key_Minus, brak, u"-"}}, u"12"},
        {"Polish letter", {{Qt::Key_unknown, brak, u"ą"}}, u"12"},
        {"superscript two", {{Qt::Key_twosuperior, brak, u"²"}}, u"12"},
        {"digit of another script", {{Qt::Key_unknown, brak, u"\u0663"}}, u"12"},
        {"backspace", {{Qt::Key_Backspace, brak, u"\b"}}, u"1"},
        {"delete word", {{Qt::Key_Backspace, ctrl, u"\x7f"}}, u""},
        {"arrow, then a digit", {{Qt::Key_Left, brak, u""}, {Qt::Key_0, brak, u"0"}}, u"102"},
        {"home, delete", {{Qt::Key_Home, brak, u""}, {Qt::Key_Delete, brak, u"\x7f"}}, u"2"},
        {"select all, then a digit", {{Qt::Key_A, ctrl, u"\x01"}, {Qt::Key_7, brak, u"7"}}, u"7"},
        {"select all, cut", {{Qt::Key_A, ctrl, u"\x01"}, {Qt::Key_X, ctrl, u"\x18"}}, u""},
        {"copy, paste", {{Qt::Key_A, ctrl, u"\x01"}, {Qt::Key_C, ctrl, u"\x03"}, {Qt::Key_End, brak, u""}, {Qt::Key_V, ctrl, u"\x16"}}, u"1212"},
        {"paste as it is", {{Qt::Key_V, ctrl, u"\x16"}}, u"12,3; x ą"},
        {"paste without the control character", {{Qt::Key_V, ctrl, u"v"}}, u"12,3; x ą"},
        {"undo", {{Qt::Key_5, brak, u"5"}, {Qt::Key_Z, ctrl, u"\x1a"}}, u"12"},
        {"redo is refused", {{Qt::Key_5, brak, u"5"}, {Qt::Key_Z, ctrl, u"\x1a"}, {Qt::Key_Y, ctrl, u"\x19"}}, u"12"},
        {"Enter and Escape", {{Qt::Key_Return, brak, u"\r"}, {Qt::Key_Escape, brak, u"\x1b"}}, u"12"},
    };
    ustaw("TrybPracy", "S");
    auto d = otworz();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // Reset per row because the copy and cut rows replace the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral(",3; x ą"));
        // setText also puts the cursor at the end, which the arrow and paste rows count on.
        d->uslugi->setText(QStringLiteral("12"));
        for (const Klawisz& k : p.klawisze) {
            const QString tekst = QString::fromUtf16(k.tekst);
            QKeyEvent wcisniety(QEvent::KeyPress, k.key, k.mod, tekst);
            // Sent straight to the field, so no window focus is needed.
            QCoreApplication::sendEvent(d->uslugi, &wcisniety);
            QKeyEvent puszczony(QEvent::KeyRelease, k.key, k.mod, tekst);
            QCoreApplication::sendEvent(d->uslugi, &puszczony);
        }
        EXPECT_EQ(d->uslugi->text(), QString::fromUtf16(p.wynik));
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ",3; x ą") << "copy and cut ran";
    EXPECT_TRUE(d->isVisible()) << "Enter and Escape leave the dialog open";
    // The typed list is stored as it stands.
    d->uslugi->setText(QStringLiteral("12"));
    // The paste below inserts at position 2, after "12", giving "12,3; x ą".
    d->uslugi->setCursorPosition(2);
    QKeyEvent wklej(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCoreApplication::sendEvent(d->uslugi, &wklej);
    // A services list needs a register, or the save would be refused.
    d->rejestrsp->setEditText("SP");
    QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
    EXPECT_EQ(d->result(), 1);
    EXPECT_EQ(wartosc("StolowkaDostepneUslugi"), QStringLiteral("12,3; x ą"));
}

// The printers of the confirmation list are those of the CUPS server the station uses, in
// its order; the stored one (letter case aside) is chosen, a missing one gives the first.
TEST_F(UstawieniaTest, PrintersOfTheCupsServer)
{
    // Skipped unless a private print server and its output folder are configured.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("KIOSK_CUPS_OUT"))
        GTEST_SKIP() << "no private CUPS daemon (scripts/test.sh starts one)";
    // Passing null makes CUPS take the server from CUPS_SERVER again.
    cupsSetServer(nullptr); // read CUPS_SERVER afresh
    QProcess lpstat;
    // lpstat -e prints one destination per line; this list, in its order, is what the dialog must
    // show.
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER"), QStringLiteral("-e")});
    ASSERT_TRUE(lpstat.waitForFinished(30000));
    const QStringList kolejki = QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(kolejki.contains("kiosk-pdf") && kolejki.contains("kiosk-tace")) << kolejki.join(",").toStdString();
    // Null makes otworz leave the dialog to ask the print server.
    lista_drukarek = nullptr;
    const QString klucz = klucz_stacji + "\\Drukarka\\ValmorentaKIOSKPotwierdzenia";
    const struct {
        const char* zapisana;
        const char* wybrana; // empty: the first of the list
    } przypadki[] = {
        {"kiosk-tace", "kiosk-tace"},
        {"KIOSK-TACE", "kiosk-tace"},
        {"kiosk-pdf", "kiosk-pdf"},
        {"", ""},
        {"Drukarka zdjęta", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zapisana);
        rejestr().writeString(klucz, "NazwaDrukarki", QString::fromUtf8(p.zapisana));
        auto d = otworz();
        QStringList pokazane;
        for (int i = 0; i < d->drukarka->count(); ++i)
            pokazane << d->drukarka->itemText(i);
        EXPECT_EQ(pokazane, kolejki);
        const QString wybrana = *p.wybrana ? QString::fromUtf8(p.wybrana) : kolejki.first();
        EXPECT_EQ(d->drukarka->currentText(), wybrana);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        // The save writes the shown printer, so an unknown stored name is replaced by the first
        // queue.
        EXPECT_EQ(wartosc("NazwaDrukarki", klucz), wybrana);
        EXPECT_EQ(forma->ustawienia.drukarka_potwierdzen, wybrana);
    }
    EXPECT_TRUE(pytania.isEmpty());
}

// With no print server the list is empty, nothing is asked, and a save keeps the stored
// printer rather than wiping it.
TEST_F(UstawieniaTest, NoPrintServer)
{
    const QString klucz = klucz_stacji + "\\Drukarka\\ValmorentaKIOSKPotwierdzenia";
    // The printer is set in both the store and the form, so a wipe would show in either place.
    rejestr().writeString(klucz, "NazwaDrukarki", "kiosk-tace");
    forma->ustawienia.drukarka_potwierdzen = QStringLiteral("kiosk-tace");
    lista_drukarek = nullptr;
    {
        // Points CUPS at a socket path in the fresh folder that nothing serves. The guard restores
        // the variable at the closing brace.
        EnvGuard serwer("CUPS_SERVER", QFile::encodeName(dir.path() + "/brak-cups.sock"));
        cupsSetServer(nullptr);
        auto d = otworz();
        // An empty list, and the save below is still accepted.
        EXPECT_EQ(d->drukarka->count(), 0);
        QTest::mouseClick(d->zatwierdz, Qt::LeftButton);
        EXPECT_EQ(d->result(), 1);
    }
    // Read again after the guard restored CUPS_SERVER, so later tests see the real server.
    cupsSetServer(nullptr);
    EXPECT_TRUE(pytania.isEmpty());
    EXPECT_EQ(wartosc("NazwaDrukarki", klucz), "kiosk-tace");
    EXPECT_EQ(forma->ustawienia.drukarka_potwierdzen, "kiosk-tace");
}

} // namespace
