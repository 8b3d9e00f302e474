#include "controls/sAddictRichEdit.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "screens/TimeOut.h"
#include "screens/pytaj.h"
#include "support/fixtures.h"
#include "support/modalne.h"
#include "support/piksele.h"
#include "support/stanowisko_zabiegowe.h"
#include "treatment/klawiatura_dotykowa.h"
#include "treatment/prac_info.h"
#include "treatment/zab_wyk_info.h"
#include "widgets/clicklabel.h"
#include "widgets/htmllabel.h"
#include "widgets/minihtml.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// A treatment-room station of group 1; the therapist (operator 1) opens the screen with the
// card and the notes window of a row. Treatment 1 carries the therapist's earlier note
// "Pacjentka zgłasza ból przy ucisku."; treatment 8 has none.
class InfoWykTest : public StanowiskoZabiegowe {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StanowiskoZabiegowe::SetUp());
        ustaw_zastepstwo_pytaj([this](const QString& t, int, bool) {
            komunikaty << t;
            return false;
        });
    }
    void TearDown() override
    {
        ustaw_zastepstwo_pytaj({});
        StanowiskoZabiegowe::TearDown();
    }

    // Opens the notes window of treatment `id` (source Z) and runs `f` on it while it is shown.
    void w_oknie(int id, const std::function<void(Tinfo_wyk*)>& f)
    {
        bool pokazane = false;
        podglad.otwarcia = 0;
        podglad.gdy_pokazany = [&](Tp_info& e) {
            const auto obserwator = gdy_modalne<Tinfo_wyk>([&](Tinfo_wyk* o) {
                pokazane = true;
                f(o);
                if (o->isVisible())
                    o->done(99);
            });
            e.pokaz_okno_info(QStringLiteral("Z"), id);
        };
        karta();
        ASSERT_EQ(podglad.otwarcia, 1);
        ASSERT_TRUE(pokazane);
    }

    // The therapist's note on a treatment: "OPIS|ZD_NIEP", empty when there is none.
    QString uwaga(int id)
    {
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Dataset q(&t);
        q.setSql(QStringLiteral("select OPIS, ZD_NIEP from KURACJUSZE_ZAB_OPISY where ID_KUR_ZAB = :ID and ID_OPER = 1"));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return q.isEmpty() ? QString() : q.field("OPIS").asString() + "|" + q.field("ZD_NIEP").asString();
    }

    QStringList komunikaty;
};

enum class Zamkniecie { Przycisk, F10, Esc, CzasMinal };

void zamknij(Tinfo_wyk* o, Zamkniecie z)
{
    switch (z) {
    case Zamkniecie::Przycisk: QTest::mouseClick(o->Image3, Qt::LeftButton); break;
    case Zamkniecie::F10: QTest::keyClick(o->uwagi_do_wyk, Qt::Key_F10); break;
    case Zamkniecie::Esc: QTest::keyClick(o->uwagi_do_wyk, Qt::Key_Escape); break;
    case Zamkniecie::CzasMinal: o->TimeOut1->OnTimeOut(); break;
    }
}

