/*
 * Tests the pool-ticket time and surcharge calculation, then the screen that shows it.
 * policz_basen turns a DaneBasenu (start st, "now" godzina, first period czas1, paid period
 * zaplacono_za, first-period price zl1 and per-minute rate oplata) into a WynikBasenu, which the
 * table tests check field by field; kwota_pl turns amounts into text. BasenEkranTest drives a real
 * Tb_info on the demo database. Rows are edited through sql(), "now" is injected through
 * zastap_godzine, and the timeout clock is replaced through zegary::ustaw_tick, which TearDown
 * clears so later tests get the real clock back.
 */
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "data/zegary.h"
#include "patient/basen_info.h"
#include "support/fixtures.h"
#include "widgets/clicklabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Red marks an overrun (Label3 background and the pozostalo text); green is Label3's background
// while time is left.
const QColor kCzerwony(255, 0, 0);
const QColor kZielony(0, 128, 0);

// Called without the ok flag, so a malformed literal in a table is not reported here.
fb::Decimal dec(const char* t)
{
    return fb::Decimal::fromString(QString::fromLatin1(t));
}

// The format requires milliseconds, so a literal written without ".zzz" gives an invalid
// QDateTime.
QDateTime dt(const char* t)
{
    return QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The screen shows its state through palette roles, so the tests read Window for backgrounds and
// WindowText for text.
QColor tlo(const QLabel* l)
{
    return l->palette().color(QPalette::Window);
}

QColor tekst(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

// One row of the boundary table: opis labels the SCOPED_TRACE, st and teraz are the start and
// "now", and the rest are the expected results.
struct CzasBasenu {
    const char* opis;
    const char* st;
    const char* teraz;
    bool przekroczony;
    const char* pozostalo;
    qint64 minuty;
};

// Paid hour from 10:00; the minute boundary must not depend on milliseconds.
TEST(BasenCzas, MinuteBoundariesInWholeSeconds)
{
    // Whole seconds decide: for start 10:00:00.700 and now 11:01:00.200, 3659.5 s pass, yet 1
    // minute over is expected, so the milliseconds are dropped from both ends first. Minutes over
    // are cut down: 100 min 1 s after 10:19:59 is 40 min 1 s over, which gives "00:40". Over
    // midnight, 23:30 to 00:45 is 75 min, which is 15 over.
    const CzasBasenu przypadki[] = {
        {"45 min in", "2026-03-02 10:00:00.000", "2026-03-02 10:45:00.000", false, "00:15", 0},
        {"end exactly", "2026-03-02 10:00:00.000", "2026-03-02 11:00:00.000", false, "00:00", 0},
        {"30 s over", "2026-03-02 10:00:00.000", "2026-03-02 11:00:30.000", false, "00:00", 0},
        {"59 s over", "2026-03-02 10:00:00.000", "2026-03-02 11:00:59.999", false, "00:00", 0},
        {"one minute over", "2026-03-02 10:00:00.000", "2026-03-02 11:01:00.000", true, "00:01", 1},
        {"one minute over, start with ms", "2026-03-02 10:00:00.700", "2026-03-02 11:01:00.200", true, "00:01", 1},
        {"7 min 40 s over", "2026-03-02 10:00:00.000", "2026-03-02 11:07:40.000", true, "00:07", 7},
        {"40:00 past a 40 min mark", "2026-03-02 10:20:00.000", "2026-03-02 12:00:00.000", true, "00:40", 40},
        {"40:01", "2026-03-02 10:19:59.000", "2026-03-02 12:00:00.000", true, "00:40", 40},
        {"2 h over", "2026-03-02 08:00:00.000", "2026-03-02 11:00:00.000", true, "02:00", 120},
        {"over midnight", "2026-03-02 23:30:00.000", "2026-03-03 00:45:00.000", true, "00:15", 15},
    };
    // Every case has a one-hour first period that was also paid for, so overrun and surcharge
    // visibility go together in this table.
    for (const CzasBasenu& p : przypadki) {
        SCOPED_TRACE(p.opis);
        DaneBasenu d;
        d.st = dt(p.st);
        d.godzina = dt(p.teraz);
        d.czas1 = QTime(1, 0);
        d.zaplacono_za = QTime(1, 0);
        d.zl1 = dec("20.00");
        // At 0.50 per minute the expected surcharge is minutes × 5000 at scale 4; for 7 minutes
        // that is 35000, i.e. 3.5000, shown as "3,50 zł".
        d.oplata = dec("0.5000");
        const WynikBasenu w = policz_basen(d);
        EXPECT_EQ(w.przekroczony, p.przekroczony);
        EXPECT_EQ(w.pozostalo, QString::fromLatin1(p.pozostalo));
        EXPECT_EQ(w.minuty_ponad, p.minuty);
        EXPECT_EQ(w.pokaz_doplate, p.przekroczony);
        EXPECT_EQ(kwota_pl(w.doplata), p.przekroczony ? kwota_pl(fb::Decimal{5000 * p.minuty, 4}) : QStringLiteral("0,00 zł"));
    }
}

// One tariff row; kwota is the surcharge expected 7 whole minutes past czas1.
struct Doplata {
    const char* opis;
    QTime czas1;
    QTime zaplacono_za;
    const char* zl1;
    const char* oplata;
    bool widoczna;
    const char* kwota; // for 7 minutes over
};

TEST(BasenCzas, SurchargeLineFollowsTheTariff)
{
    // 7 × 0.1250 = 0.875 gives 0,88 (the half rounds up); 7 × 0.75 = 5.25; 7 × 200 = 1400 is
    // grouped as "1 400,00 zł". Paying more than the first period hides the line unless the first
    // period was free (zl1 0).
    const Doplata przypadki[] = {
        {"paid the first period", QTime(1, 0), QTime(1, 0), "20.00", "0.5000", true, "3,50 zł"},
        {"paid more than the first period", QTime(1, 0), QTime(2, 0), "20.00", "0.5000", false, "3,50 zł"},
        {"free first period", QTime(1, 0), QTime(2, 0), "0.00", "0.5000", true, "3,50 zł"},
        {"multiplier 2.5 on 0.30", QTime(1, 0), QTime(1, 0), "20.00", "0.75000000", true, "5,25 zł"},
        {"grosz rounding", QTime(1, 0), QTime(1, 0), "20.00", "0.1250", true, "0,88 zł"},
        {"dear minutes", QTime(1, 0), QTime(1, 0), "20.00", "200.0000", true, "1 400,00 zł"},
    };
    for (const Doplata& p : przypadki) {
        SCOPED_TRACE(p.opis);
        DaneBasenu d;
        d.st = dt("2026-03-02 10:00:00.000");
        // "Now" is start + czas1 + 7 min 20 s, e.g. 11:07:20 for one hour, so every case is 7
        // whole minutes over.
        d.godzina = d.st.addSecs(QTime(0, 0).secsTo(p.czas1) + 7 * 60 + 20);
        d.czas1 = p.czas1;
        d.zaplacono_za = p.zaplacono_za;
        d.zl1 = dec(p.zl1);
        d.oplata = dec(p.oplata);
        const WynikBasenu w = policz_basen(d);
        // The overrun is expected even where two hours were paid, so it is measured from czas1,
        // not from zaplacono_za.
        ASSERT_TRUE(w.przekroczony);
        EXPECT_EQ(w.pokaz_doplate, p.widoczna);
        EXPECT_EQ(kwota_pl(w.doplata), QString::fromUtf8(p.kwota));
    }
}

TEST(BasenCzas, PolishMoneyFormat)
{
    // Amounts are rounded to grosze and grouped by thousands with a space: 0.005 gives 0,01 and
    // 1234567.891 gives 1 234 567,89; a negative value keeps its sign.
    const std::pair<const char*, const char*> przypadki[] = {
        {"0", "0,00 zł"},           {"0.005", "0,01 zł"},       {"7.5", "7,50 zł"},
        {"999.99", "999,99 zł"},    {"1234.5", "1 234,50 zł"}, {"1234567.891", "1 234 567,89 zł"},
        {"-1234.5", "-1 234,50 zł"},
    };
    for (const auto& [wartosc, tekst] : przypadki)
        EXPECT_EQ(kwota_pl(dec(wartosc)), QString::fromUtf8(tekst)) << wartosc;
}

// The screen on the demo database, with the ticket's start and "now" put on exact seconds.
class BasenEkranTest : public BazaTest {
protected:
    // A fresh screen for each test, made after the base fixture is up.
    void SetUp() override
    {
        BazaTest::SetUp();
        ekran = std::make_unique<Tb_info>();
    }
    // The screen is destroyed first, then the tick source is cleared, and BazaTest tears down
    // last.
    void TearDown() override
    {
        ekran.reset();
        zegary::ustaw_tick({});
        BazaTest::TearDown();
    }
    // One statement in a ReadCommitted transaction, committed at once. A failed ASSERT_TRUE here
    // returns only from this helper, not from the test.
    void sql(const QString& tekst)
    {
        NowySql s = nowy_sql(fb::TransactionKind::ReadCommitted);
        ASSERT_TRUE(s);
        s->setSql(tekst);
        s->execute();
        s.transakcja()->commit();
    }
    // The id is set before show, and the queued events are processed so the screen has filled its
    // labels before the test reads them. With no teraz, zastap_godzine is left as it is.
    void pokaz(int id, const QDateTime& teraz = {})
    {
        ekran->id = id;
        if (teraz.isValid())
            ekran->zastap_godzine = [teraz] { return teraz; };
        ekran->show();
        QApplication::processEvents();
    }
    std::unique_ptr<Tb_info> ekran;
};

struct Pokaz {
    const char* teraz;
    const char* label3;
    const char* pozostalo;
    bool czerwony;
    bool doplata;
};

TEST_F(BasenEkranTest, ShowsTimeLeftOrOverrunWithTodaysSurcharge)
{
    // Today's column gets its own per-minute rate: weekday n (Monday 1) costs n * 0.10.
    sql("update BASEN_OPLATY set PN_ZL_MIN = 0.10, WT_ZL_MIN = 0.20, SR_ZL_MIN = 0.30, CZ_ZL_MIN = 0.40, "
        "PT_ZL_MIN = 0.50, SB_ZL_MIN = 0.60, ND_ZL_MIN = 0.70, PN_1CZAS = '01:00', WT_1CZAS = '01:00', "
        "SR_1CZAS = '01:00', CZ_1CZAS = '01:00', PT_1CZAS = '01:00', SB_1CZAS = '01:00', ND_1CZAS = '01:00' "
        "where ID = 1");
    // The start carries 400 ms, so 11:00:59.900 must still read "Pozostało". MNOZNIK 2 doubles the
    // per-minute rate.
    sql("update BASEN_MINUTOWY set ST = '2026-03-02 10:00:00.400', ZAPLACONO_ZA = '01:00', MNOZNIK = 2 where ID = 1");
    const Pokaz przypadki[] = {
        {"2026-03-02 10:45:00.000", "Pozostało", "00:15", false, false},
        {"2026-03-02 11:00:30.000", "Pozostało", "00:00", false, false},
        {"2026-03-02 11:00:59.900", "Pozostało", "00:00", false, false},
        {"2026-03-02 11:01:00.000", "Czas przekroczony", "00:01", true, true},
        {"2026-03-02 11:07:40.000", "Czas przekroczony", "00:07", true, true},
    };
    // The rate column is chosen by today's weekday, not by the ticket's date, so the expected
    // amount is computed from the current day.
    const int dzien = QDate::currentDate().dayOfWeek();
    for (const Pokaz& p : przypadki) {
        SCOPED_TRACE(p.teraz);
        // A new screen for each case, so an earlier zastap_godzine or shown state does not carry
        // over.
        ekran = std::make_unique<Tb_info>();
        pokaz(1, dt(p.teraz));
        EXPECT_EQ(ekran->start->text(), QStringLiteral("10:00"));
        EXPECT_EQ(ekran->Label3->text(), QString::fromUtf8(p.label3));
        EXPECT_EQ(tlo(ekran->Label3), p.czerwony ? kCzerwony : kZielony);
        EXPECT_EQ(ekran->pozostalo->text(), QString::fromLatin1(p.pozostalo));
        EXPECT_EQ(tekst(ekran->pozostalo) == kCzerwony, p.czerwony);
        EXPECT_EQ(ekran->dozaplaty->isVisible(), p.doplata);
        EXPECT_TRUE(ekran->start->isVisible());
        EXPECT_EQ(ekran->Tresc->text(), QStringLiteral("Zbliż kartę do czytnika aby zakończyć"));
        if (p.doplata) {
            // Only the minutes after "HH:" are read, which is enough because every case is under
            // an hour over. Example: 7 minutes on a Wednesday (3) gives 7 × 3 × 20 = 420 grosze,
            // i.e. "Dopłata: 4,20 zł".
            const qint64 minuty = ekran->pozostalo->text().mid(3).toInt();
            // minutes * today's rate * multiplier 2, in grosze
            EXPECT_EQ(ekran->dozaplaty->text(),
                      QStringLiteral("Dopłata: ") + kwota_pl(fb::Decimal{minuty * dzien * 20, 2}));
        }
    }
}

TEST_F(BasenEkranTest, OverrunWithoutSurchargeLineWhenMoreWasPaid)
{
    // Two paid hours: the overrun still counts from the one-hour first period, but the surcharge
    // line is hidden.
    sql("update BASEN_MINUTOWY set ST = '2026-03-02 10:00:00', ZAPLACONO_ZA = '02:00' where ID = 1");
    pokaz(1, dt("2026-03-02 11:10:00.000"));
    EXPECT_EQ(ekran->Label3->text(), QStringLiteral("Czas przekroczony"));
    EXPECT_EQ(ekran->pozostalo->text(), QStringLiteral("00:10"));
    EXPECT_FALSE(ekran->dozaplaty->isVisible());
}

TEST_F(BasenEkranTest, TicketWithoutTariffRowCountsFromItsStartAndChargesNothing)
{
    // Ticket 3 has no tariff row. Thirty minutes after its start it is already 30 minutes over,
    // and the surcharge line shows zero.
    sql("update BASEN_MINUTOWY set ST = '2026-03-02 10:00:00' where ID = 3");
    pokaz(3, dt("2026-03-02 10:30:00.000"));
    EXPECT_EQ(ekran->Label3->text(), QStringLiteral("Czas przekroczony"));
    EXPECT_EQ(ekran->pozostalo->text(), QStringLiteral("00:30"));
    EXPECT_TRUE(ekran->dozaplaty->isVisible());
    EXPECT_EQ(ekran->dozaplaty->text(), QStringLiteral("Dopłata: 0,00 zł"));
}

TEST_F(BasenEkranTest, DemoTicketUsesTheServerTime)
{
    // The template was built a while ago: start the hour 40 minutes before now.
    sql("update BASEN_MINUTOWY set ST = dateadd(-40 minute to localtimestamp) where ID = 1");
    // No injected time, so the screen uses its own time source; either 00:20 or 00:19 is accepted
    // because a second may pass between the update and the display.
    pokaz(1);
    EXPECT_EQ(ekran->Label3->text(), QStringLiteral("Pozostało"));
    EXPECT_TRUE(ekran->pozostalo->text() == "00:20" || ekran->pozostalo->text() == "00:19")
        << ekran->pozostalo->text().toStdString();
}

TEST_F(BasenEkranTest, UnknownTicketShowsTheErrorAndClosesAfterFiveSeconds)
{
    // The fake tick starts at 1000 ms and is moved by hand to step the timeout.
    quint32 tik = 1000;
    zegary::ustaw_tick([&tik] { return tik; });
    for (int id : {999, -1}) {
        SCOPED_TRACE(id);
        ekran = std::make_unique<Tb_info>();
        ekran->TimeOut1->TimeOut = 30;
        pokaz(id);
        EXPECT_EQ(ekran->Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
        EXPECT_EQ(tlo(ekran->Tresc), kCzerwony);
        for (QLabel* l : {ekran->Label2, ekran->Label3, ekran->start, ekran->pozostalo, ekran->dozaplaty})
            EXPECT_FALSE(l->isVisible()) << l->objectName().toStdString();
        // An unknown ticket cuts the timeout from 30 to 5 seconds. The first tik is at 1000, the
        // screen stays after 4 s, and it closes at 5 s with result 2.
        EXPECT_EQ(ekran->TimeOut1->TimeOut, 5);
        ekran->TimeOut1->tik();
        tik += 4000;
        ekran->TimeOut1->tik();
        EXPECT_TRUE(ekran->isVisible());
        tik += 1000;
        ekran->TimeOut1->tik();
        EXPECT_FALSE(ekran->isVisible());
        EXPECT_EQ(ekran->result(), 2);
    }
}

TEST_F(BasenEkranTest, FoundTicketKeepsThePatientTimeOut)
{
    ekran->TimeOut1->TimeOut = 30;
    pokaz(1, dt("2026-03-02 10:00:00.000"));
    EXPECT_EQ(ekran->TimeOut1->TimeOut, 30);
}

TEST_F(BasenEkranTest, AnyCardOrTheClosePictureClosesTheScreen)
{
    // Two card codes of different kinds; each is typed where the focus is, which must be the
    // hidden Edit1 registered as DM1's active edit, and Enter closes the screen.
    for (const char* kod : {"$_B1", "$Z1"}) {
        ekran = std::make_unique<Tb_info>();
        pokaz(1);
        EXPECT_EQ(DM1->AktywnyEdit.data(), ekran->Edit1);
        // Typed where the keyboard focus is: the hidden edit; Enter ends.
        QTest::keyClicks(ekran->focusWidget(), QString::fromLatin1(kod));
        EXPECT_EQ(ekran->Edit1->text(), QString::fromLatin1(kod));
        QTest::keyClick(ekran->Edit1, Qt::Key_Return);
        EXPECT_FALSE(ekran->isVisible()) << kod;
    }
    ekran = std::make_unique<Tb_info>();
    pokaz(1);
    // A click on Image2 alone closes it as well.
    QTest::mouseClick(ekran->Image2, Qt::LeftButton);
    EXPECT_FALSE(ekran->isVisible());
}

TEST_F(BasenEkranTest, FactoryOpensTheTicketWithThePatientTimeOut)
{
    // The fixture's screen is dropped so activeModalWidget can only be the one b_info opens.
    ekran.reset();
    int timeout = 0;
    QString etykieta;
    // b_info runs modally, so this zero-delay timer fires inside its event loop, records the
    // timeout and label, then clicks Image2 to end the loop. ASSERT_NE here leaves only the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<Tb_info*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        timeout = b->TimeOut1->TimeOut;
        etykieta = b->Label3->text();
        QTest::mouseClick(b->Image2, Qt::LeftButton);
    });
    FabrykaBasenuBramy f;
    // The patient timeout given to b_info (45) reaches the screen's TimeOut1, and the close by
    // Image2 returns 2.
    EXPECT_EQ(f.b_info(1, 45), 2);
    EXPECT_EQ(timeout, 45);
    EXPECT_EQ(etykieta, QStringLiteral("Pozostało"));
}

} // namespace
