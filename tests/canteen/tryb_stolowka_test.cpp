/*
 * Checks Ttryb_stolowka, the canteen screen that counts portions per diet for the chosen meal,
 * reads patient cards and confirms rooms. The fixture sets its hooks: ustawienia returns the
 * current u, so a change to u reaches the next count; pokaz_info replaces showing the patient
 * window, counting calls and returning odpowiedz_info, 1 to confirm and 2 to cancel; pytaj records
 * messages. karta types a code into Edit1 and presses Return. TearDown clears the pytaj and
 * keyboard replacements.
 */
#include "canteen/stolowka.h"
#include "canteen/stolowka_info.h"
#include "canteen/stolowka_pokoj_info.h"
#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "screens/klawiatura.h"
#include "screens/pytaj.h"
#include "support/fixtures.h"
#include "widgets/clicklabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TrybStolowkaTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        u.Stolowka = 1;
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            pytania << t;
            return true;
        });
    }
    void TearDown() override
    {
        ustaw_zastepstwo_pytaj({});
        ustaw_zastepstwo_klawiatury({});
        BazaTest::TearDown();
    }
    // Hooks are set before show; tests read counts right after ekran returns, so the first count
    // has run by then.
    std::unique_ptr<Ttryb_stolowka> ekran()
    {
        auto e = std::make_unique<Ttryb_stolowka>();
        e->ustawienia = [this] { return u; };
        e->id_pracownika = 3;
        e->pokaz_info = [this](Tstol_info& i) {
            ++okna_info;
            return odpowiedz_info;
        };
        e->show();
        return e;
    }
    // Takes column then row, the reverse of QTableWidget::item; returns empty for a missing cell,
    // the text between <b> and </b> when both are there, else the whole text: for x<b>12</b>y, a
    // is 1 and b is 6, giving mid(4, 2) = 12.
    static QString liczba(QTableWidget* s, int c, int r)
    {
        auto* it = s->item(r, c);
        if (!it)
            return {};
        // the number between <b> and </b>
        const QString t = it->text();
        const int a = t.indexOf(QStringLiteral("<b>"));
        const int b = t.indexOf(QStringLiteral("</b>"));
        return a < 0 || b < 0 ? t : t.mid(a + 3, b - a - 3);
    }
    int wpisy(const QString& warunek = QStringLiteral("1 = 1"))
    {
        return sql_wartosc(QStringLiteral("select count(*) from STOLOWKI_WEJSCIA where ") + warunek, {}, {}).toInt();
    }
    void karta(Ttryb_stolowka& e, const QString& kod)
    {
        e.Edit1->setFocus();
        QTest::keyClicks(e.Edit1, kod);
        QTest::keyClick(e.Edit1, Qt::Key_Return);
    }

    UstawieniaStolowki u;
    QStringList pytania;
    int okna_info = 0;
    int odpowiedz_info = 1;
};