// What the window shows for a row with notes for the performer and an earlier note.
TEST_F(InfoWykTest, ShowsDetailsPlanAndTheEarlierNote)
{
    QString dane, imie, uwagi, opis, zdjecie;
    bool strona_uwag = false, strona_wyk = false, pisownia = true;
    int rzad_dnia_kolumn = 0, wiersze = 0;
    w_oknie(1, [&](Tinfo_wyk* o) {
        dane = widgets::plainText(o->dane->html());
        imie = o->imienazwisko->text();
        uwagi = o->uwagi->text();
        opis = o->uwagi_do_wyk->toPlainText();
        zdjecie = o->HTMLabel1->html();
        strona_uwag = o->pc1->isTabVisible(1) && o->pc1->currentIndex() == 1;
        strona_wyk = o->pc1->isTabVisible(2);
        pisownia = o->uwagi_do_wyk->watchesSpelling();
        wiersze = o->AdvStringGrid1->rowCount();
        if (wiersze > 0)
            rzad_dnia_kolumn = o->AdvStringGrid1->columnSpan(0, 0);
        zamknij(o, Zamkniecie::Przycisk);
    });
    EXPECT_TRUE(dane.startsWith("Pobyt: ")) << dane.toStdString();
    EXPECT_TRUE(dane.contains("Lekarz: dr Piotr Lis")) << dane.toStdString();
    EXPECT_TRUE(dane.contains("Status: Niewykonany")) << dane.toStdString();
    EXPECT_TRUE(imie.contains("Kowalska"));
    EXPECT_EQ(uwagi, "Uwaga na kręgosłup szyjny");
    EXPECT_EQ(opis, "Pacjentka zgłasza ból przy ucisku.");
    EXPECT_TRUE(zdjecie.contains("height=\"133\" width=\"109\""));
    EXPECT_TRUE(strona_uwag);
    EXPECT_TRUE(strona_wyk);
    EXPECT_FALSE(pisownia); // no checker is assigned here
    // Zofia's plan: today's two treatments and tomorrow's two, each day under a merged row.
    EXPECT_EQ(wiersze, 6);
    EXPECT_EQ(rzad_dnia_kolumn, 2);
    // Nothing changed: nothing written, no message.
    EXPECT_EQ(uwaga(1), "Pacjentka zgłasza ból przy ucisku.|N");
    EXPECT_TRUE(komunikaty.isEmpty());
}


// The window is touched and read at arm's length like the other screens: a close button of
// 50 pixels with a glyph at least 16 high (12 in 20-pixel type), tab texts at least 16 high;
// the details are whole down to the status line's tails; the day plan fits its page without
// a scroll bar; the window stands in the middle of its screen.
TEST_F(InfoWykTest, TouchSizedReadableAndWhole)
{
    // Parameters long enough to take two lines more than the photo beside them is high.
    wykonaj("update KURACJUSZE_ZAB set PARAMETRY = 'natężenie 20 mA, czas 15 minut, elektrody na odcinek lędźwiowy kręgosłupa, "
            "pozycja leżąca na brzuchu, bez podgrzewania' where ID = 1");
    w_oknie(1, [&](Tinfo_wyk* o) {
        QCoreApplication::processEvents();
        EXPECT_GE(o->Image3->width(), 50);
        EXPECT_GE(o->Image3->height(), 50);
        const QImage krzyzyk = o->Image3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(testy::najwyzszy_napis(krzyzyk), 16) << "the close glyph";
        const QImage zakladki = o->pc1->tabBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(testy::najwyzszy_napis(zakladki), 16) << "the tab texts";

        EXPECT_GE(o->dane->height(), o->dane->heightForWidth(o->dane->width())) << "the details cut at their bottom";
        const QImage dane = o->dane->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int tekst_na_dole = 0;
        for (int y = dane.height() - 2; y < dane.height(); ++y)
            for (int x = 0; x < dane.width(); ++x)
                tekst_na_dole += qGray(dane.pixel(x, y)) < 200;
        EXPECT_EQ(tekst_na_dole, 0) << "the status line runs into the details' bottom edge";

        o->pc1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(o->AdvStringGrid1->horizontalScrollBar()->isVisible()) << "a scroll bar under the day plan";
        const QRect g = o->frameGeometry();
        const QRect e = o->screen()->geometry();
        EXPECT_LE(std::abs(g.top() - e.top() - (e.bottom() - g.bottom())), 1) << "not centred vertically";
        EXPECT_LE(std::abs(g.left() - e.left() - (e.right() - g.right())), 1) << "not centred horizontally";
        zamknij(o, Zamkniecie::Przycisk);
    });
}

