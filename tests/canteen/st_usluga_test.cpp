/*
 * Tests the sale screen Tst_usluga apart from the basket. The plain tests cover how the
 * service-list setting becomes the integers in the list query, how the settings are read, how kind
 * and quantity turn into colour and text, and what the grid holds. The fixture tests drive the
 * screen with cards, touches, clicks and keys. They check its labels, the banner and its timer,
 * the clock, the rights check on the logo, the list's arrows and keys, the size of the touch
 * buttons, the modal entry function, and the screen with the database closed. Hooks such as
 * zegar_lokalny, ustawienia_stacji and serwis_zdalny are replaced so the tests can see or fix what
 * the screen calls.
 */
#include "sprzedaz_support.h"

#include "canteen/sql_sprzedaz.h"
#include "platform/settingsstore.h"

#include <QTemporaryDir>
#include <QTimer>

#include "obraz_support.h"
#include "widgets/clicklabel.h"

#include <QHeaderView>
#include <QPointer>

using namespace sprzedaz_testy;

namespace {

// The quantity text shown for a null quantity: an image reference instead of a number.
const QString kBrakIlosci = QStringLiteral("<IMG src=\"idx:2\" valign=\"bottom\"> ");

TEST(ListaUslug, OnlyIntegersOfTheSettingReachTheStatement)
{
    const struct {
        const char* wpisane;
        const char* lista;
    } przypadki[] = {
        {"4301,4302", "4301,4302"},
        {" 4301 , 4302 ,4303 ", "4301,4302,4303"},
        {"-1", "-1"},
        {"", "-1"},
        {"   ", "-1"},
        {"4301,,x,4302", "4301,4302"},
        {"4301) or (1=1", "-1"},
        {"1); delete from KURACJUSZE_KOSZYK; --", "-1"},
        {"4301, 4302 union select 1", "4301"},
        {"99999999999", "-1"},
        {"+12,-7", "12,-7"},
    };
    // Tokens between commas are trimmed and kept only when they are whole integers; when none is
    // left the list is "-1". So "4301, 4302 union select 1" keeps only 4301, "+12" loses its sign,
    // and a digit string as long as 99999999999 is dropped.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wpisane);
        EXPECT_EQ(lista_uslug(QString::fromUtf8(p.wpisane)), QString::fromUtf8(p.lista));
    }
}

TEST(UstawieniaSprzedazy, ReadFromTheStationsKeyWithMinusOneByDefault)
{
    QTemporaryDir dir;
    platform::SettingsStore magazyn(dir.path() + "/registry.json");
    // An empty store gives "-1" for both values.
    UstawieniaSprzedazy u = czytaj_ustawienia_sprzedazy(magazyn);
    EXPECT_EQ(u.uslugi_dostepne, "-1");
    EXPECT_EQ(u.seria, "-1");
    const QString klucz = QStringLiteral("Software\\LUMERA\\lumera.kiosk");
    ASSERT_TRUE(magazyn.writeString(klucz, "StolowkaDostepneUslugi", " 4301, 4302 "));
    ASSERT_TRUE(magazyn.writeString(klucz, "StolowkaPrefixSprzedazy", "STO"));
    u = czytaj_ustawienia_sprzedazy(magazyn);
    EXPECT_EQ(u.uslugi_dostepne, " 4301, 4302 "); // as typed; the screen keeps only the integers
    EXPECT_EQ(u.seria, "STO");
}

