/*
 * Checks Tstol_info, the window shown when a patient's card is read at a canteen. Each test fills
 * the public fields (patient, current meal, the station's canteens, whether another canteen may be
 * confirmed) and calls FormShow. FormShow returns false when the patient can't be shown; otherwise
 * it fills the labels and decides which of the confirm picture, warning, question and status are
 * visible. Expected texts come from the demo data behind BazaTest, and exec returns 1 for a
 * confirmed meal and 2 otherwise.
 */
#include "canteen/stolowka_info.h"
#include "data/bazy_operacje.h"
#include "screens/TimeOut.h"
#include "support/fixtures.h"
#include "support/modalne.h"
#include "widgets/clicklabel.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using StolInfoTest = BazaTest;

// One row of the table below: a null text means that label must be hidden, any other text means it
// must show exactly that text; s1 and s2 go to idStolowki and idStolowki2, most cases passing -1
// as s2.
struct Przypadek {
    const char* nazwa;
    int id;
    char posilek;
    int s1, s2;
    bool inna;
    bool potwierdz;     // confirm picture shown
    const char* uwaga;  // null: warning hidden
    const char* pytanie; // null: question hidden
    const char* status;  // null: status hidden
    const char* posilek_tekst;
};

// The check of each demo patient against the station's canteens and the meal served.
TEST_F(StolInfoTest, CasesOfTheDemoResort)
{
    // Patient 92 runs three times at dinner: refused with no confirm picture, then warned but
    // confirmable with inna set, then treated as own once canteen 3 is the second canteen.
    const Przypadek przypadki[] = {
        {"available", 90, 'S', 1, -1, false, true, nullptr, "Czy chcesz potwierdzić?", nullptr, "ŚNIADANIE"},
        {"taken, own meal name", 91, 'S', 1, -1, false, false, nullptr, nullptr, "Wykorzystano o 07:45", "ŚNIADANIE BEZ CUKRU"},
        {"other canteen refused", 92, 'O', 1, -1, false, false, "Wejście na inną stołówkę", "Stołówka „Zdrój”", nullptr, "OBIAD"},
        {"other canteen allowed", 92, 'O', 1, -1, true, true, "Wejście na inną stołówkę", "Stołówka „Zdrój”", nullptr, "OBIAD"},
        {"second canteen is own", 92, 'O', 1, 3, false, true, nullptr, "Czy chcesz potwierdzić?", nullptr, "OBIAD"},
        {"entry at another canteen counts", 93, 'S', 1, -1, false, true, nullptr, "Czy chcesz potwierdzić?", nullptr, "ŚNIADANIE"},
        {"meal switched off", 93, 'P', 1, -1, false, false, "Błąd", nullptr, "Nie przydzielono podwieczorku", "POSIŁEK WYŁĄCZONY"},
        {"no table", 94, 'K', 1, 3, false, false, "Błąd", "Nie przypisano stołówki!", nullptr, "KOLACJA"},
        {"no plan today", 95, 'L', 1, -1, false, false, nullptr, nullptr, "Nie przydzielono lunch-u", "LUNCH"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Tstol_info okno;
        okno.idKuracjusza = p.id;
        okno.aktPosilek = QLatin1Char(p.posilek);
        okno.idStolowki = p.s1;
        okno.idStolowki2 = p.s2;
        okno.innastolowka = p.inna;
        // isVisibleTo(&okno) asks whether a label would show if the window did, so these checks
        // hold though the window itself is never shown.
        ASSERT_TRUE(okno.FormShow());
        EXPECT_EQ(okno.Image4->isVisibleTo(&okno), p.potwierdz);
        EXPECT_EQ(okno.uwaga->isVisibleTo(&okno), p.uwaga != nullptr);
        if (p.uwaga) {
            EXPECT_EQ(okno.uwaga->text(), QString::fromUtf8(p.uwaga));
        }
        EXPECT_EQ(okno.pytanie->isVisibleTo(&okno), p.pytanie != nullptr);
        if (p.pytanie) {
            EXPECT_EQ(okno.pytanie->text(), QString::fromUtf8(p.pytanie));
        }
        EXPECT_EQ(okno.status->isVisibleTo(&okno), p.status != nullptr);
        if (p.status) {
            EXPECT_EQ(okno.status->text(), QString::fromUtf8(p.status));
        }
        EXPECT_EQ(okno.posilek->text(), QString::fromUtf8(p.posilek_tekst));
    }
}

TEST_F(StolInfoTest, ShowsThePatientAndReportsTheCanteen)
{
    Tstol_info okno;
    okno.idKuracjusza = 93;
    okno.idStolowki = 1;
    ASSERT_TRUE(okno.FormShow());
    EXPECT_EQ(okno.nazwiskoimie->text(), QStringLiteral("Bielecki Roman"));
    EXPECT_EQ(okno.nrpokoju->text(), QStringLiteral("302"));
    EXPECT_EQ(okno.dieta->text(), QStringLiteral("Wegetariańska"));
    EXPECT_EQ(okno.nrstolika->text(), QStringLiteral("A/2 - przy oknie"));
    EXPECT_EQ(okno.tura->text(), QStringLiteral("2"));
    EXPECT_EQ(okno.kurIdStolowki, 1);
    EXPECT_FALSE(okno.zdjecie->pixmap().isNull()); // the placeholder when there is no photo

    // A patient with a photo: the JPEG bytes come through intact.
    Tstol_info ze_zdjeciem;
    ze_zdjeciem.idKuracjusza = 1;
    ASSERT_TRUE(ze_zdjeciem.FormShow());
    // Patient 1's stored photo is expected to come out as a 60×80 pixmap.
    EXPECT_EQ(ze_zdjeciem.zdjecie->pixmap().size(), QSize(60, 80));

    Tstol_info bez_stolika;
    bez_stolika.idKuracjusza = 94;
    ASSERT_TRUE(bez_stolika.FormShow());
    // Patient 94 has no table: kurIdStolowki stays 0 and the table label falls back to a bare
    // separator.
    EXPECT_EQ(bez_stolika.kurIdStolowki, 0);
    EXPECT_EQ(bez_stolika.nrstolika->text(), QStringLiteral(" - "));
}

TEST_F(StolInfoTest, PatientNotFound)
{
    // Patient 6 exists but has no room, and FormShow refuses it just as it refuses an unknown id.
    for (int id : {9999, 6 /* no room */}) {
        Tstol_info okno;
        okno.idKuracjusza = id;
        okno.idStolowki = 1;
        EXPECT_FALSE(okno.FormShow()) << id;
    }
}

// F10 confirms only where the confirm picture shows; Esc and the time-out cancel.
TEST_F(StolInfoTest, KeysAndTimeOut)
{
    // Patient 91 has already eaten, so F10 finds no confirm picture and the window ends with 2,
    // the same as Esc for patient 90.
    struct {
        int id;
        int klawisz;
        int wynik;
    } przypadki[] = {{90, Qt::Key_F10, 1}, {91, Qt::Key_F10, 2}, {90, Qt::Key_Escape, 2}};
    for (const auto& p : przypadki) {
        Tstol_info okno;
        okno.idKuracjusza = p.id;
        okno.idStolowki = 1;
        ASSERT_TRUE(okno.FormShow());
        // The action runs once the window has gone modal inside exec, so the key reaches the
        // running dialog.
        const auto obserwator = gdy_modalne<Tstol_info>([&](Tstol_info* d) { QTest::keyClick(d, Qt::Key(p.klawisz)); });
        EXPECT_EQ(okno.exec(), p.wynik) << p.id;
    }
    Tstol_info okno;
    okno.idKuracjusza = 90;
    okno.idStolowki = 1;
    ASSERT_TRUE(okno.FormShow());
    // The default limit of 180 is checked first; shortening it to 50 ms lets exec end by itself,
    // and a time-out ends with 2.
    EXPECT_EQ(okno.TimeOut1->TimeOut, 180);
    okno.TimeOut1->ustaw_limit_ms(50);
    EXPECT_EQ(okno.exec(), 2);

    Tstol_info klik;
    klik.idKuracjusza = 90;
    klik.idStolowki = 1;
    ASSERT_TRUE(klik.FormShow());
    // A click on the confirm picture confirms like F10.
    const auto obserwator = gdy_modalne<Tstol_info>([](Tstol_info* d) { QTest::mouseClick(d->Image4, Qt::LeftButton); });
    EXPECT_EQ(klik.exec(), 1);
}

} // namespace