// Breakfast at canteen 1: per diet planned residents / reservations / issued / remaining.
TEST_F(TrybStolowkaTest, CountsPerDietAndTotals)
{
    auto e = ekran();
    ASSERT_EQ(e->lista1->rowCount(), 1 + 2 * 4);
    // Remaining is planned less issued: Cukrzycowa has 1 planned and 1 issued, so 0 left, while
    // Podstawowa's 3 reservations leave its remaining at 1.
    struct {
        int r;
        const char* dieta;
        const char* ile, *rez, *wydano, *pozostalo;
    } wiersze[] = {
        {1, "Podstawowa", "1", "3", "0", "1"},
        {3, "Lekkostrawna", "1", "0", "0", "1"},
        {5, "Cukrzycowa", "1", "0", "1", "0"},
        {7, "Wegetariańska", "2", "0", "0", "2"},
    };
    for (const auto& w : wiersze) {
        SCOPED_TRACE(w.dieta);
        EXPECT_TRUE(e->lista1->item(w.r, 0)->text().contains(QString::fromUtf8(w.dieta)));
        EXPECT_EQ(liczba(e->lista1, 1, w.r), QLatin1String(w.ile));
        EXPECT_EQ(liczba(e->lista1, 2, w.r), QLatin1String(w.rez));
        EXPECT_EQ(e->lista1->rowSpan(w.r, 1), 2);
        EXPECT_EQ(liczba(e->lista1, 3, w.r), QLatin1String(w.wydano));
        EXPECT_EQ(liczba(e->lista1, 4, w.r), QLatin1String(w.pozostalo));
    }
    // The diet's own name of the meal below the diet's name.
    EXPECT_TRUE(e->lista1->item(5, 0)->text().contains(QStringLiteral("(ŚNIADANIE BEZ CUKRU)")));
    // Totals: 5 planned is 1 + 1 + 1 + 2, and 4 remaining is 5 less the 1 issued.
    EXPECT_EQ(liczba(e->lista, 1, 0), QStringLiteral("5"));
    EXPECT_EQ(liczba(e->lista, 2, 0), QStringLiteral("3"));
    EXPECT_EQ(liczba(e->lista, 2, 1), QStringLiteral("8"));
    EXPECT_EQ(liczba(e->lista, 3, 0), QStringLiteral("1"));
    EXPECT_EQ(liczba(e->lista, 4, 0), QStringLiteral("4"));
    EXPECT_EQ(e->Tresc->text(), QStringLiteral("Proszę zbliżyć kartę kuracjusza do czytnika"));
}

TEST_F(TrybStolowkaTest, CanteenSettings)
{
    // Only the second canteen: its counts alone.
    u = {};
    u.Stolowka2 = 3;
    auto e = ekran();
    EXPECT_EQ(liczba(e->lista, 1, 0), QStringLiteral("2")); // Górska and Dudek
    // The same canteen twice counts twice.
    u.Stolowka = 3;
    // policz_posilki asks ustawienia again, so the changed u is used: canteen 3 as both canteens
    // gives 2 + 2 = 4.
    e->policz_posilki(QLatin1Char('S'));
    EXPECT_EQ(liczba(e->lista, 1, 0), QStringLiteral("4"));
    // None: no diets, zero totals.
    u = {};
    e->policz_posilki(QLatin1Char('S'));
    EXPECT_EQ(e->lista1->rowCount(), 1);
    EXPECT_EQ(liczba(e->lista, 1, 0), QStringLiteral("0"));
    EXPECT_EQ(liczba(e->lista, 3, 0), QStringLiteral("0"));
}

// 1000 planned portions switch the big numbers to size 17 from that row on.
TEST_F(TrybStolowkaTest, FontSizeForLargeCounts)
{
    // 1200 breakfasts of diet 3 at canteen 1 push the planned count past 1000.
    sql_wartosc(QStringLiteral("insert into ZYW_PLAN (DATA, ID_STOLOWKI, SRC, DIETA, SNIADAN) values (current_date, 1, 'P', 3, 1200)"),
                {}, {});
    auto e = ekran();
    // Row 1, before the large row, keeps size 23; rows 5 and 7 and the totals use 17, which fs
    // then holds.
    EXPECT_TRUE(e->lista1->item(1, 1)->text().contains(QStringLiteral("size=\"23\"")));
    EXPECT_TRUE(e->lista1->item(5, 1)->text().contains(QStringLiteral("size=\"17\"")));
    EXPECT_TRUE(e->lista1->item(7, 1)->text().contains(QStringLiteral("size=\"17\"")));
    EXPECT_TRUE(e->lista->item(0, 3)->text().contains(QStringLiteral("size=\"17\"")));
    EXPECT_EQ(e->fs, QStringLiteral("17"));
}