TEST(KolorIlosc, ByKindAndAvailableQuantity)
{
    const struct {
        char rodzaj;
        bool null;
        const char* ilosc;
        const char* kolor;
        const char* tekst;
    } przypadki[] = {
        {'U', true, "0", "Navy", nullptr},
        {'P', false, "2.5000", "Olive", "2.5"},
        {'P', false, "12.0000", "Olive", "12"},
        {'P', false, "9.9990", "Olive", "10"},
        {'P', false, "10.5000", "Olive", "11"},
        {'P', false, "1.2340", "Olive", "1.23"},
        {'P', false, "0.0000", "Gray", "0"},
        {'P', false, "0.0001", "Olive", "0"}, // any stock left: 4 decimals reach the 0.00005 mark
        {'P', false, "0.0005", "Olive", "0"},
        {'P', true, "0", "Gray", nullptr},
    };
    // Worked cases: kind U is Navy whatever the quantity, while kind P is Gray at null or exactly
    // zero and Olive above that. The text is rounded without trailing zeros: 9.9990 gives 10,
    // 10.5000 gives 11 and 1.2340 gives 1.23, while 0.0005 shows 0 yet stays Olive.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.ilosc);
        const fb::Decimal d = fb::Decimal::fromString(QString::fromLatin1(p.ilosc));
        EXPECT_EQ(Tst_usluga::KolorUslugi(QLatin1Char(p.rodzaj), p.null, d), QString::fromLatin1(p.kolor));
        EXPECT_EQ(Tst_usluga::IloscTekst(p.null, d), p.tekst ? QString::fromLatin1(p.tekst) : kBrakIlosci);
    }
}

using StUslugaTest = SprzedazTest;

TEST_F(StUslugaTest, ListsTheStationsServicesWithColoursAndQuantities)
{
    otworz();
    const auto* g = ekran->lista_u;
    // Three header cells, then 10 rows: the header plus the nine services, in order of name.
    EXPECT_EQ(g->StoredCell(0, 0), "<p align=\"center\">Usługa</p>");
    EXPECT_EQ(g->StoredCell(1, 0), "<p align=\"center\">Dost. Ilość</p>");
    EXPECT_EQ(g->StoredCell(2, 0), "<p align=\"center\"></p>");
    ASSERT_EQ(g->RowCount(), 10);
    // in order of name
    const struct {
        int id;
        const char* nazwa;
        const char* kolor;
        const char* ilosc;
    } wiersze[] = {
        {4304, "Ciasto drożdżowe", "Gray", "0"},
        {4306, "Deser dnia", "Olive", "3"},
        {4301, "Herbata owocowa", "Navy", nullptr},
        {4309, "Kawa mrożona z lodami", "Olive", "10"},
        {4302, "Kawa z mlekiem", "Olive", "12"},
        {4308, "Koktajl owocowy", "Olive", "0.99"},
        {4307, "Obiad dodatkowy", "Navy", nullptr},
        {4303, "Sok pomarańczowy", "Olive", "2.5"},
        {4305, "Woda z cytryną", "Gray", nullptr},
    };
    int r = 1;
    for (const auto& w : wiersze) {
        SCOPED_TRACE(w.nazwa);
        const QString kolor = QString::fromLatin1(w.kolor);
        // The name cell carries the colour, the name and, inside an HTML comment, the service's
        // ID_MAG.
        EXPECT_EQ(g->StoredCell(0, r), QStringLiteral("<p align=\"left\"><font size=\"22\" color=\"cl%1\">%2</font></p><!-- [@ID_MAG:%3]-->")
                                           .arg(kolor, QString::fromUtf8(w.nazwa))
                                           .arg(w.id));
        EXPECT_EQ(g->StoredCell(1, r), QStringLiteral("<p align=\"right\"><font size=\"22\" color=\"cl%1\">%2</font></p>")
                                           .arg(kolor, w.ilosc ? QString::fromLatin1(w.ilosc) : kBrakIlosci));
        // The stored cell names idx:0, while Cells() gives what is drawn, using the screen's own
        // picture st_usluga_0.
        EXPECT_EQ(g->StoredCell(2, r), "<p align=\"center\"><IMG src=\"idx:0\" valign=\"bottom\"></p>");
        // drawn from the screen's own pictures
        EXPECT_TRUE(g->Cells(2, r).contains("src=\"st_usluga_0\"")) << g->Cells(2, r).toStdString();
        ++r;
    }
    // With no card yet, the banner still shows the wait text and the list's transaction stays
    // open.
    EXPECT_EQ(banner(), "Proszę czekać ...");
    EXPECT_TRUE(ekran->IBTransaction1 && ekran->IBTransaction1->isActive());
}

