/*
 * Tests the on-screen keyboard dialog Tklawiat, both built directly and run modally through
 * klawiatura_ekranowa. The first two tests click keys by object name through klawisz and check the
 * typed text, the Shift, Caps and Alt flags, the key labels and the toggle buttons' style sheets.
 * The later tests register a callback with gdy_modalne that receives the dialog opened by the next
 * klawiatura_ekranowa call, so it can type and then confirm or cancel. uruchom gathers the
 * returned flag, the output text and the field's display text. Other tests check that each call
 * starts with cleared state, that the 180 s wait on TimeOut1 cancels under a fake tick clock, and
 * how the active card edit is swapped and restored.
 */
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "screens/klawiatura.h"
#include "data/zegary.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/modalne.h"

#include <functional>

namespace {


// Clicks the named keys in order. ASSERT_NE inside a void helper returns only from this helper, so
// an unknown name stops the remaining clicks and reports that name, and the calling test goes on
// to its own checks.
void klikaj(Tklawiat& k, const QStringList& nazwy)
{
    for (const QString& n : nazwy) {
        QPushButton* b = k.klawisz(n);
        ASSERT_NE(b, nullptr) << n.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

TEST(KlawiaturaTest, KeysTypeAccordingToShiftCapsAndAlt)
{
    struct Przypadek {
        const char* klawisze;
        QString tekst;
        bool shift, caps, alt; // states afterwards
    };
    // Each row is a comma-separated key sequence, the text it should type and the flags left
    // afterwards. Shift is one-shot while Caps stays on: "btnshift,btna,btnb" types "Ab", but
    // "btncaps,btna,btnb" types "AB". Caps leaves digits alone, even with Shift on top
    // ("btncaps,btnlshift,btn1" gives "1"). Alt is also one-shot and falls back to the plain
    // letter where there is no alternate ("btnalt,btnb" gives "b"). Pressing Alt twice turns it
    // off. Only a lone Shift or Alt leaves its flag set.
    const std::vector<Przypadek> przypadki = {
        {"btnshift,btn1", QStringLiteral("!"), false, false, false},
        {"btncaps,btn1", QStringLiteral("1"), false, true, false},
        {"btncaps,btnlshift,btn1", QStringLiteral("1"), false, true, false},
        {"btnshift,btncaps,btna", QStringLiteral("A"), false, true, false},
        {"btncaps,btna,btnb", QStringLiteral("AB"), false, true, false},
        {"btnshift,btna,btnb", QStringLiteral("Ab"), false, false, false},
        {"btnalt,btna", QStringLiteral("ą"), false, false, false},
        {"btnlalt,btnshift,btnz", QStringLiteral("Ż"), false, false, false},
        {"btnalt,btna,btna", QStringLiteral("ąa"), false, false, false},
        {"btnalt,btnb", QStringLiteral("b"), false, false, false},
        {"btncaps,btnalt,btnx,btnl", QStringLiteral("ŹL"), false, true, false},
        {"btnalt,btnalt,btne", QStringLiteral("e"), false, false, false},
        {"btnalt,btnspac,btna", QStringLiteral(" a"), false, false, false},
        {"btnshift,btnplus,btnplus", QStringLiteral("=+"), false, false, false},
        {"btnshift,btn7,btnakcent,btnshift,btnapostrof", QStringLiteral("&`\""), false, false, false},
        {"btna,btnb,btnbkp", QStringLiteral("a"), false, false, false},
        {"btna,btnspac,btntab", QStringLiteral("a \t"), false, false, false},
        {"btna,btnb,btnwyczysc,btnc", QStringLiteral("c"), false, false, false},
        {"btnshift", QString(), true, false, false},
        {"btnalt", QString(), false, false, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.klawisze);
        // A fresh dialog for every row, so no flag or text carries over from the row before.
        Tklawiat k;
        k.show();
        klikaj(k, QString::fromLatin1(p.klawisze).split(QLatin1Char(',')));
        EXPECT_EQ(k.tekst->text(), p.tekst);
        EXPECT_EQ(k.shift, p.shift);
        EXPECT_EQ(k.caps, p.caps);
        EXPECT_EQ(k.alt, p.alt);
        // After any of these keys the focus is back on the text field and the dialog is still
        // open.
        EXPECT_EQ(k.focusWidget(), k.tekst);
        EXPECT_TRUE(k.isVisible());
    }
}

TEST(KlawiaturaTest, LabelsAndTogglePairsFollowTheStates)
{
    Tklawiat k;
    k.show();
    auto napis = [&](const char* n) { return k.klawisz(QString::fromLatin1(n))->text(); };
    EXPECT_EQ(napis("btn1"), QStringLiteral("1"));
    EXPECT_EQ(napis("btnz"), QStringLiteral("z"));

    // Alt and the left Shift are on together, so the labels switch to their shifted and Alt forms.
    klikaj(k, {QStringLiteral("btnalt"), QStringLiteral("btnlshift")});
    EXPECT_EQ(napis("btn1"), QStringLiteral("!"));
    EXPECT_EQ(napis("btn7"), QStringLiteral("&&")); // shown as "&"
    EXPECT_EQ(napis("btnz"), QStringLiteral("Ż"));
    EXPECT_EQ(napis("btnb"), QStringLiteral("B"));
    // Both Shift and both Alt keys show one state.
    EXPECT_EQ(k.btnshift->styleSheet(), k.btnlshift->styleSheet());
    EXPECT_EQ(k.btnalt->styleSheet(), k.btnlalt->styleSheet());
    EXPECT_NE(k.btnshift->styleSheet(), k.btncaps->styleSheet());
    // Pressed Alt and pressed Shift show the same style sheet, while Caps, which is off, shows a
    // different one.
    EXPECT_EQ(k.btnalt->styleSheet(), k.btnshift->styleSheet());

    // Typing one letter uses up both one-shot modifiers. The labels go back to their plain form,
    // and Shift's style now matches Caps in its off state.
    klikaj(k, {QStringLiteral("btnz")});
    EXPECT_EQ(napis("btn1"), QStringLiteral("1"));
    EXPECT_EQ(napis("btnz"), QStringLiteral("z"));
    EXPECT_EQ(k.btnshift->styleSheet(), k.btncaps->styleSheet());
    EXPECT_EQ(k.znaki.size(), 47);
}

// ok is klawiatura_ekranowa's result and tekst its output text. widoczny is the field's
// displayText, read inside the dialog before it closes, so in password mode it holds the masked
// form.
struct Wynik {
    bool ok = false;
    QString tekst;
    QString widoczny;
};

// Registers f before the blocking call. After f has acted on the dialog, the callback records the
// displayed text, and klawiatura_ekranowa(haslo, w.tekst) fills in the output text.
Wynik uruchom(bool haslo, std::function<void(Tklawiat*)> f)
{
    Wynik w;
    // The returned object stays in a named local until uruchom returns, so it spans the whole
    // klawiatura_ekranowa call.
    const auto czeka_na_okno = gdy_modalne<Tklawiat>([&](Tklawiat* k) {
        f(k);
        w.widoczny = k->tekst->displayText();
    });
    w.ok = klawiatura_ekranowa(haslo, w.tekst);
    return w;
}

TEST(KlawiaturaTest, ConfirmOrCancel)
{
    struct Przypadek {
        const char* opis;
        bool haslo;
        std::function<void(Tklawiat*)> akcja;
        bool ok;
        QString tekst;
        QString widoczny;
    };
    // Builds a case action that types "ab1" into the field and then runs the given finishing step.
    auto wpisz_i = [](std::function<void(Tklawiat*)> koniec) {
        return [koniec](Tklawiat* k) {
            QTest::keyClicks(k->tekst, QStringLiteral("ab1"));
            koniec(k);
        };
    };
    // Return, F10, the on-screen btnenter and Image4 confirm. Escape and Image3 give false and an
    // empty text, even though "ab1" was typed. With haslo set, the three typed characters display
    // as "***".
    const std::vector<Przypadek> przypadki = {
        {"masked, Enter", true, wpisz_i([](Tklawiat* k) { QTest::keyClick(k->tekst, Qt::Key_Return); }), true,
         QStringLiteral("ab1"), QStringLiteral("***")},
        {"plain, F10", false, wpisz_i([](Tklawiat* k) { QTest::keyClick(k->tekst, Qt::Key_F10); }), true,
         QStringLiteral("ab1"), QStringLiteral("ab1")},
        {"Enter key on screen", false, wpisz_i([](Tklawiat* k) { QTest::mouseClick(k->btnenter, Qt::LeftButton); }),
         true, QStringLiteral("ab1"), QStringLiteral("ab1")},
        {"OK button", true, wpisz_i([](Tklawiat* k) { QTest::mouseClick(k->Image4, Qt::LeftButton); }), true,
         QStringLiteral("ab1"), QStringLiteral("***")},
        {"Esc", false, wpisz_i([](Tklawiat* k) { QTest::keyClick(k->tekst, Qt::Key_Escape); }), false, QString(),
         QStringLiteral("ab1")},
        {"cancel button", true, wpisz_i([](Tklawiat* k) { QTest::mouseClick(k->Image3, Qt::LeftButton); }), false,
         QString(), QStringLiteral("***")},
        {"keys typed on the dialog go into the text", false,
         [](Tklawiat* k) {
             // With the dialog itself focused, a key press lands in the text and moves focus to
             // the field. Key_Enter sent to the dialog confirms the same way Return does.
             k->setFocus();
             QTest::keyClick(k, Qt::Key_X);
             EXPECT_EQ(k->focusWidget(), k->tekst);
             QTest::keyClick(k->tekst, Qt::Key_Y);
             k->setFocus();
             QTest::keyClick(k, Qt::Key_Enter);
         },
         true, QStringLiteral("xy"), QStringLiteral("xy")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const Wynik w = uruchom(p.haslo, p.akcja);
        EXPECT_EQ(w.ok, p.ok);
        EXPECT_EQ(w.tekst, p.tekst);
        EXPECT_EQ(w.widoczny, p.widoczny);
    }
    // The one-result form: the text, or empty when cancelled.
    for (bool ok : {true, false}) {
        const auto czeka_na_okno = gdy_modalne<Tklawiat>([ok](Tklawiat* k) {
            QTest::keyClicks(k->tekst, QStringLiteral("z9"));
            QTest::keyClick(k->tekst, ok ? Qt::Key_F10 : Qt::Key_Escape);
        });
        EXPECT_EQ(klawiatura_ekranowa(false), ok ? QStringLiteral("z9") : QString());
    }
}

TEST(KlawiaturaTest, EachCallStartsAfresh)
{
    // The first call leaves Caps on, Alt on and an Alt-typed letter in the field before escaping.
    // The second call checks that none of this survives.
    uruchom(false, [](Tklawiat* k) {
        QTest::mouseClick(k->btncaps, Qt::LeftButton);
        QTest::mouseClick(k->btnalt, Qt::LeftButton);
        QTest::mouseClick(k->klawisz(QStringLiteral("btna")), Qt::LeftButton);
        QTest::keyClick(k->tekst, Qt::Key_Escape);
    });
    bool czyste = false;
    uruchom(false, [&](Tklawiat* k) {
        czyste = k->tekst->text().isEmpty() && !k->caps && !k->alt && !k->shift;
        k->Image3Click();
    });
    EXPECT_TRUE(czyste);
}

TEST(KlawiaturaTest, WaitingTooLongCancels)
{
    // The fake tick returns teraz. Each tik below follows a 200 ms step, so five steps make one
    // second.
    quint32 teraz = 7000000;
    zegary::ustaw_tick([&] { return teraz; });
    bool otwarta_po_179 = false;
    const Wynik w = uruchom(false, [&](Tklawiat* k) {
        QTest::keyClicks(k->tekst, QStringLiteral("abc"));
        // 179 * 5 steps of 200 ms make 179 s after the typing, which is still short of the limit.
        for (int i = 0; i < 179 * 5; ++i) {
            teraz += 200;
            k->TimeOut1->tik();
        }
        otwarta_po_179 = k->isVisible();
        // Five more steps reach 180 s. The dialog ends as a cancel, so ok is false and the text is
        // empty despite "abc".
        for (int i = 0; i < 5; ++i) {
            teraz += 200;
            k->TimeOut1->tik();
        }
    });
    // An empty function clears the fake clock, so later tests do not read this test's teraz.
    zegary::ustaw_tick({});
    EXPECT_TRUE(otwarta_po_179);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.tekst, QString());
}

// While the keyboard is up the active card edit is its text, which the serial reader
// does not write into; afterwards it is the caller's again.
TEST(KlawiaturaTest, ActiveCardEditIsTheKeyboardsAndThenTheCallers)
{
    TDM1 dm;
    // DM1 points at this stack object only while the test runs, and it is cleared at the end
    // before dm goes away.
    DM1 = &dm;
    QLineEdit edit;
    // Marks the caller's edit as a card edit. The checks below show that while the keyboard is
    // open the active edit is the keyboard's text, which czyta_karty rejects.
    oznacz_edit_kart(&edit);
    dm.AktywnyEdit = &edit;
    bool tekst_aktywny = false, czyta = true;
    uruchom(true, [&](Tklawiat* k) {
        tekst_aktywny = dm.AktywnyEdit.data() == k->tekst;
        czyta = czyta_karty(dm.AktywnyEdit.data());
        k->Image3Click();
    });
    EXPECT_TRUE(tekst_aktywny);
    EXPECT_FALSE(czyta);
    EXPECT_EQ(dm.AktywnyEdit.data(), &edit);
    DM1 = nullptr;
}

} // namespace
