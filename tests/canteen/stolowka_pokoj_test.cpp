/*
 * Checks Tstol_pok_info, the list of a room's occupants from which several meals are confirmed in
 * one step. PokojTest sets canteen 1 and entry 4 and swaps pytaj for a recorder that keeps every
 * message in pytania and answers true; TearDown removes it. okno builds, fills and shows a window,
 * stany reads each row's state through stan_wiersza, and wpisy counts STOLOWKI_WEJSCIA rows. In
 * the states seen here 0 is free, 1 marked, 2 blocked as another canteen's and 3 already eaten.
 */
#include "canteen/stolowka_pokoj_info.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "screens/pytaj.h"
#include "support/fixtures.h"
#include "support/modalne.h"
#include "widgets/clicklabel.h"

#include "obraz_support.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PokojTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        u.Stolowka = 1;
        u.Wejscie = 4;
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            pytania << t;
            return true;
        });
    }
    void TearDown() override
    {
        ustaw_zastepstwo_pytaj({});
        BazaTest::TearDown();
    }
    // The list is filled by odswiez_liste before showing; id_pracownika 3 is the operator the
    // confirm test expects in ID_OPERATORA.
    std::unique_ptr<Tstol_pok_info> okno(const QString& pokoj, const QString& posilek = QStringLiteral("S"))
    {
        auto o = std::make_unique<Tstol_pok_info>(u);
        o->jak_posilek = posilek;
        o->pokoj = pokoj;
        o->id_pracownika = 3;
        o->odswiez_liste();
        o->resize(1024, 768);
        o->show();
        return o;
    }
    QList<int> stany(Tstol_pok_info& o)
    {
        QList<int> w;
        for (int r = 1; r <= o.IBOsoby->recordCount(); ++r)
            w << o.stan_wiersza(r);
        return w;
    }
    // The condition is pasted after where as raw SQL, so callers pass whole predicates such as 1 =
    // 1.
    int wpisy(const QString& warunek)
    {
        return sql_wartosc(QStringLiteral("select count(*) from STOLOWKI_WEJSCIA where ") + warunek, {}, {}).toInt();
    }
    UstawieniaStolowki u;
    QStringList pytania;
};