TEST_F(StUslugaTest, ASettingThatIsNoListOfIntegersShowsNoServiceAndNoError)
{
    for (const QString& ust : {QStringLiteral(""), QStringLiteral("  "), QStringLiteral("-1"),
                               QStringLiteral("4301) or (1=1"), QStringLiteral("x; drop table USLUGI")}) {
        SCOPED_TRACE(ust.toStdString());
        // Each of these settings ends with only the header row and the query's condition reduced
        // to -1; the screen is reset before the next one.
        otworz(ust);
        EXPECT_EQ(ekran->lista_u->RowCount(), 1);
        EXPECT_TRUE(ekran->IBUslugi->sql().contains("where U.ID in (-1)")) << ekran->IBUslugi->sql().toStdString();
        ekran.reset();
    }
    otworz(QStringLiteral(" 4301 , abc, 4307 "));
    // Two valid ids give two rows plus the header, while uslugi_dostepne keeps the setting as
    // typed.
    EXPECT_EQ(ekran->lista_u->RowCount(), 3);
    EXPECT_EQ(ekran->uslugi_dostepne, " 4301 , abc, 4307 ");
}

TEST_F(StUslugaTest, CardsShowThePatientOrTheirMessage)
{
    otworz();
    karta("$Z97");
    EXPECT_EQ(ekran->nazwiskoimie->text(), "Mazur Anna");
    EXPECT_EQ(ekran->nrpokoju->text(), "101");
    EXPECT_EQ(ekran->obiekt->text(), "Sanatorium „Jodła”");
    EXPECT_EQ(ekran->pobyt->text(), "Pobyt komercyjny");
    EXPECT_EQ(ekran->dieta->text(), " - ");
    EXPECT_EQ(ekran->nrstolika->text(), " - ");
    EXPECT_EQ(ekran->id_kuracjusza(), 97);
    // The card edit is cleared after reading and remains DM1's active edit.
    EXPECT_EQ(ekran->Edit1->text(), "");
    EXPECT_EQ(DM1->AktywnyEdit, ekran->Edit1);

    // today's diet and the dining table
    wykonaj(druga(), "insert into DIETY (ID, NAZWA) values (4301, 'Lekkostrawna')");
    wykonaj(druga(), "insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA) values (97, current_date, 4301)");
    wykonaj(druga(), "insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA, OPIS) values (4301, 1, 'A ', 3, 'przy oknie')");
    wykonaj(druga(), "update KURACJUSZE set STOLIK_ID = 4301 where ID = 97");
    karta("$Z97");
    EXPECT_EQ(ekran->dieta->text(), "Lekkostrawna");
    // The table label joins the trimmed STOLIK, "/", NR_STOLIKA, " - " and OPIS, so 'A ' and 3
    // give "A/3 - przy oknie".
    EXPECT_EQ(ekran->nrstolika->text(), "A/3 - przy oknie");

    karta("$Z1"); // with a photo
    EXPECT_EQ(ekran->nazwiskoimie->text(), "Kowalska Zofia");
    ASSERT_FALSE(ekran->zdjecie->pixmap().isNull());
    // 133 by 162 is the placeholder's size, so any other size means the photo was loaded.
    EXPECT_NE(ekran->zdjecie->pixmap().size(), QSize(133, 162)); // the photo, not the placeholder

    const struct {
        const char* kod;
        const char* komunikat;
    } przypadki[] = {
        {"$Z7", "Kuracjusz przeniesiony do archiwum! Sprawdź kartę!"},
        {"$Z99999", "Nie odnaleziono takiej osoby!"},
        {"$Z6", "Nie odnaleziono takiej osoby!"}, // no room
        {"$_P1", "Nie rozpoznano karty!"},
        {"$$1", "Nie rozpoznano karty!"},
        {"0004511111", "Nie rozpoznano karty!"},
        {"ABC", "Nie rozpoznano karty!"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kod);
        // A valid card comes first, so each bad code must clear a shown patient: the labels go
        // back to " - " and the photo to the placeholder.
        karta("$Z97");
        karta(QString::fromLatin1(p.kod));
        EXPECT_EQ(banner(), QString::fromUtf8(p.komunikat));
        EXPECT_EQ(ekran->nazwiskoimie->text(), " - ");
        EXPECT_EQ(ekran->nrpokoju->text(), " - ");
        EXPECT_EQ(ekran->zdjecie->pixmap().size(), QSize(133, 162));
        // no sale until a valid card
        dotknij(wiersz("Herbata owocowa"), 2);
        EXPECT_EQ(banner(), "Zbliż kartę kuracjusza przed dodaniem usługi!");
        EXPECT_TRUE(pytania.isEmpty());
    }
}

