/*
 * Tests the modal question box Tpytanie through pytaj. Callbacks registered with gdy_modalne act
 * on the open box, and ZegarTestowy replaces the tick source so timers can be stepped by hand in
 * 200 ms steps with tik. The tests check the text and its point size, the "no" answer after 180 s
 * without input, which button gives which answer, that a form's TTimeOut behind the box holds its
 * count, and that AktywnyEdit is put back after the box closes.
 */
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "screens/pytaj.h"
#include "data/zegary.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/modalne.h"

#include <functional>

namespace {


// Installs the fake tick source for the object's lifetime and clears it in the destructor. The
// lambda captures this, so the object must outlive every tik that reads it.
struct ZegarTestowy {
    quint32 teraz = 5000000;
    ZegarTestowy() { zegary::ustaw_tick([this] { return teraz; }); }
    ~ZegarTestowy() { zegary::ustaw_tick({}); }
};

TEST(PytanieTest, ShowsTextInItsSizeAndAnswersNoAfter180sWithoutInput)
{
    ZegarTestowy zegar;
    int rozmiar = 0;
    QString tekst;
    bool otwarte_po_179 = false, otwarte_po_wejsciu = false;
    const auto czeka_na_okno = gdy_modalne<Tpytanie>([&](Tpytanie* d) {
        rozmiar = d->tresc->font().pointSize();
        tekst = d->tresc->text();
        auto krok = [&](int s) {
            for (int i = 0; i < s * 5; ++i) {
                zegar.teraz += 200;
                d->TimeOut1->tik();
            }
        };
        krok(179);
        otwarte_po_179 = d->isVisible();
        // Input restarts the wait.
        QTest::keyClick(d, Qt::Key_A);
        krok(179);
        otwarte_po_wejsciu = d->isVisible();
        // One more second makes 180 s since the key press, so the box answers false, the "no" of a
        // yes/no question (third argument true).
        krok(1);
    });
    EXPECT_FALSE(pytaj(QStringLiteral("Czy zapisać zabieg?"), 31, true));
    EXPECT_EQ(rozmiar, 31);
    EXPECT_EQ(tekst, QStringLiteral("Czy zapisać zabieg?"));
    EXPECT_TRUE(otwarte_po_179);
    EXPECT_TRUE(otwarte_po_wejsciu);
}

TEST(PytanieTest, ButtonsAnswer)
{
    struct Przypadek {
        const char* opis;
        bool taknie;
        bool tak; // which button is clicked
        bool wynik;
    };
    // With taknie false the box is a message, and clicking Image4 (its OK) returns true.
    const std::vector<Przypadek> przypadki = {
        {"yes", true, true, true},
        {"no", true, false, false},
        {"OK of a message", false, true, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const auto czeka_na_okno = gdy_modalne<Tpytanie>([&](Tpytanie* d) { QTest::mouseClick(p.tak ? d->Image4 : d->Image3, Qt::LeftButton); });
        EXPECT_EQ(pytaj(QStringLiteral("?"), 20, p.taknie), p.wynik);
    }
}

// A modal question box over a form with a time-out holds that form's count.
TEST(PytanieTest, FormBehindTheBoxStandsStill)
{
    ZegarTestowy zegar;
    QWidget form;
    TTimeOut t(&form);
    t.TimeOut = 60;
    form.show();
    t.setEnabled(true);
    const auto czeka_na_okno = gdy_modalne<Tpytanie>([&](Tpytanie* d) {
        // 600 steps of 200 ms are 120 s on the form's 60 s time-out while the box is modal.
        // Afterwards the form is still shown, and one more tik still reports the full 60.
        for (int i = 0; i < 5 * 120; ++i) {
            zegar.teraz += 200;
            t.tik();
        }
        d->Image4Click();
    });
    EXPECT_TRUE(pytaj(QStringLiteral("?"), 20));
    EXPECT_TRUE(form.isVisible());
    t.tik();
    EXPECT_EQ(t.pozostalo(), 60);
}

TEST(PytanieTest, ActiveCardEditRestoredWhenTheBoxItselfAnswered)
{
    TDM1 dm;
    DM1 = &dm;
    QLineEdit edit;
    dm.AktywnyEdit = &edit;
    const auto czeka_na_okno = gdy_modalne<Tpytanie>([&](Tpytanie* d) {
        // The callback clears AktywnyEdit before Escape answers. pytaj still ends with the edit
        // that was active when it was called.
        dm.AktywnyEdit = nullptr;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(pytaj(QStringLiteral("?"), 20, false));
    EXPECT_EQ(dm.AktywnyEdit.data(), &edit);
    DM1 = nullptr;
}

} // namespace
