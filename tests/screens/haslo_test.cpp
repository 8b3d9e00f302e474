/*
 * Tests the confirmation dialog Tpodaj_haslo, which waits for a card on its own card edit and
 * closes with 1 only when the injected recognition returns the employee result. The fixture points
 * DM1 at a fresh TDM1 and makes a stand-alone caller edit the active one. It then shows the dialog
 * with a fake recognition from Rozpoznawanie, which counts calls, records codes, flags unexpected
 * arguments and answers by the code's first letter. Codes come in through Edit1 with Return or
 * through the keyboard override, and the tests check the banner, the result code and which edit is
 * active afterwards.
 */
#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "screens/haslo.h"
#include "screens/klawiatura.h"
#include "fb/error.h"
#include "widgets/clicklabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The fake returns this message for unknown codes, so the banner text can be compared with it.
const QString kNieRozpoznano = QStringLiteral("Nie rozpoznano karty!");

// A fake recognition: "P…" codes are employees, "K…" patients, the rest unknown.
struct Rozpoznawanie {
    // Every code the dialog passed, in order; tests read the last one.
    QStringList kody;
    int ile = 0;
    // When set, every call throws fb::Error after it is recorded.
    bool rzuc = false;
    bool zle_argumenty = false;

    Tpodaj_haslo::Rozpoznanie funkcja()
    {
        // The closure captures this, so the Rozpoznawanie must outlive any dialog that uses it.
        return [this](const QString& kod, bool k, bool p, int gdzie, QString& blad) {
            ++ile;
            kody << kod;
            // The fake sets the flag if k is true, p is false, gdzie is not 558, or blad is not
            // empty on entry. Tests require it to stay unset.
            if (k || !p || gdzie != 558 || !blad.isEmpty())
                zle_argumenty = true;
            if (rzuc)
                throw fb::Error(QStringLiteral("connection lost"));
            // P gives 2, which closes the dialog. K fills a patient message and gives -1, and
            // anything else gives 0 with kNieRozpoznano.
            if (kod.startsWith(QLatin1Char('P')))
                return 2;
            if (kod.startsWith(QLatin1Char('K'))) {
                blad = QStringLiteral("Brak uprawnień kuracjusza");
                return -1;
            }
            blad = kNieRozpoznano;
            return 0;
        };
    }
};

class HasloTest : public ::testing::Test {
protected:
    TDM1 dm;
    // Held by unique_ptr so one test can destroy it while a dialog runs.
    std::unique_ptr<QLineEdit> edit_wywolujacego = std::make_unique<QLineEdit>();
    Rozpoznawanie r;
    std::unique_ptr<Tpodaj_haslo> d;

    void SetUp() override
    {
        DM1 = &dm;
        // The caller edit is marked and made active before the dialog exists, so the dialog has an
        // edit to take over and later give back.
        oznacz_edit_kart(edit_wywolujacego.get());
        dm.AktywnyEdit = edit_wywolujacego.get();
        d = std::make_unique<Tpodaj_haslo>();
        d->rozpoznaj = r.funkcja();
        d->show();
    }
    void TearDown() override
    {
        d.reset();
        ustaw_zastepstwo_klawiatury({});
        DM1 = nullptr;
    }
    void karta(const QString& kod)
    {
        // Types straight into Edit1 and submits with Return.
        QTest::keyClicks(d->Edit1, kod);
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    }
};

TEST_F(HasloTest, WaitsWithItsPromptOnItsOwnCardEdit)
{
    EXPECT_EQ(d->Tresc->text(), QStringLiteral("W celu potwierdzenia operacji zbliż kartę do czytnika"));
    EXPECT_EQ(dm.AktywnyEdit.data(), d->Edit1);
    EXPECT_TRUE(czyta_karty(d->Edit1));
    // The card edit is marked for the reader and lies wholly above the visible area.
    EXPECT_LT(d->Edit1->geometry().bottom(), 0);
    EXPECT_EQ(d->wersja->text(), QStringLiteral("2.0.6"));
    EXPECT_FALSE(d->Czas->text().isEmpty());
}

// Without a window manager nobody enlarges a window: the dialog itself covers its screen,
// its clock line in 29-pixel text.
TEST_F(HasloTest, CoversTheWholeScreen)
{
    ASSERT_NE(d->screen(), nullptr);
    // (the test platform's screen may be narrower than the dialog's least width)
    EXPECT_TRUE(d->geometry().contains(d->screen()->geometry())) << d->width() << "x" << d->height();
    EXPECT_EQ(d->geometry().topLeft(), d->screen()->geometry().topLeft());
    EXPECT_EQ(d->Czas->font().pixelSize(), 29);
}