TEST_F(TrybStolowkaTest, ChoosingAMealRecounts)
{
    auto e = ekran();
    // Choosing dinner sets aktywny_posilek, paints that button green and the others grey.
    QTest::mouseClick(e->obiad, Qt::LeftButton);
    EXPECT_EQ(e->aktywny_posilek, QLatin1Char('O'));
    EXPECT_EQ(e->obiad->palette().color(QPalette::Window), QColor(96, 191, 0));
    EXPECT_EQ(e->sniadanie->palette().color(QPalette::Window), QColor(192, 192, 192));
    // Supper: Bielecki's diet has it, so four diets again; afternoon snack is off for him.
    QTest::mouseClick(e->podwieczorek, Qt::LeftButton);
    EXPECT_EQ(e->aktywny_posilek, QLatin1Char('P'));
    EXPECT_EQ(liczba(e->lista, 1, 0), QStringLiteral("3"));
}

// A confirmed check writes one entry; the counts follow and the refresh starts again.
TEST_F(TrybStolowkaTest, PatientCardWritesTheMeal)
{
    auto e = ekran();
    // Stopping the timer first shows that the write restarts it, at its 300000 ms interval.
    e->odswiez_liste->stop();
    karta(*e, QStringLiteral("$Z90"));
    EXPECT_EQ(okna_info, 1);
    // One patient window, then one 'P' entry for breakfast, canteen 1 and operator 3; row 1's
    // issued count follows at once and Edit1 is emptied.
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 90 and POSILEK = 'S' and ID_STOLOWKI = 1 and ID_OPERATORA = 3 and RP = 'P'")), 1);
    EXPECT_EQ(liczba(e->lista1, 3, 1), QStringLiteral("1"));
    EXPECT_TRUE(e->odswiez_liste->isActive());
    EXPECT_EQ(e->odswiez_liste->interval(), 300000);
    EXPECT_TRUE(e->Edit1->text().isEmpty());

    // Cancelled: nothing written, no message, counts refreshed.
    odpowiedz_info = 2;
    const int przed = wpisy();
    karta(*e, QStringLiteral("$Z92"));
    EXPECT_EQ(wpisy(), przed);
}

TEST_F(TrybStolowkaTest, CardsThatAreNotPatients)
{
    auto e = ekran();
    // An operator card, a bare number and plain text are refused alike, with no patient window.
    for (const QString& kod : {QStringLiteral("$$3"), QStringLiteral("0004530090"), QStringLiteral("XYZ")}) {
        karta(*e, kod);
        EXPECT_EQ(e->Tresc->text(), QStringLiteral("Nie rozpoznano karty!")) << kod.toStdString();
    }
    karta(*e, QStringLiteral("$Z9999"));
    EXPECT_EQ(e->Tresc->text(), QStringLiteral("Nie odnaleziono takiej osoby!"));
    EXPECT_EQ(okna_info, 0);
    // Only the 2 entries already dated today remain, so none of these cards wrote.
    EXPECT_EQ(wpisy(QStringLiteral("DATA_WPISU >= current_date")), 2);
}

// A patient of another canteen, confirmed at a station with only its second canteen set,
// is written with that canteen, never with an unset -1.
TEST_F(TrybStolowkaTest, OtherCanteenWithOnlySecondCanteen)
{
    u = {};
    u.Stolowka2 = 3;
    u.BlokowaniePotwierdzaniaInnejStolowki = true;
    u.Wejscie = 7;
    auto e = ekran();
    karta(*e, QStringLiteral("$Z90")); // canteen 1
    // Patient 90 belongs to canteen 1, yet with only Stolowka2 set the entry goes to canteen 3
    // with entry 7.
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 90 and ID_STOLOWKI = 3 and WEJSCIE = 7")), 1);
    EXPECT_EQ(wpisy(QStringLiteral("ID_STOLOWKI < 1")), 0);
    // Both set: a patient of the second canteen goes to it, others to the first.
    u.Stolowka = 1;
    karta(*e, QStringLiteral("$Z96"));
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 96 and ID_STOLOWKI = 3")), 1);
    // Default settings give -1 from stolowka_wpisu, the value the checks above keep out of the
    // table.
    EXPECT_EQ(UstawieniaStolowki{}.stolowka_wpisu(5), -1);
}

