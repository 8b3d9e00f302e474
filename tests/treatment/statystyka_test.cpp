#include "fb/database.h"
#include "fb/statement.h"
#include "support/fixtures.h"
#include "support/stanowisko_zabiegowe.h"
#include "treatment/prac_info.h"
#include "treatment/statystyka.h"
#include "treatment/zab_wyk_info.h"
#include "widgets/minihtml.h"

#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// The statistics page of a group-1 station. Besides the demo day, "Sauna" is both a
// therapeutic sub-treatment and a commercial place: therapeutic 2 not performed and 1 performed
// by Zielińska; commercial 1 not performed, 2 performed by Zielińska and 1 by Lis. Sauna is the last therapeutic and the first commercial name, so the two
// follow each other (the demo SPA room is renamed "Zabiegi SPA" to come after it).
class StatystykaTest : public StanowiskoZabiegowe {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StanowiskoZabiegowe::SetUp());
        wykonaj(QStringLiteral(
            "execute block as declare variable I integer; declare variable N integer; begin "
            "insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (60, 'Sauna'); "
            "N = 0; while (N < 3) do begin "
            "  insert into KURACJUSZE_ZAB (ID_KURACJUSZA, TYP_K, NAZWISKO_DOCH, ID_ZAB_PK, DZIEN, GODZINA, STATUS, WYKONAL, ID_PODZABIEGU) "
            "  values (-2, 'K', 'Gość', 1, current_date, '15:00', iif(:N = 0, 'T', 'N'), iif(:N = 0, '1', null), 60); "
            "  N = N + 1; end "
            "insert into KOMERCJA_ZASOBY (ID, NAZWA, TYP, GRUPA) values (60, 'Sauna', 'M', 1); "
            "update KOMERCJA_ZASOBY set NAZWA = 'Zabiegi SPA' where ID = 1; "
            "N = 0; while (N < 4) do begin "
            "  insert into KOMERCJA_KUR_ZAB (ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, GODZINA, POTWIERDZIL) "
            "  values (1, 'D', 1, cast(current_date as timestamp), '16:00', "
            "          decode(:N, 0, null, 1, '1', 2, '1', 3, '5')) returning ID into :I; "
            "  insert into KOMERCJA_KUR_ZAB_ZAS (ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (:I, 60, 1); "
            "  N = N + 1; end "
            "end"));
    }

    // The page as the employee with `kod` sees it: rows of visible cell texts joined by "|".
    QStringList strona(const QString& kod, bool kontrast = false, QStringList* html = nullptr)
    {
        QStringList wiersze;
        podglad.gdy_pokazany = [&](Tp_info& e) {
            e.wysoki_kontrast = kontrast;
            e.pc1->setCurrentIndex(1);
            for (int r = 0; r < e.tabs->rowCount(); ++r) {
                QStringList komorki;
                for (int c = 0; c < e.tabs->columnCount(); ++c) {
                    const QTableWidgetItem* it = e.tabs->item(r, c);
                    komorki << (it ? widgets::plainText(it->text()).trimmed() : QString());
                    if (html)
                        *html << (it ? it->text() : QString());
                }
                wiersze << komorki.join("|");
            }
        };
        karta(kod);
        EXPECT_EQ(podglad.otwarcia, 1);
        return wiersze;
    }
};

// Equal names of the two kinds make one row whose counts add up, in the not-performed
// column and in each performer's column alike.
TEST_F(StatystykaTest, EqualNamesOfBothKindsAreAddedUp)
{
    const QStringList w = strona(QStringLiteral("$$1"));
    ASSERT_FALSE(w.isEmpty());
    EXPECT_EQ(w[0], "NAZWA ZABIEGU|RAZEM|WYK.|NIEWYK.|Zielińska Anna|Lis Bożena");
    EXPECT_TRUE(w.contains("Sauna|7|4|3|3|1")) << w.join("\n").toStdString();
    // The demo day: patient 1's planned massage (ordered for today) and the SPA room's
    // planned commercial treatment.
    EXPECT_TRUE(w.contains("Masaż częściowy – kręgosłup|1||1||")) << w.join("\n").toStdString();
    EXPECT_TRUE(w.contains("Zabiegi SPA|1||1||")) << w.join("\n").toStdString();
}