TEST_F(StUslugaTest, TouchesOutsideTheAddIconAskNothing)
{
    otworz();
    // Touching column 0 without a card also gives the card prompt.
    dotknij(wiersz("Herbata owocowa"), 0);
    EXPECT_EQ(banner(), "Zbliż kartę kuracjusza przed dodaniem usługi!");
    karta("$Z97");
    // Calling the banner's timer slot directly resets the banner to the prompt without waiting.
    ekran->Komunikat_tTimer();
    for (int c : {0, 1}) {
        // With a patient shown, columns 0 and 1 leave the prompt and ask nothing; only column 2
        // asks.
        dotknij(wiersz("Herbata owocowa"), c);
        EXPECT_EQ(banner(), "Proszę zbliżyć kartę kuracjusza do czytnika");
    }
    EXPECT_TRUE(pytania.isEmpty());
    // Answering no leaves the basket empty.
    odpowiedz = false;
    dotknij(wiersz("Herbata owocowa"), 2);
    EXPECT_EQ(pytania, QStringList{"Czy chcesz dodać wybraną usługę?"});
    EXPECT_EQ(baza("select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 97"), "0");
}

TEST_F(StUslugaTest, ClockShowsTheStationsLocalTimeWithThePlainMonthName)
{
    otworz();
    // The hook fixes the time, and ZegarekTimer is called directly instead of waiting for its
    // timer.
    ekran->zegar_lokalny = [] { return QDateTime(QDate(2026, 12, 10), QTime(9, 5, 7)); };
    ekran->ZegarekTimer();
    // The text is the weekday, the day, the month's plain name, the year and the zero-padded time,
    // separated by " | ".
    EXPECT_EQ(ekran->Czas->text(), "czwartek | 10 grudzień 2026 | 09:05:07");
}

// The banner as last painted.
class NamalowanyBaner : public QObject {
public:
    // Records the label's text at every paint, so it holds what was last drawn rather than merely
    // set. The base eventFilter returns false, so painting goes on.
    explicit NamalowanyBaner(QLabel* baner) : m_baner(baner) { baner->installEventFilter(this); }
    QString tekst;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_baner && e->type() == QEvent::Paint)
            tekst = m_baner->text();
        return QObject::eventFilter(o, e);
    }

private:
    QLabel* m_baner;
};

// Reading the patient holds the event loop: "Proszę czekać ..." is on the screen before it,
// and stays until the banner's timer; a message about the card stays its time too.
TEST_F(StUslugaTest, TheBannerShowsWaitOnTheScreenWhileThePatientLoads)
{
    otworz();
    NamalowanyBaner namalowany(ekran->Tresc);
    QStringList w_trakcie;
    // afterOpen fires while the patient is being read, and the text painted by then must already
    // be the wait message.
    QObject::connect(ekran->IBKuracjusz.get(), &fb::Dataset::afterOpen, ekran.get(),
                     [&] { w_trakcie << namalowany.tekst; });
    karta("$Z97");
    EXPECT_EQ(w_trakcie, QStringList{"Proszę czekać ..."});
    EXPECT_EQ(ekran->nazwiskoimie->text(), "Mazur Anna");
    EXPECT_EQ(banner(), "Proszę czekać ...");
    // The banner timer is running after a patient is shown, and again after a refusal.
    EXPECT_TRUE(ekran->Komunikat_t->isActive());
    karta("$Z99999");
    EXPECT_EQ(banner(), "Nie odnaleziono takiej osoby!");
    EXPECT_TRUE(ekran->Komunikat_t->isActive());
}

TEST_F(StUslugaTest, BannerReturnsToThePromptAfterOneAndAHalfSeconds)
{
    otworz();
    // Any message starts the 1.5 s timer; the test then fires its slot directly.
    ekran->Komunikat("x", Qt::red);
    EXPECT_EQ(ekran->Komunikat_t->interval(), 1500);
    EXPECT_TRUE(ekran->Komunikat_t->isActive());
    ekran->Komunikat_tTimer();
    EXPECT_EQ(banner(), "Proszę zbliżyć kartę kuracjusza do czytnika");
}

