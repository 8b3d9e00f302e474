#include "rcp_baza.h"
#include "fb/dataset.h"
#include "widgets/monthview.h"
#include "worktime/kalendarz_rcp.h"
#include "worktime/rcp_info.h"

#include <QImage>
#include <algorithm>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace kalendarz_rcp;

const QColor zielony(0x97, 0xFF, 0xCB);   // $CBFF97
const QColor czerwony(0xFF, 0x17, 0x17);  // $1717FF
const QColor jasnoczerwony(0xFF, 0xD7, 0xD7); // $D7D7FF

struct Dzien {
    const char* opis;
    QDate dzien;
    const char* swieta;
    QDate zastapiony; // invalid: no day off in lieu on this day
    QColor wypelnienie;
    QColor trojkat;
};

// March 2026 shown: the 7th, 14th are Saturdays; 28 February and 1 April are neighbours.
TEST(KalendarzMalowanie, DayPaintingDecisions)
{
    const QDate marzec(2026, 3, 15);
    const Dzien tabela[] = {
        {"weekday", QDate(2026, 3, 10), "|", {}, {}, {}},
        {"Saturday", QDate(2026, 3, 14), "|", {}, zielony, {}},
        {"Sunday", QDate(2026, 3, 15), "|", {}, {}, {}},
        {"company day off", QDate(2026, 3, 11), "|1|11|", {}, czerwony, {}},
        {"company day off on a Saturday", QDate(2026, 3, 7), "|7|", {}, czerwony, {}},
        {"1 does not match 11", QDate(2026, 3, 1), "|11|", {}, {}, {}},
        {"Saturday of the previous month", QDate(2026, 2, 28), "|28|", {}, {}, {}},
        {"next month's day with this month's number", QDate(2026, 4, 1), "|1|", {}, {}, {}},
        {"day off in lieu for a Saturday", QDate(2026, 3, 10), "|", QDate(2026, 3, 7), {}, zielony},
        {"day off in lieu for a weekday", QDate(2026, 3, 10), "|", QDate(2026, 3, 11), {}, jasnoczerwony},
        {"triangle over a company day off", QDate(2026, 3, 11), "|11|", QDate(2026, 2, 28), czerwony, zielony},
        {"triangle in the neighbouring month", QDate(2026, 4, 2), "|", QDate(2026, 3, 12), {}, jasnoczerwony},
    };
    for (const Dzien& d : tabela) {
        SCOPED_TRACE(d.opis);
        const Malowanie m = malowanie_dnia(d.dzien, marzec, QString::fromLatin1(d.swieta),
                                           d.zastapiony.isValid() ? std::optional<QDate>(d.zastapiony) : std::nullopt);
        EXPECT_EQ(m.wypelnienie, d.wypelnienie);
        EXPECT_EQ(m.trojkat, d.trojkat);
    }
    EXPECT_EQ(swieta_z_dni({QDate(2026, 3, 1), QDate(2026, 3, 11)}), QStringLiteral("|1|11|"));
    EXPECT_EQ(swieta_z_dni({}), QStringLiteral("|"));
}