TEST_F(TrybStolowkaTest, RoomInput)
{
    struct {
        QStringList wpisane; // typed texts in turn; past the end the keyboard is cancelled
        QStringList komunikaty;
        bool pokazano;
    } przypadki[] = {
        {{QStringLiteral("   ")}, {QStringLiteral("Musisz podać numer pokoju!")}, false},
        {{QStringLiteral("12345678901")}, {QStringLiteral("Musisz podać poprawny numer pokoju!")}, false},
        {{QStringLiteral("999"), QStringLiteral("998")},
         {QStringLiteral("Nie znaleziono pokoju 999!"), QStringLiteral("Nie znaleziono pokoju 998!")}, false},
        {{QStringLiteral("15")}, {QStringLiteral("W wybranym pokoju brak osób należących do tej stołówki!")}, false},
        {{QStringLiteral("1234567890")}, {QStringLiteral("Nie znaleziono pokoju 1234567890!")}, false},
        {{}, {}, false},
        {{QStringLiteral(" 301 ")}, {}, true},
    };
    // An 11-digit entry is refused as invalid while 10 digits are searched as a room; a blank
    // entry counts as none given.
    auto e = ekran();
    for (const auto& p : przypadki) {
        int n = 0;
        // n restarts per case; each error reopens the keyboard until the replacement returns
        // false, so 999 and 998 give two messages.
        ustaw_zastepstwo_klawiatury([&](bool, QString& t) {
            if (n >= p.wpisane.size())
                return false;
            t = p.wpisane.at(n++);
            return true;
        });
        pytania.clear();
        int pokazano = 0;
        QString pokoj;
        // pokaz_pokoj replaces running the room window: it gets the filled window for the trimmed
        // room 301, checks its three occupants and answers 1, which the screen reports as
        // confirmed.
        e->pokaz_pokoj = [&](Tstol_pok_info& o) {
            ++pokazano;
            pokoj = o.pokoj;
            EXPECT_EQ(o.IBOsoby->recordCount(), 3);
            return 1;
        };
        QTest::mouseClick(e->pokoj, Qt::LeftButton);
        EXPECT_EQ(pytania, p.komunikaty);
        EXPECT_EQ(pokazano == 1, p.pokazano);
        if (p.pokazano) {
            EXPECT_EQ(pokoj, QStringLiteral("301"));
            EXPECT_EQ(e->Tresc->text(), QStringLiteral("Posiłki zatwierdzono pomyślnie!"));
        }
    }
    EXPECT_EQ(DM1->AktywnyEdit, e->Edit1);
}

TEST_F(TrybStolowkaTest, LogoNeedsRights)
{
    auto e = ekran();
    int ustawienia = 0;
    e->ustawienia_stacji = [&] { ++ustawienia; };
    QString blad;
    // Each RozpoznajKod call must return 2; after the canteen-only card the logo's double click is
    // refused, after the administrator's it opens the station settings.
    ASSERT_EQ(DM1->RozpoznajKod(QStringLiteral("$$3"), false, true, 560, blad), 2); // canteen right only
    QTest::mouseDClick(e->Image1, Qt::LeftButton);
    EXPECT_EQ(e->Tresc->text(), QStringLiteral("Nie masz uprawnień!"));
    EXPECT_EQ(ustawienia, 0);
    ASSERT_EQ(DM1->RozpoznajKod(QStringLiteral("$$2"), false, true, 560, blad), 2); // administrator
    QTest::mouseDClick(e->Image1, Qt::LeftButton);
    EXPECT_EQ(ustawienia, 1);
    int serwis = 0, sprzedaz = 0;
    e->serwis_zdalny = [&] { ++serwis; };
    e->sprzedaz_uslug = [&] { ++sprzedaz; };
    // Double-clicking the version starts the remote service; the service button turns grey while
    // pressed and on release turns red and calls sprzedaz_uslug.
    QTest::mouseDClick(e->wersja, Qt::LeftButton);
    QTest::mousePress(e->usluga, Qt::LeftButton);
    EXPECT_EQ(e->usluga->palette().color(QPalette::Window), QColor(192, 192, 192));
    QTest::mouseRelease(e->usluga, Qt::LeftButton);
    EXPECT_EQ(e->usluga->palette().color(QPalette::Window), QColor(233, 44, 10));
    EXPECT_EQ(serwis, 1);
    EXPECT_EQ(sprzedaz, 1);
}