// The service list with its condition replaced prepares on the resort database (the
// catalogue's texts are prepared with every subsystem's).
TEST_F(StUslugaTest, ServiceListWithItsConditionPrepares)
{
    // Prepared on a read-committed transaction; prepare() throws if the query with the list does
    // not fit the database.
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    fb::Statement s(t.get());
    s.setSql(sql_sprzedaz::uslugi_z_lista(lista_uslug(kWszystkie)));
    EXPECT_NO_THROW(s.prepare());
}

} // namespace

#include "screens/ekrany.h"

namespace {

TEST_F(StUslugaTest, TheLogoOpensTheSettingsForAnAdministratorOnly)
{
    int otwarcia = 0;
    QPointer<QLineEdit> aktywny_w_trakcie;
    otworz();
    ekran->ustawienia_stacji = [&] {
        ++otwarcia;
        aktywny_w_trakcie = DM1->AktywnyEdit;
    };
    // The double-click on the logo checks the rights of whoever is logged in on DM1 at that
    // moment.
    QTest::mouseDClick(ekran->Image1, Qt::LeftButton);
    EXPECT_EQ(banner(), "Nie masz uprawnień!"); // the therapist holds neither 1 nor 218
    EXPECT_EQ(otwarcia, 0);
    QString blad;
    // Logging in with $$2 switches DM1 to an employee who has the rights.
    ASSERT_EQ(DM1->RozpoznajKod(QStringLiteral("$$2"), false, true, 558, blad), 2);
    QTest::mouseDClick(ekran->Image1, Qt::LeftButton);
    EXPECT_EQ(otwarcia, 1);
    // While the settings hook runs, DM1 has no active edit, and afterwards the screen's card edit
    // is active again.
    EXPECT_EQ(aktywny_w_trakcie, nullptr);
    EXPECT_EQ(DM1->AktywnyEdit, ekran->Edit1);
}

TEST_F(StUslugaTest, ArrowPicturesAndArrowKeysMoveTheList)
{
    otworz();
    // Row 1 is the first service. Each click on Image8 moves one row down, and each click on
    // Image7 one row up.
    ekran->lista_u->setRow(1);
    QTest::mouseClick(ekran->Image8, Qt::LeftButton);
    QTest::mouseClick(ekran->Image8, Qt::LeftButton);
    EXPECT_EQ(ekran->lista_u->Row(), 3);
    QTest::mouseClick(ekran->Image7, Qt::LeftButton);
    EXPECT_EQ(ekran->lista_u->Row(), 2);
    // a key typed on the screen reaches the list, letters the card edit
    QTest::keyClick(ekran->Edit1, Qt::Key_Down);
    EXPECT_EQ(ekran->lista_u->Row(), 3);
    ekran->lista_u->setFocus();
    // A typed character on the grid goes into the card edit and moves focus there.
    QTest::keyClick(ekran->lista_u, Qt::Key_Dollar);
    EXPECT_EQ(ekran->Edit1->text(), "$");
    EXPECT_EQ(QApplication::focusWidget(), ekran->Edit1);
    int zdalny = 0;
    ekran->serwis_zdalny = [&] { ++zdalny; };
    QTest::mouseDClick(ekran->wersja, Qt::LeftButton);
    EXPECT_EQ(zdalny, 1);
}

// The close button and the list's arrows are touch buttons with glyphs to find at a glance;
// the arrows show only while the list has rows out of view; the column titles read like
// the other lists'.
TEST_F(StUslugaTest, TouchButtonsAndColumnTitlesAreReadable)
{
    using obraz_testy::ciemny;
    using obraz_testy::wysokosc_znakow;
    // the smallest kiosk screen less a band: nine services do not fit, two do
    auto niski = [this] {
        // Sets 1024 by 600 and processes events, so the layout and the arrows' visibility follow
        // the new size.
        ekran->setGeometry(0, 0, 1024, 600);
        QCoreApplication::processEvents();
    };
    otworz(QStringLiteral("4301,4302"));
    niski();
    EXPECT_FALSE(ekran->Image7->isVisible());
    EXPECT_FALSE(ekran->Image8->isVisible());
    // The list's width with the arrows hidden, compared later once the nine-service list shows
    // them.
    const int szerokosc = ekran->lista_u->width();

    otworz();
    niski();
    // Takes 40 pixels as the row height, so the rows must overflow the viewport for the arrows to
    // be due.
    ASSERT_GT(ekran->lista_u->RowCount() * 40, ekran->lista_u->viewport()->height());
    EXPECT_EQ(ekran->lista_u->width(), szerokosc); // the hidden arrows kept their room
    for (widgets::ClickLabel* b : {ekran->Image2, ekran->Image7, ekran->Image8}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isVisible());
        // Each button must be at least 64 by 64 pixels and hold a dark glyph at least 16 pixels
        // tall.
        EXPECT_GE(b->width(), 64);
        EXPECT_GE(b->height(), 64);
        EXPECT_GE(wysokosc_znakow(b, ciemny), 16);
    }
    QHeaderView* tytuly = ekran->lista_u->horizontalHeader();
    // The first header section, inset by 2 pixels on each side so its borders are not counted.
    const QRect usluga(tytuly->sectionViewportPosition(0) + 2, 2, tytuly->sectionSize(0) - 4, tytuly->height() - 4);
    EXPECT_GE(wysokosc_znakow(tytuly->viewport(), ciemny, usluga), 15); // "Usługa" from the ł to the g
}

} // namespace