class KalendarzTest : public RcpBazaTest {
protected:
    // Anna Zielińska (1) in March 2026: leave over the month's start, sick leave, a planned leave,
    // two shifts, days off in lieu, and rows that must stay out.
    // Anna's own demo rows are dated from today: they go, so that any day gives the same month.
    void bez_wierszy_demo()
    {
        for (const char* tabela : {"PRACOWNICY_URLOPY", "PRACOWNICY_CHOROBOWE", "PRACOWNICY_CZAS_PR_DEF", "PRACOWNICY_GRAF_WOLNE_ZA"})
            wykonaj(QStringLiteral("delete from %1 where ID_PRACOWNIKA = 1").arg(QLatin1String(tabela)));
        wykonaj(QStringLiteral("delete from PRACOWNICY_DNI_WOLNE where DZIEN between '2026-03-01' and '2026-04-30'"));
    }
    void marzec()
    {
        bez_wierszy_demo();
        for (const char* sql : {
                 "insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ) values (901, 1, '2026-02-25', '2026-03-03', 'U', 1)",
                 "insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ) values (902, 1, '2026-03-23', '2026-03-24', 'P', 1)",
                 "insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ) values (903, 1, '2026-03-27', '2026-04-08', 'U', 2)",
                 "insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ) values (904, 2, '2026-03-05', '2026-03-06', 'U', 1)",
                 "insert into PRACOWNICY_CHOROBOWE (ID, ID_PRACOWNIKA, OD_, DO_, KOD_POKREWIENSTWA) values (901, 1, '2026-03-10', '2026-03-12', 'DZIECKO')",
                 "insert into PRACOWNICY_CZAS_PR_DEF (ID, ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (901, 1, 'R', '2026-03-16', '2026-03-16 07:00', '2026-03-16 15:00')",
                 "insert into PRACOWNICY_CZAS_PR_DEF (ID, ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (902, 1, 'R', '2026-03-31', '2026-03-31 22:00', '2026-04-01 06:00')",
                 "insert into PRACOWNICY_CZAS_PR_DEF (ID, ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (903, 1, 'D', '2026-03-17', '2026-03-17 07:00', '2026-03-17 15:00')",
                 "insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU) values (901, 1, '2026-03-20', '2026-03-14', 'R')",
                 "insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU) values (902, 1, '2026-03-25', '2026-03-11', 'R')",
                 "insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU) values (903, 1, '2026-03-26', '2026-03-07', 'X')",
                 "insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU) values (904, 1, '2026-04-02', '2026-03-07', 'R')",
                 "update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values ('2026-03-11', 'x')",
                 "update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values ('2026-03-01', 'x')",
                 "update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values ('2026-04-30', 'x')",
             })
            wykonaj(QString::fromUtf8(sql));
    }
    static QString opis(const widgets::MonthViewItem& it)
    {
        return it.start.toString(QStringLiteral("dd HH:mm")) + QLatin1Char('-') + it.end.toString(QStringLiteral("dd HH:mm"))
               + QLatin1Char(' ') + QString(it.text).replace(QStringLiteral("\r\n"), QStringLiteral("|")) + QLatin1Char(' ')
               + (it.color.isValid() ? it.color.name() : QStringLiteral("default")) + QLatin1Char(' ') + QString::number(it.tag);
    }
    // The day numbers of the days-off text, in order (the query returns them in no particular order).
    static QList<int> dni(const QString& swieta)
    {
        EXPECT_TRUE(swieta.startsWith(QLatin1Char('|')) && swieta.endsWith(QLatin1Char('|')));
        QList<int> l;
        for (const QString& d : swieta.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            l << d.toInt();
        std::sort(l.begin(), l.end());
        return l;
    }
    static QStringList posortowane(QStringList l)
    {
        l.sort();
        return l;
    }
    static QStringList pozycje(const Tr_info& e)
    {
        QStringList l;
        for (const auto& it : e.kal->items())
            l << opis(it);
        return l;
    }
    // A screen for Anna whose clock says the day.
    std::unique_ptr<Tr_info> ekran(const QDate& dzien)
    {
        auto e = std::make_unique<Tr_info>();
        e->r_info_id_pracownika = 1;
        e->czas = [dzien] { return QDateTime(dzien, QTime(9, 30)); };
        e->resize(1071, 657);
        e->FormShow();
        return e;
    }
};

// The items of one month: sick leave, leave, shifts and days off in lieu, in that order;
// leave and sick leave clipped to the month.
TEST_F(KalendarzTest, ItemsOfOneMonth)
{
    marzec();
    auto e = ekran(QDate(2026, 3, 15));
    EXPECT_EQ(e->kal->date(), QDate(2026, 3, 15));
    EXPECT_EQ(dni(e->swieta), (QList<int>{1, 11}));
    // kinds in order (sick leave, leave, schedule, days off in lieu); within a kind the query sets none
    QStringList kolory;
    for (const auto& it : e->kal->items())
        kolory << (it.color.isValid() ? it.color.name() : QStringLiteral("default"));
    EXPECT_EQ(kolory, (QStringList{"#ff2020", "#ff80ff", "#ff80ff", "#ceffff", "#ceffff", "default", "default"}));
    EXPECT_EQ(posortowane(pozycje(*e)), posortowane({
                                            "10 00:00-12 00:00 CHOR. #ff2020 901",
                                            "01 00:00-03 00:00 URLOP|UW #ff80ff 901",
                                            "27 00:00-31 00:00 URLOP|UŻ #ff80ff 903",
                                            "16 07:00-16 15:00 07:00-15:00 #ceffff 901",
                                            "31 22:00-01 06:00 22:00-06:00 #ceffff 902",
                                            "20 00:00-14 00:00  default 901",
                                            "25 00:00-11 00:00  default 902",
                                        }));
    for (const auto& it : e->kal->items())
        EXPECT_EQ(it.colorTo, it.color);
    EXPECT_EQ(e->kal->caption(), QStringLiteral("marzec 2026"));
    EXPECT_EQ(e->kal->previousButton()->toolTip(), QStringLiteral("Poprzedni miesiąc"));
    EXPECT_EQ(e->kal->nextButton()->toolTip(), QStringLiteral("Następny miesiąc"));
    // an item whose end lies before its start shows on its own day only
    EXPECT_EQ(e->kal->itemsOn(QDate(2026, 3, 20)).size(), 1);
    EXPECT_TRUE(e->kal->itemsOn(QDate(2026, 3, 17)).isEmpty());
    EXPECT_EQ(e->kal->itemsOn(QDate(2026, 4, 1)).size(), 1); // the night shift reaches into April
}

// Browsing to another month reloads the days off and the items; another day of the same month
// reloads nothing.
TEST_F(KalendarzTest, MonthButtonsReloadOtherDaysDoNot)
{
    marzec();
    auto e = ekran(QDate(2026, 3, 15));
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    wykonaj(QStringLiteral("insert into PRACOWNICY_CHOROBOWE (ID, ID_PRACOWNIKA, OD_, DO_) values (902, 1, '2026-03-18', '2026-03-18')"));
    wykonaj(QStringLiteral("update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values ('2026-03-19', 'x')"));
    QTest::mouseClick(e->kal, Qt::LeftButton, {}, e->kal->cellRect(QDate(2026, 3, 18)).center());
    EXPECT_EQ(e->kal->date(), QDate(2026, 3, 18));
    EXPECT_EQ(e->kal->items().size(), 7);
    EXPECT_EQ(dni(e->swieta), (QList<int>{1, 11}));

    QTest::mouseClick(e->kal->nextButton(), Qt::LeftButton);
    EXPECT_EQ(e->kal->date(), QDate(2026, 4, 18));
    EXPECT_EQ(e->kal->caption(), QStringLiteral("kwiecień 2026"));
    EXPECT_EQ(dni(e->swieta), (QList<int>{30}));
    EXPECT_EQ(pozycje(*e), (QStringList{
                               "01 00:00-08 00:00 URLOP|UŻ #ff80ff 903",
                               "31 22:00-01 06:00 22:00-06:00 #ceffff 902",
                               "02 00:00-07 00:00  default 904",
                           }));
    QTest::mouseClick(e->kal->previousButton(), Qt::LeftButton);
    EXPECT_EQ(dni(e->swieta), (QList<int>{1, 11, 19}));
    EXPECT_EQ(e->kal->items().size(), 8);
}

// Shown on a day of the month the new calendar already stands in, the month is still loaded.
TEST_F(KalendarzTest, ShowingLoadsTheMonthEvenWithoutADateChange)
{
    auto e = ekran(QDate::currentDate());
    auto jan = std::make_unique<Tr_info>();
    jan->r_info_id_pracownika = 4;
    jan->czas = [] { return QDateTime::currentDateTime(); };
    jan->FormShow();
    EXPECT_TRUE(jan->IBCzasPracy->isOpen());
    EXPECT_GE(jan->kal->items().size(), 10); // the demo month: shifts, leave, sick leave, days off in lieu
    EXPECT_NE(jan->swieta, QStringLiteral("|"));
}

// At most five items a day.
TEST_F(KalendarzTest, AtMostFiveItemsADay)
{
    bez_wierszy_demo();
    for (int i = 0; i < 7; ++i)
        wykonaj(QStringLiteral("insert into PRACOWNICY_CZAS_PR_DEF (ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (1, 'R', '2026-03-16', '2026-03-16 0%1:00', '2026-03-16 0%1:30')").arg(i));
    auto e = ekran(QDate(2026, 3, 16));
    EXPECT_EQ(e->kal->items().size(), 7);
    EXPECT_EQ(e->kal->itemsOn(QDate(2026, 3, 16)).size(), 5);
}

// The painted cells: a green Saturday, a red company day off, the triangles of days off in lieu.
TEST_F(KalendarzTest, PaintedCells)
{
    marzec();
    auto e = ekran(QDate(2026, 3, 15));
    e->kal->setToday(QDate(2000, 1, 1));
    e->kal->resize(700, 480);
    const QImage obraz = e->kal->grab().toImage();
    auto piksel = [&](const QDate& d, double fx, double fy) {
        const QRect r = e->kal->cellRect(d);
        return QColor(obraz.pixel(r.left() + int(fx * r.width()), r.top() + int(fy * r.height())));
    };
    EXPECT_EQ(piksel(QDate(2026, 3, 14), 0.1, 0.5), zielony);       // Saturday
    EXPECT_EQ(piksel(QDate(2026, 3, 11), 0.1, 0.9), czerwony);      // company day off (under its sick leave item)
    EXPECT_EQ(piksel(QDate(2026, 3, 20), 0.1, 0.9), zielony);       // in lieu of a Saturday: lower left
    EXPECT_EQ(piksel(QDate(2026, 3, 20), 0.9, 0.8), QColor(Qt::white)); // upper right stays
    EXPECT_EQ(piksel(QDate(2026, 3, 25), 0.1, 0.9), jasnoczerwony); // in lieu of a weekday
    EXPECT_EQ(piksel(QDate(2026, 2, 28), 0.1, 0.5), e->kal->weekendColor); // neighbouring Saturday: no green
}

} // namespace