// The day plan of two days: a merged day row before each day's entries, the item colours
// alternating afresh after each day row, the end time only for kind 'P' (a commercial
// treatment hides its known end), the place in maroon. Józef (treatment 8) has two treatments
// today; a commercial one today and an inhalation without a room or end tomorrow are added.
TEST_F(InfoWykTest, DayPlanOfTwoDays)
{
    wykonaj("insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, GODZINA) "
            "values (9001, 1, 'K', 2, cast(current_date as timestamp), '13:00')");
    wykonaj("insert into KOMERCJA_KUR_ZAB_ZAS (ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (9001, 1, 1)");
    wykonaj("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS) "
            "values (9002, 2, 'K', 5, current_date + 1, '09:00', 'N')");
    QStringList komorki, tla;
    QList<int> scalone;
    w_oknie(8, [&](Tinfo_wyk* o) {
        QTableWidget* g = o->AdvStringGrid1;
        for (int r = 0; r < g->rowCount(); ++r) {
            scalone << g->columnSpan(r, 0);
            komorki << g->item(r, 0)->text() + " | " + (g->item(r, 1) ? g->item(r, 1)->text() : QString());
            tla << g->item(r, 0)->background().color().name();
        }
        QTest::keyClick(o->uwagi_do_wyk, Qt::Key_Escape);
    });
    ASSERT_EQ(komorki.size(), 6) << komorki.join("\n").toStdString();
    EXPECT_EQ(scalone, (QList<int>{2, 1, 1, 1, 2, 1}));
    EXPECT_EQ(komorki[1], "<p align=\"center\"><font color=\"clBlack\">10<sup>30</sup>-10<sup>45</sup></font></p> | "
                          "<p align=\"left\"><font color=\"clBlack\">Masaż podwodny</font><font color=\"clMaroon\" size=\"12\"> (Wanna 2)</font></p>");
    EXPECT_TRUE(komorki[2].startsWith("<p align=\"center\"><font color=\"clBlack\">12<sup>00</sup>-12<sup>20</sup></font></p>"))
        << komorki.join("\n").toStdString();
    EXPECT_EQ(komorki[3], "<p align=\"center\"><font color=\"clBlack\">13<sup>00</sup></font></p> | "
                          "<p align=\"left\"><font color=\"clBlack\">Masaż relaksacyjny</font><font color=\"clMaroon\" size=\"12\"> (Gabinet SPA)</font></p>");
    EXPECT_EQ(komorki[5], "<p align=\"center\"><font color=\"clBlack\">09<sup>00</sup></font></p> | "
                          "<p align=\"left\"><font color=\"clBlack\">Inhalacja</font></p>");
    EXPECT_EQ(tla, (QStringList{"#ffffff", "#cbe0ff", "#e7e7e7", "#cbe0ff", "#ffffff", "#cbe0ff"}));
}

// The plan is the person's own: of the same kind and ID as the row (queue entry 2 is not
// patient 2), and a spa day visitor's commercial one.
TEST_F(InfoWykTest, PlanIsThatOfTheRowsPerson)
{
    struct Przypadek {
        const char* opis;
        const char* zrodlo;
        int id;
        QStringList wiersze; // item rows as "hour | name" in plain text
    } przypadki[] = {
        {"queue entry 2", "Z", 2, {"0905-0925 | Masaż klasyczny (Gab. 1)"}},
        {"spa day visitor", "K", 10, {"1400 | Masaż relaksacyjny (Gabinet SPA)"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        QStringList wiersze;
        bool pokazane = false;
        podglad.otwarcia = 0;
        podglad.gdy_pokazany = [&](Tp_info& e) {
            const auto obserwator = gdy_modalne<Tinfo_wyk>([&](Tinfo_wyk* o) {
                pokazane = true;
                QTableWidget* g = o->AdvStringGrid1;
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->columnSpan(r, 0) == 1)
                        wiersze << widgets::plainText(g->item(r, 0)->text()) + " | " + widgets::plainText(g->item(r, 1)->text());
                o->done(1);
            });
            e.pokaz_okno_info(QString::fromLatin1(p.zrodlo), p.id);
        };
        forma->Edit1->setText(QStringLiteral("$$1"));
        obsluz_karte(*forma, QStringLiteral("$$1"));
        ASSERT_TRUE(pokazane);
        EXPECT_EQ(wiersze, p.wiersze) << wiersze.join("\n").toStdString();
    }
}

// One story: every treatment a treatment room lists today, for either group, source and
// state, stands in its person's plan with its hour and name.
TEST_F(InfoWykTest, EveryListedTreatmentStandsInItsPersonsPlan)
{
    auto c = testy::polacz(kopia->sciezka());
    fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
    t.start();
    QStringList brak;
    int wymienione = 0;
    for (int grupa : {0, 1})
        for (const char* stan : {"N", "T"}) {
            fb::Dataset q(&t);
            q.setSql(QStringLiteral(
                "select Z.NAZWA_ZAB, Z.TYP_K, Z.KUR_ID, "
                "  (select count(*) from KIOSK_PLAN_DNIA(Z.KUR_ID, Z.TYP_K, current_date) P "
                "   where P.DZIEN = current_date and P.GODZINA = Z.GODZINA and P.NAZWA = Z.NAZWA_ZAB) as W_PLANIE "
                "from KIOSK_ZABIEGI(current_date, :GRUPA, :STAN, 'T', 'T') Z where Z.KUR_ID <> -2"));
            q.setParam(QStringLiteral("GRUPA"), grupa);
            q.setParam(QStringLiteral("STAN"), QString::fromLatin1(stan));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                ++wymienione;
                if (q.field(QStringLiteral("W_PLANIE")).asInteger() != 1)
                    brak << q.field(QStringLiteral("NAZWA_ZAB")).asString() + " " + q.field(QStringLiteral("TYP_K")).asString()
                                + QString::number(q.field(QStringLiteral("KUR_ID")).asInteger());
            }
        }
    EXPECT_EQ(wymienione, 7); // today's demo treatments of both groups but the anonymous one
    EXPECT_TRUE(brak.isEmpty()) << brak.join(", ").toStdString();

    // Anonymous outpatients share one ID: that is nobody's plan.
    fb::Dataset anonimowi(&t);
    anonimowi.setSql(QStringLiteral("select count(*) from KIOSK_PLAN_DNIA(-2, 'K', current_date)"));
    anonimowi.open();
    EXPECT_EQ(anonimowi.field(QStringLiteral("COUNT")).asInteger(), 0);
}