// The rights decide which kinds are counted.
TEST_F(StatystykaTest, RightsChooseTheKinds)
{
    struct Przypadek {
        const char* nazwa;
        const char* odebrane; // the therapist's rights taken away
        const char* sauna;    // the Sauna row, empty when there is none
        int wiersze;
    } przypadki[] = {
        {"therapeutic only", "219", "Sauna|3|1|2|1", -1},
        {"commercial only", "228", "Sauna|4|3|1|1|2", -1},
        {"neither: the header row alone", "228, 219", "", 1},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        // The screen itself opens with right 218.
        wykonaj(QStringLiteral("update or insert into OPERATORZY_PRAWA (ID_OPERATORA, ID_PRAWA) values (1, 218)"));
        wykonaj(QStringLiteral("delete from OPERATORZY_PRAWA where ID_OPERATORA = 1 and ID_PRAWA in (%1)").arg(QLatin1String(p.odebrane)));
        podglad.otwarcia = 0;
        const QStringList w = strona(QStringLiteral("$$1"));
        if (p.wiersze >= 0) {
            EXPECT_EQ(w.size(), p.wiersze);
        }
        if (*p.sauna) {
            bool jest = false;
            for (const QString& r : w)
                jest = jest || r.startsWith(QString::fromUtf8(p.sauna));
            EXPECT_TRUE(jest) << w.join("\n").toStdString();
        } else {
            EXPECT_EQ(w.value(0), "NAZWA ZABIEGU|RAZEM|WYK.|NIEWYK.");
        }
    }
}

// Colours: therapeutic names maroon, commercial navy, totals red with not-performed ones;
// high contrast turns headers, names and totals yellow on black header cells.
TEST_F(StatystykaTest, ColoursFollowTheKindAndTheContrast)
{
    QStringList html;
    strona(QStringLiteral("$$1"), false, &html);
    EXPECT_TRUE(html.contains("<p align=\"left\"><font color=\"clMaroon\">Masaż częściowy – kręgosłup</font></p>"));
    EXPECT_TRUE(html.contains("<p align=\"left\"><font color=\"clNavy\">Zabiegi SPA</font></p>"));
    EXPECT_TRUE(html.contains("<p align=\"right\"><font color=\"clRed\">7 </font></p>"));
    EXPECT_TRUE(html.contains("<p align=\"right\"><font color=\"clGreen\">4 </font></p>"));
    EXPECT_TRUE(html.contains("<p align=\"center\"><font color=\"clBlack\">Zielińska Anna </font><!--|Zielińska Anna|--></p>"));

    QStringList kontrast;
    podglad.otwarcia = 0;
    strona(QStringLiteral("$$1"), true, &kontrast);
    EXPECT_TRUE(kontrast.contains("<p align=\"center\"><font color=\"clYellow\">RAZEM</font></p>"));
    EXPECT_TRUE(kontrast.contains("<p align=\"left\"><font color=\"clYellow\">Zabiegi SPA</font></p>"));
    EXPECT_TRUE(kontrast.contains("<p align=\"right\"><font color=\"clYellow\">7 </font></p>"));
    EXPECT_TRUE(kontrast.contains("<p align=\"center\"><font color=\"clGreen\">WYK.</font></p>"));
}

// Every statement of the notes window and of the page prepares on the resort database.
TEST(TekstyZabiegow, PrepareOnTheDatabase)
{
    testy::KopiaBazy kopia;
    auto baza = testy::polacz(kopia.sciezka());
    ASSERT_TRUE(baza);
    fb::Transaction tr(baza.get(), {}, fb::EndAction::Rollback);
    tr.start();
    QList<QString> teksty = teksty_info_wyk();
    teksty << StatystykaZabiegow::Sql;
    for (const QString& t : teksty) {
        fb::Statement s(&tr);
        s.setSql(t);
        EXPECT_NO_THROW(s.prepare()) << t.toStdString();
    }
}

} // namespace