TEST_F(HasloTest, OnlyAnEmployeeCardCloses)
{
    struct Przypadek {
        const char* opis;
        QString wpisane;
        bool zamyka;
        QString komunikat;
    };
    // The cases share one dialog and run in order, with the employee last because it closes the
    // dialog. Each code reaches recognition upper-cased, so three cards mean three calls.
    const std::vector<Przypadek> przypadki = {
        {"patient", QStringLiteral("k123"), false, QStringLiteral("Brak uprawnień kuracjusza")},
        {"unknown code", QStringLiteral("xyz"), false, kNieRozpoznano},
        {"employee", QStringLiteral("p77"), true, QString()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        karta(p.wpisane);
        EXPECT_EQ(r.kody.last(), p.wpisane.toUpper());
        EXPECT_EQ(d->Edit1->text(), QString());
        EXPECT_EQ(d->isVisible(), !p.zamyka);
        if (p.zamyka) {
            EXPECT_EQ(d->result(), 1);
        } else {
            EXPECT_EQ(d->Tresc->text(), p.komunikat);
            EXPECT_EQ(d->Tresc->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
            EXPECT_EQ(d->Tresc->palette().color(QPalette::WindowText), QColor(Qt::white));
            EXPECT_TRUE(d->Komunikat_t->isActive());
            EXPECT_EQ(d->Komunikat_t->interval(), 3000);
            // Still waiting on its own edit.
            EXPECT_EQ(dm.AktywnyEdit.data(), d->Edit1);
        }
    }
    EXPECT_FALSE(r.zle_argumenty);
    EXPECT_EQ(r.ile, 3);
}

TEST_F(HasloTest, MessageRevertsToThePrompt)
{
    karta(QStringLiteral("x"));
    ASSERT_TRUE(d->Komunikat_t->isActive());
    // Calls the timer's slot directly instead of waiting 3000 ms.
    d->Komunikat_tTimer();
    EXPECT_EQ(d->Tresc->text(), QStringLiteral("Proszę zbliżyć kartę do czytnika"));
    EXPECT_FALSE(d->Komunikat_t->isActive());
    EXPECT_EQ(d->Tresc->palette().color(QPalette::Window), QColor(0, 0xFF, 0));
}

TEST_F(HasloTest, DatabaseErrorShowsUnexpectedErrorAndKeepsTheCode)
{
    r.rzuc = true;
    // The thrown error leaves the dialog open with the generic message, and the code stays in the
    // edit upper-cased.
    karta(QStringLiteral("p1"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("P1"));
}

TEST_F(HasloTest, KeysReachTheCardEditAndEscDoesNotClose)
{
    // Focus somewhere else in the dialog, as after a touch.
    d->PanelSrodek->setFocusPolicy(Qt::StrongFocus);
    // P pressed on the panel is routed into Edit1 and moves the focus there, so 5 goes straight
    // in. Left is not routed, Escape neither closes nor empties, and keypad Enter submits P5 as an
    // employee.
    d->PanelSrodek->setFocus();
    QTest::keyClick(d->PanelSrodek, Qt::Key_P);
    EXPECT_EQ(d->focusWidget(), d->Edit1);
    QTest::keyClick(d->Edit1, Qt::Key_5);
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("P5"));
    d->PanelSrodek->setFocus();
    QTest::keyClick(d->PanelSrodek, Qt::Key_Left); // not routed
    EXPECT_EQ(d->focusWidget(), d->PanelSrodek);
    QTest::keyClick(d->PanelSrodek, Qt::Key_Escape);
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("P5"));
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->Edit1, Qt::Key_Enter);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 1);
}

TEST_F(HasloTest, CodeTypedOnTheOnScreenKeyboard)
{
    struct Przypadek {
        const char* opis;
        bool potwierdzone;
        QString tekst;
        int rozpoznania;
        bool zamyka;
    };
    // The cases share the dialog and the call counter. Cancelling recognizes nothing, k9 is the
    // first call, and p9 is the second, which closes the dialog.
    const std::vector<Przypadek> przypadki = {
        {"cancelled", false, QString(), 0, false},
        {"patient", true, QStringLiteral("k9"), 1, false},
        {"employee", true, QStringLiteral("p9"), 2, true},
    };
    bool maskowana = false;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // The override fills the text and returns whether it was confirmed. It records the flag
        // the dialog passed, which must ask for masked input.
        ustaw_zastepstwo_klawiatury([&](bool haslo, QString& t) {
            maskowana = haslo;
            t = p.tekst;
            return p.potwierdzone;
        });
        d->Image4Click();
        EXPECT_TRUE(maskowana);
        EXPECT_EQ(r.ile, p.rozpoznania);
        EXPECT_EQ(d->isVisible(), !p.zamyka);
        if (!p.zamyka) {
            EXPECT_EQ(dm.AktywnyEdit.data(), d->Edit1);
        }
    }
    EXPECT_EQ(r.kody.last(), QStringLiteral("P9"));
}