// The save table: what each way of closing writes.
TEST_F(InfoWykTest, SaveOnClosing)
{
    struct Przypadek {
        const char* nazwa;
        int id;
        bool wyczysc;
        const char* wpisz;
        bool flaga;
        Zamkniecie jak;
        const char* oczekiwana; // the stored "OPIS|ZD_NIEP"
    } przypadki[] = {
        {"new note by F10", 8, false, "Bez uwag", false, Zamkniecie::F10, "Bez uwag|N"},
        {"new note with adverse event by Esc", 8, false, "Zaczerwienienie", true, Zamkniecie::Esc, "Zaczerwienienie|T"},
        {"adverse event without text writes nothing", 8, false, "", true, Zamkniecie::Przycisk, ""},
        {"time-out saves like the button", 8, false, "Po czasie", false, Zamkniecie::CzasMinal, "Po czasie|N"},
        {"flag change alone rewrites the note", 1, false, "", true, Zamkniecie::Przycisk,
         "Pacjentka zgłasza ból przy ucisku.|T"},
        {"cleared note is one space", 1, true, "", false, Zamkniecie::F10, " |N"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        w_oknie(p.id, [&](Tinfo_wyk* o) {
            if (p.wyczysc)
                o->uwagi_do_wyk->clear();
            QTest::keyClicks(o->uwagi_do_wyk, QString::fromUtf8(p.wpisz));
            if (p.flaga) {
                o->pc1->setCurrentWidget(o->uw_do_wyk);
                QCoreApplication::processEvents(); // lays the page out
                QTest::mouseClick(o->zdarz_niep, Qt::LeftButton);
            }
            zamknij(o, p.jak);
            EXPECT_FALSE(o->isVisible());
        });
        EXPECT_EQ(uwaga(p.id), QString::fromUtf8(p.oczekiwana));
        EXPECT_TRUE(komunikaty.isEmpty()) << komunikaty.join("/").toStdString();
    }
}

// A procedure that fails (another station holds the note) saves nothing and says so with
// the server's message; the window still closes.
TEST_F(InfoWykTest, FailingProcedureIsReportedAndNothingIsSaved)
{
    auto inna = testy::polacz(kopia->sciezka());
    fb::Transaction blokada(inna.get(), fb::TransactionKind::ReadCommitted);
    blokada.start();
    {
        fb::Statement s(&blokada);
        s.setSql(QStringLiteral("update KURACJUSZE_ZAB_OPISY set KIEDY = KIEDY where ID_KUR_ZAB = 1"));
        s.execute();
    }
    bool zamkniete = false;
    w_oknie(1, [&](Tinfo_wyk* o) {
        o->uwagi_do_wyk->clear();
        QTest::keyClicks(o->uwagi_do_wyk, QStringLiteral("Nowa tresc"));
        zamknij(o, Zamkniecie::Przycisk);
        zamkniete = !o->isVisible();
    });
    blokada.rollback();
    EXPECT_TRUE(zamkniete);
    ASSERT_EQ(komunikaty.size(), 1);
    EXPECT_TRUE(komunikaty[0].startsWith("Błąd zapisu danych!\n")) << komunikaty[0].toStdString();
    EXPECT_TRUE(komunikaty[0].contains("conflict", Qt::CaseInsensitive)) << komunikaty[0].toStdString();
    EXPECT_EQ(uwaga(1), "Pacjentka zgłasza ból przy ucisku.|N");
}

// A commit that the database refuses leaves no half-saved note behind.
TEST_F(InfoWykTest, RefusedCommitIsReportedAndRolledBack)
{
    wykonaj(QStringLiteral("create exception E_ODRZUCONE 'Zatwierdzenie odrzucone'"));
    wykonaj(QStringLiteral("create trigger T_ODRZUC_ZATWIERDZENIE on transaction commit as begin "
                           "if (exists(select 1 from KURACJUSZE_ZAB_OPISY where OPIS starting with 'ODRZUC')) "
                           "then exception E_ODRZUCONE; end"));
    w_oknie(8, [&](Tinfo_wyk* o) {
        QTest::keyClicks(o->uwagi_do_wyk, QStringLiteral("ODRZUCONA uwaga"));
        zamknij(o, Zamkniecie::F10);
    });
    ASSERT_EQ(komunikaty.size(), 1);
    EXPECT_TRUE(komunikaty[0].startsWith("Błąd zapisu danych!\n"));
    EXPECT_TRUE(komunikaty[0].contains("Zatwierdzenie odrzucone")) << komunikaty[0].toStdString();
    EXPECT_EQ(uwaga(8), "");
}

// The touch keyboard types into the note (Shift for one capital, Polish letters, backspace),
// and what it typed is saved.
TEST_F(InfoWykTest, TouchKeyboardTypesTheNote)
{
    QImage obraz;
    w_oknie(8, [&](Tinfo_wyk* o) {
        o->pc1->setCurrentWidget(o->uw_do_wyk);
        QCoreApplication::processEvents();
        auto klik = [o](const QString& k) {
            TMyKeyboardButton* b = o->klawiatura->klawisz(k);
            ASSERT_NE(b, nullptr) << k.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        };
        for (const char* k : {"Shift", "b", "ó", "l", "x", "⌫", " ", "ł", "Shift", "ę"})
            klik(QString::fromUtf8(k));
        obraz = o->klawiatura->grab().toImage();
        QTest::keyClick(o->uwagi_do_wyk, Qt::Key_F10);
    });
    EXPECT_EQ(uwaga(8), "Ból łĘ|N");
    EXPECT_FALSE(obraz.isNull());
}

// Font sizes: a stored 9 counts as 10; the chosen sizes are stored when the window closes.
TEST_F(InfoWykTest, FontSizesAreKeptInTheSettings)
{
    rejestr().writeString(klucz_stacji, QStringLiteral("CzcionkaUwag"), QStringLiteral("9"));
    rejestr().writeString(klucz_stacji, QStringLiteral("CzcionkaUwagDoWyk"), QStringLiteral("12"));
    int przed_uwag = 0, przed_wyk = 0, punkty = 0;
    w_oknie(1, [&](Tinfo_wyk* o) {
        przed_uwag = o->rozmiar_uwag();
        przed_wyk = o->rozmiar_uwag_do_wyk();
        QTest::mouseClick(o->p8, Qt::LeftButton);
        punkty = o->uwagi->font().pointSize();
        QTest::keyClick(o->uwagi_do_wyk, Qt::Key_Escape);
    });
    EXPECT_EQ(przed_uwag, 10);
    EXPECT_EQ(przed_wyk, 12);
    EXPECT_EQ(punkty, 8);
    EXPECT_EQ(rejestr().readInteger(klucz_stacji, QStringLiteral("CzcionkaUwag"), 0), 8);
    EXPECT_EQ(rejestr().readInteger(klucz_stacji, QStringLiteral("CzcionkaUwagDoWyk"), 0), 12);
}

} // namespace