// A count asked for while one runs (the refresh timer inside a child window's loop)
// waits for it and runs once after it.
TEST_F(TrybStolowkaTest, NeverTwoCountsAtOnce)
{
    auto e = ekran();
    int wywolania = 0;
    // ustawienia runs at the start of each count, so the first count can ask for another while it
    // runs: liczy() is true, the nested call returns without counting, and exactly one more count
    // follows.
    e->ustawienia = [&] {
        ++wywolania;
        if (wywolania == 1) {
            EXPECT_TRUE(e->liczy());
            e->policz_posilki(QLatin1Char('S'));
            EXPECT_EQ(wywolania, 1);
        }
        return u;
    };
    e->policz_posilki(QLatin1Char('S'));
    EXPECT_EQ(wywolania, 2);
    EXPECT_FALSE(e->liczy());
}

// Another station's entry shows after the refresh timer's count.
TEST_F(TrybStolowkaTest, RefreshTimerShowsOtherStationsEntries)
{
    auto e = ekran();
    EXPECT_EQ(e->odswiez_liste->interval(), 300000);
    ASSERT_TRUE(e->odswiez_liste->isActive());
    {
        // A second connection to the same database copy writes an entry, as another station would;
        // the screen shows it only after its own count.
        auto druga = testy::polacz(kopia->sciezka());
        fb::Transaction t(druga.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, POSILEK, ID_STOLOWKI) values ('K', 90, 'S', 1)"));
        s.execute();
        t.commit();
    }
    EXPECT_EQ(liczba(e->lista, 3, 0), QStringLiteral("1"));
    // A 1 ms interval fires the timer at once; qWaitFor keeps the event loop running for up to
    // 2000 ms until the issued total reads 2.
    e->odswiez_liste->setInterval(1);
    e->odswiez_liste->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return liczba(e->lista, 3, 0) == QStringLiteral("2"); }, 2000));
    EXPECT_TRUE(e->odswiez_liste->isActive()); // started again by that count
}

// The server gone between the check and the write: the meal is reported as not recorded.
TEST_F(TrybStolowkaTest, FailedWriteIsReported)
{
    auto e = ekran();
    // The connection closes after the check is confirmed, so only the write fails.
    e->pokaz_info = [this](Tstol_info&) {
        dm->IBBaza->close();
        return 1;
    };
    karta(*e, QStringLiteral("$Z90"));
    EXPECT_EQ(e->Tresc->text(), QStringLiteral("Błąd zatwierdzania posiłku!"));
    // Reopened so wpisy can query the table.
    dm->IBBaza->open();
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 90 and POSILEK = 'S'")), 0);
}

// The server gone: the count fails, the banner says so, the refresh timer runs again.
TEST_F(TrybStolowkaTest, ServerGone)
{
    auto e = ekran();
    // With the connection closed, choosing supper starts a count that fails; afterwards the timer
    // runs and liczy() is false.
    dm->IBBaza->close();
    QTest::mouseClick(e->kolacja, Qt::LeftButton);
    EXPECT_EQ(e->Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
    EXPECT_TRUE(e->odswiez_liste->isActive());
    EXPECT_FALSE(e->liczy());
}

} // namespace