// Room 301 at breakfast: Barbara due, Stanisław already had it, Górska eats elsewhere.
TEST_F(PokojTest, RowStates)
{
    // With BlokowaniePotwierdzaniaInnejStolowki set, the third occupant's row turns from 2 to 0;
    // room 302 lists only occupants with a table and a plan for the meal.
    struct {
        const char* nazwa;
        const char* pokoj;
        char posilek;
        bool inna;
        QList<int> stany;
        bool zaznacz_wszystko;
    } przypadki[] = {
        {"breakfast", "301", 'S', false, {0, 3, 2}, true},
        {"other canteen allowed", "301", 'S', true, {0, 3, 0}, true},
        {"room 302: no table is not listed, no plan is not listed", "302", 'P', false, {2}, false},
        {"room 302 breakfast: one of two taken", "302", 'S', false, {0}, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        u.BlokowaniePotwierdzaniaInnejStolowki = p.inna;
        auto o = okno(QLatin1String(p.pokoj), QString(QLatin1Char(p.posilek)));
        EXPECT_EQ(stany(*o), p.stany);
        // The select-all button shows only where some row can be marked, and potw_pos stays hidden
        // until a row is marked.
        EXPECT_EQ(o->zaznacz_odznacz->isVisibleTo(o.get()), p.zaznacz_wszystko);
        EXPECT_FALSE(o->potw_pos->isVisibleTo(o.get()));
    }
}

TEST_F(PokojTest, CellsAndTitle)
{
    auto o = okno(QStringLiteral("301"));
    EXPECT_EQ(o->Label1->text(), QStringLiteral("Lista osób przebywających w pokoju 301"));
    // Cells takes the column first and the row second; row 0 holds the titles, so occupants begin
    // at row 1.
    EXPECT_TRUE(o->lista->Cells(4, 0).contains(QStringLiteral("Śn.")));
    EXPECT_EQ(o->lista->Cells(0, 1), QStringLiteral("<p align=\"center\"><img src=\"NIEZAZNACZONY\"><!--[@ID:0]--></p>"));
    EXPECT_TRUE(o->lista->Cells(1, 1).contains(QStringLiteral("Adamczyk Barbara")));
    EXPECT_TRUE(o->lista->Cells(5, 2).contains(QStringLiteral("07:45")));
    EXPECT_TRUE(o->lista->Cells(4, 2).contains(QStringLiteral("<b>0</b>")));
    // Górska's canteen in maroon, with the building of the room below it.
    EXPECT_TRUE(o->lista->Cells(2, 3).contains(QStringLiteral("<font color=\"clMaroon\">ST.ZDRÓJ</font>")));
    EXPECT_TRUE(o->lista->Cells(2, 3).contains(QStringLiteral("<font color=\"clNavy\">JODŁA</font>")));
    // The state pictures' column has no title: nothing drawn in its title cell.
    QHeaderView* tytuly = o->lista->horizontalHeader();
    // A rectangle inside column 0's title, 2 pixels in from each edge, so only what is drawn in
    // that cell is measured.
    const QRect stan(tytuly->sectionViewportPosition(0) + 2, 2, tytuly->sectionSize(0) - 4, tytuly->height() - 4);
    EXPECT_EQ(obraz_testy::wysokosc_znakow(tytuly->viewport(), obraz_testy::ciemny, stan), 0) << o->lista->Cells(0, 0).toStdString();
    // The whole header must still show dark glyphs at least 15 pixels tall, so an empty state
    // title is not just an unpainted header.
    EXPECT_GE(obraz_testy::wysokosc_znakow(tytuly->viewport(), obraz_testy::ciemny), 15); // the other titles are there
    // An empty meal code gives the breakfast short name; an unknown code gives an empty string.
    EXPECT_EQ(SkrotPosilku(QString()), QStringLiteral("Śn."));
    EXPECT_EQ(SkrotPosilku(QStringLiteral("X")), QString());
}

// The bottom bar as the main screen's: a 29-pixel clock line and a bold "LUMERA", white.
TEST_F(PokojTest, BottomBarReadsLikeTheMainScreens)
{
    auto o = okno(QStringLiteral("301"));
    // The clock is filled by calling its timer slot directly.
    o->ZegarekTimer();
    auto* logo = o->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(logo, nullptr);
    EXPECT_GE(obraz_testy::wysokosc_znakow(o->Czas, obraz_testy::jasny), 24) << "the clock's line";
    EXPECT_GE(obraz_testy::wysokosc_znakow(logo, obraz_testy::jasny), 16) << "the logo";
}

TEST_F(PokojTest, MarkingAndSelectAll)
{
    u.BlokowaniePotwierdzaniaInnejStolowki = true;
    auto o = okno(QStringLiteral("301"));
    o->listaClickCell(1, 1); // not column 0: nothing
    EXPECT_EQ(stany(*o), (QList<int>{0, 3, 0}));
    o->listaClickCell(1, 0);
    o->listaClickCell(2, 0); // taken: nothing
    EXPECT_EQ(stany(*o), (QList<int>{1, 3, 0}));
    EXPECT_TRUE(o->potw_pos->isVisibleTo(o.get()));
    o->listaClickCell(3, 0);
    o->listaClickCell(1, 0);
    EXPECT_TRUE(o->potw_pos->isVisibleTo(o.get())); // row 3 still marked
    // Unmarking the last marked row hides the confirm button again.
    o->listaClickCell(3, 0);
    EXPECT_FALSE(o->potw_pos->isVisibleTo(o.get()));
    // Select all marks every free row and leaves the eaten one at 3; a second click unmarks them
    // all.
    QTest::mouseClick(o->zaznacz_odznacz, Qt::LeftButton);
    EXPECT_EQ(stany(*o), (QList<int>{1, 3, 1}));
    EXPECT_TRUE(o->potw_pos->isVisibleTo(o.get()));
    QTest::mouseClick(o->zaznacz_odznacz, Qt::LeftButton);
    EXPECT_EQ(stany(*o), (QList<int>{0, 3, 0}));
    EXPECT_FALSE(o->potw_pos->isVisibleTo(o.get()));
    // Confirming with nothing marked only reports that no meals are available.
    o->potw_posClick();
    EXPECT_EQ(pytania, QStringList{QStringLiteral("Brak dostępnych posiłków!")});
}

TEST_F(PokojTest, ConfirmWritesAllMarkedInOneStep)
{
    u.BlokowaniePotwierdzaniaInnejStolowki = true;
    auto o = okno(QStringLiteral("301"));
    QTest::mouseClick(o->zaznacz_odznacz, Qt::LeftButton);
    // The click runs inside exec, so the result of 1 shows the confirm closed the dialog.
    const auto obserwator = gdy_modalne<Tstol_pok_info>([](Tstol_pok_info* d) { QTest::mouseClick(d->potw_pos, Qt::LeftButton); });
    EXPECT_EQ(o->exec(), 1);
    // Both marked occupants are written as 'R' rows with today's date, breakfast, operator 3 and
    // the fixture's entry 4.
    EXPECT_EQ(wpisy(QStringLiteral("RP = 'R' and DATA_WPISU = current_date and POSILEK = 'S' and ID_OPERATORA = 3 and WEJSCIE = 4")), 2);
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 90 and ID_STOLOWKI = 1 and RP = 'R'")), 1);
    EXPECT_EQ(wpisy(QStringLiteral("ID_KONSUMENTA = 92 and ID_STOLOWKI = 1 and RP = 'R'")), 1);
    // Reloaded, the room shows them taken.
    o->odswiez_liste();
    EXPECT_EQ(stany(*o), (QList<int>{3, 3, 3}));
}

// Only the second canteen set: an occupant of another canteen is written with it, not -1.
TEST_F(PokojTest, OtherCanteenWithOnlySecondCanteen)
{
    // Resetting u drops SetUp's canteen and entry, leaving canteen 1 only as the second canteen.
    u = {};
    u.Stolowka2 = 1;
    u.BlokowaniePotwierdzaniaInnejStolowki = true;
    auto o = okno(QStringLiteral("301"));
    QTest::mouseClick(o->zaznacz_odznacz, Qt::LeftButton);
    o->potw_posClick();
    // potw_posClick is called without exec, and result() still reads 1.
    EXPECT_EQ(o->result(), 1);
    EXPECT_EQ(wpisy(QStringLiteral("RP = 'R' and ID_STOLOWKI = 1")), 2);
    EXPECT_EQ(wpisy(QStringLiteral("ID_STOLOWKI < 1")), 0);
}

// An insert that fails part-way leaves none of the confirmation behind; the marks stay.
TEST_F(PokojTest, FailedInsertRollsEverythingBack)
{
    {
        // Each DDL statement runs in its own committed transaction, the exception before the
        // trigger that raises it.
        auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
        fb::Statement s(t.get());
        s.setSql(QStringLiteral("create exception TEST_ODMOWA 'odmowa'"));
        s.execute();
        t->commit();
        auto t2 = utworz_transakcje(fb::TransactionKind::ReadCommitted);
        fb::Statement s2(t2.get());
        // The trigger refuses any insert for patient 92, one of the two rows marked below.
        s2.setSql(QStringLiteral(
            "create trigger TEST_ODMOWA_BI for STOLOWKI_WEJSCIA before insert as begin "
            "if (new.ID_KONSUMENTA = 92) then exception TEST_ODMOWA; end"));
        s2.execute();
        t2->commit();
    }
    u.BlokowaniePotwierdzaniaInnejStolowki = true;
    auto o = okno(QStringLiteral("301"));
    QTest::mouseClick(o->zaznacz_odznacz, Qt::LeftButton);
    // Counted after marking and before confirming, so any row left by the failed confirm would
    // show.
    const int przed = wpisy(QStringLiteral("1 = 1"));
    o->potw_posClick();
    EXPECT_EQ(pytania, QStringList{QStringLiteral("Błąd zatwierdzania posiłków!")});
    // No row of the confirm remains, patient 90's included: the rows are kept or dropped together.
    EXPECT_EQ(wpisy(QStringLiteral("1 = 1")), przed);
    // The marks survive and the window stays open for another try.
    EXPECT_EQ(stany(*o), (QList<int>{1, 3, 1}));
    EXPECT_TRUE(o->isVisible());
}

TEST_F(PokojTest, CloseWritesNothing)
{
    auto o = okno(QStringLiteral("301"));
    o->listaClickCell(1, 0);
    // Image2 closes the dialog with 2 while a row is marked, and nothing is written.
    const auto obserwator = gdy_modalne<Tstol_pok_info>([](Tstol_pok_info* d) { QTest::mouseClick(d->Image2, Qt::LeftButton); });
    EXPECT_EQ(o->exec(), 2);
    EXPECT_EQ(wpisy(QStringLiteral("RP = 'R'")), 0);
}

} // namespace