TEST_F(HasloTest, CloseButtonCancels)
{
    // Clicking the close image ends the dialog with 2 without any recognition.
    QTest::mouseClick(d->Image2, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 2);
    EXPECT_EQ(r.ile, 0);
}

// The active card edit never points into a destroyed dialog.
TEST_F(HasloTest, ActiveCardEditAfterTheDialog)
{
    // Destroyed while shown, without the caller's care: null, not dangling.
    d.reset();
    // The dialog was destroyed while shown, and the active edit reads null.
    EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);

    // Shown as a child screen: the caller's edit again afterwards.
    dm.AktywnyEdit = edit_wywolujacego.get();
    {
        Tpodaj_haslo okno;
        okno.rozpoznaj = r.funkcja();
        QLineEdit* wewnatrz = nullptr;
        QTimer::singleShot(0, &okno, [&] {
            wewnatrz = dm.AktywnyEdit.data();
            QTest::keyClicks(okno.Edit1, QStringLiteral("p1"));
            QTest::keyClick(okno.Edit1, Qt::Key_Return);
        });
        // p1 is recognized as an employee, so the child ends with 1 after holding the reader with
        // its own edit.
        EXPECT_EQ(pokaz_podrzedny(okno), 1);
        EXPECT_EQ(wewnatrz, okno.Edit1);
    }
    EXPECT_EQ(dm.AktywnyEdit.data(), edit_wywolujacego.get());

    // The caller's edit gone meanwhile: null.
    {
        Tpodaj_haslo okno;
        QTimer::singleShot(0, &okno, [&] {
            // The caller's edit is deleted while the dialog runs. After closing with 2, the active
            // edit must be null.
            edit_wywolujacego.reset();
            okno.Image2Click();
        });
        EXPECT_EQ(pokaz_podrzedny(okno), 2);
    }
    EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);
}


// The station's settings it is handed: the keyboard button, and the gate in the clock line.
TEST(HasloUstawienia, ShowsTheKeyboardButtonAndTheGateOfTheSettingsItIsGiven)
{
    // A plain test without the fixture, so it installs its own DM1 and clears it at the end.
    TDM1 dm;
    DM1 = &dm;
    {
        // Without settings, the keyboard button stays hidden and the clock line has no gate
        // prefix.
        Tpodaj_haslo bez;
        bez.show();
        bez.ZegarekTimer();
        EXPECT_FALSE(bez.Klaw->isVisible());
        EXPECT_FALSE(bez.Czas->text().startsWith(QStringLiteral("Brama")));

        // Gate mode with gate 3 and klw set shows the keyboard button and starts the clock line
        // with the gate and four spaces.
        UstawieniaStacji u;
        u.tryb = TrybStacji::brama;
        u.brama = QLatin1Char('3');
        u.klw = true;
        Tpodaj_haslo brama(nullptr, &u);
        brama.show();
        brama.ZegarekTimer();
        EXPECT_TRUE(brama.Klaw->isVisible());
        EXPECT_TRUE(brama.Czas->text().startsWith(QStringLiteral("Brama 3    "))) << brama.Czas->text().toStdString();

        // Another mode with the same gate letter adds no prefix, so the prefix depends on the
        // mode.
        u.tryb = TrybStacji::zabiegi;
        Tpodaj_haslo zabiegi(nullptr, &u);
        zabiegi.ZegarekTimer();
        EXPECT_FALSE(zabiegi.Czas->text().startsWith(QStringLiteral("Brama")));
    }
    DM1 = nullptr;
}

TEST(UstawieniaStacjiTryb, LettersAndModesMapBothWays)
{
    // Each of the five letters must survive a round trip through a mode and back.
    for (const char litera : {'Z', 'S', 'B', 'W', 'R'})
        EXPECT_EQ(litera_trybu(tryb_z_litery(QLatin1Char(litera))), QLatin1Char(litera));
    EXPECT_EQ(tryb_z_litery(QLatin1Char('N')), TrybStacji::nieznany);
    // Lower-case letters and a null QChar map to nieznany, and nieznany maps back to N.
    EXPECT_EQ(tryb_z_litery(QLatin1Char('z')), TrybStacji::nieznany);
    EXPECT_EQ(tryb_z_litery(QChar()), TrybStacji::nieznany);
    EXPECT_EQ(litera_trybu(TrybStacji::nieznany), QLatin1Char('N'));
}

} // namespace