#include "support/modalne.h"

namespace {

TEST_F(StUslugaTest, TheEntryFunctionShowsTheScreenModallyAndRestoresTheCardEdit)
{
    QLineEdit wlasny;
    DM1->AktywnyEdit = &wlasny;
    int wierszy = -1;
    bool wlasny_edit_ekranu = false;
    int szerokosc = 0, widok = 0;
    // Runs when the screen is shown modally. Clicking Image2 ends it, and pokaz_sprzedaz_uslug
    // returns that result, 2.
    const auto obserwator = gdy_modalne<Tst_usluga>([&](Tst_usluga* e) {
        wierszy = e->lista_u->RowCount();
        wlasny_edit_ekranu = DM1->AktywnyEdit == e->Edit1;
        szerokosc = e->lista_u->ColWidths(0) + e->lista_u->ColWidths(1) + e->lista_u->ColWidths(2);
        widok = e->lista_u->viewport()->width();
        QTest::mouseClick(e->Image2, Qt::LeftButton);
    });
    UstawieniaSprzedazy u;
    u.uslugi_dostepne = QStringLiteral("4301,4302");
    EXPECT_EQ(pokaz_sprzedaz_uslug(u), 2);
    // Two services give three rows with the header.
    EXPECT_EQ(wierszy, 3);
    EXPECT_TRUE(wlasny_edit_ekranu); // the screen's own edit while shown, never the opener's
    EXPECT_EQ(szerokosc, widok);   // the name column fills the width
    // Once the screen has closed, the opener's edit is DM1's active edit again.
    EXPECT_EQ(DM1->AktywnyEdit, &wlasny);
}

} // namespace

namespace {

// Shown without a database: the screen says so and a card or a touch does no harm.
TEST_F(StUslugaTest, WithoutTheDatabaseTheScreenShowsAnErrorInsteadOfFailing)
{
    // Closing the connection before the screen opens makes loading fail.
    DM1->IBBaza->close();
    otworz();
    EXPECT_EQ(banner(), "Nieoczekiwany błąd!");
    EXPECT_EQ(ekran->lista_u->RowCount(), 1);
    karta("$Z97");
    EXPECT_EQ(banner(), "Nieoczekiwany błąd!");
    EXPECT_EQ(ekran->nazwiskoimie->text(), " - ");
    QString k;
    // DodajUsluge reports the failure by returning false and puts the connection message in k.
    EXPECT_FALSE(ekran->DodajUsluge(1, k));
    EXPECT_EQ(k, "Błąd połączenia z bazą!");
}

} // namespace
