/*
 * Exercises the card-reading screen base through a small subclass that records each code it
 * receives and which card edit was active while it handled it. The fixture points the global DM1
 * at a fresh TDM1 for each test, then clears it and resets the clock hooks afterwards, so no state
 * leaks between tests. Tests drive the screen with synthetic key clicks sent to whatever widget
 * holds the focus, and they fire timers at once through their timeout signal. They check key
 * routing, the shared active card edit in dm.AktywnyEdit, the message banner with its revert
 * timer, and the clock line.
 */
#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "screens/ekran_karty.h"
#include "data/zegary.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A card screen with a focusable button and, optionally, a list grid.
class EkranTestowy : public TEkranKarty {
public:
    // z_lista decides whether the screen claims list keys and exposes its list. wielkie goes to
    // the base and, as the serial-reader test shows, decides whether text set into the card edit
    // is upper-cased.
    explicit EkranTestowy(bool z_lista = false, bool wielkie = true, QWidget* parent = nullptr)
        : TEkranKarty(parent, wielkie), m_z_lista(z_lista)
    {
        // Auto-default is off so that Return on the focused button does not click it; the routing
        // cases rely on Return staying with the button.
        przycisk = new QPushButton(QStringLiteral("przycisk"), this);
        przycisk->setAutoDefault(false);
        lista = new QListWidget(this);
        // Twenty rows let Page Down move the current row well past 1, which the page-down case
        // checks.
        for (int i = 0; i < 20; ++i)
            lista->addItem(QString::number(i));
        lista->setCurrentRow(0);
        // Tresc and Czas belong to the base; this layout only places them next to the test
        // widgets.
        auto* u = new QVBoxLayout(this);
        u->addWidget(Tresc);
        u->addWidget(przycisk);
        u->addWidget(lista);
        u->addWidget(Czas);
        resize(400, 400);
    }

    QPushButton* przycisk;
    QListWidget* lista;
    // Every code passed to kartaWczytana, in arrival order.
    QStringList kody;
    // One entry per handled code: the active card edit seen during the handler, or null when DM1
    // is unset.
    std::vector<QLineEdit*> aktywny_w_trakcie;
    // Optional hook that runs after the code is recorded, so a test can throw, close the screen or
    // feed another code in the middle of handling.
    std::function<void(const QString&)> przy_kodzie;
    // Returned as the banner period; tests change it to check that the timer follows it.
    int czas_ms = 3000;

protected:
    void kartaWczytana(const QString& kod) override
    {
        kody << kod;
        // This is taken during handling. The wedge test expects null here, which shows the reader
        // is detached while a code is processed.
        aktywny_w_trakcie.push_back(DM1 ? DM1->AktywnyEdit.data() : nullptr);
        if (przy_kodzie)
            przy_kodzie(kod);
    }
    // Both overrides follow m_z_lista, so arrows and page keys can only be claimed for the list on
    // a list screen.
    bool zatrzymuje_klawisze_listy() const override { return m_z_lista; }
    QWidget* lista_kart() const override { return m_z_lista ? lista : nullptr; }
    int czas_komunikatu_ms() const override { return czas_ms; }

private:
    bool m_z_lista;
};

class EkranKartyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the application alive when a dialog closes, because several tests exec and close
        // windows one after another.
        QApplication::setQuitOnLastWindowClosed(false);
        // Screens reach the data module through DM1; pointing it at the fixture's dm lets tests
        // read AktywnyEdit.
        DM1 = &dm;
    }
    void TearDown() override
    {
        DM1 = nullptr;
        // Resets the clock hooks that the clock test sets, so its injected time and remembered
        // server time do not reach later tests.
        zegary::ustaw_lokalny({});
        czas_serwera_zapomnij();
    }
    static void pokaz(QWidget& w)
    {
        w.show();
        // Delivers the events queued by show before the test inspects the focus or the active
        // edit.
        QApplication::processEvents();
    }
    TDM1 dm;
};

// Types like a keyboard: each key goes to whatever holds the focus at that moment.
void pisz(QWidget* okno, const QString& tekst)
{
    // The focus is looked up again for every key, because a routed key moves the focus into the
    // card edit. toLatin1 selects keyClick's char overload.
    for (const QChar c : tekst)
        QTest::keyClick(okno->focusWidget(), c.toLatin1());
}

// Fires a timer now, through its own signal.
void tik(QTimer* t)
{
    // Invoking the signal runs the connected slots synchronously without waiting for the interval.
    // It does not restart or stop the timer itself.
    ASSERT_TRUE(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection));
}

// These read the banner's background and text roles, which tests compare with the expected
// colours.
QColor tlo(const QLabel* l) { return l->palette().color(QPalette::Window); }
QColor pismo(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

// The low byte is red and the high byte is blue: 0xDAAE04 gives red 0x04, green 0xAE and blue
// 0xDA.
TEST(KolorBgrTest, BlueIsTheHighByte)
{
    EXPECT_EQ(kolor_z_bgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(kolor_z_bgr(0x008000), QColor(0, 128, 0));
    EXPECT_EQ(kolor_z_bgr(0xDAAE04), QColor(0x04, 0xAE, 0xDA));
    EXPECT_EQ(kolor_bledu(), QColor(Qt::red));
    EXPECT_EQ(kolor_zachety(), QColor(0, 255, 0));
}

// ---- key routing ----

enum class Fokus { Edit, Przycisk, Lista };

// Each case starts with the focus on the button and sends keys. It then checks the edit text,
// where the focus ended and the list row. No case ends with Return in the edit, so no code may be
// delivered.
TEST_F(EkranKartyTest, KeysAreRoutedIntoTheCardEdit)
{
    struct Przypadek {
        const char* opis;
        bool z_lista;
        std::function<void(EkranTestowy&)> klawisze; // sent while the button has the focus
        QString tekst;                                // card edit afterwards
        Fokus fokus;
        int wiersz; // the list's current row afterwards
    };
    // piszac types a string keyboard-style through pisz; klawisz clicks a single key on the
    // button.
    const auto piszac = [](const char* t) {
        return [t](EkranTestowy& e) { pisz(&e, QString::fromLatin1(t)); };
    };
    const auto klawisz = [](Qt::Key k) { return [k](EkranTestowy& e) { QTest::keyClick(e.przycisk, k); }; };
    // A row of -1 marks the page-down case, where the exact row depends on the page height. Only a
    // row past 1 is required there.
    const std::vector<Przypadek> przypadki = {
        {"letters and digits arrive in upper case", false, piszac("ab12:?"), QStringLiteral("AB12:?"), Fokus::Edit, 0},
        {"on a list screen letters still go to the edit", true, piszac("x9"), QStringLiteral("X9"), Fokus::Edit, 0},
        {"space is not routed", false, klawisz(Qt::Key_Space), QString(), Fokus::Przycisk, 0},
        {"enter is not routed", false, klawisz(Qt::Key_Return), QString(), Fokus::Przycisk, 0},
        {"keypad enter is not routed", false, klawisz(Qt::Key_Enter), QString(), Fokus::Przycisk, 0},
        {"arrows go to the edit on a plain screen", false, klawisz(Qt::Key_Down), QString(), Fokus::Edit, 0},
        {"arrows go to the list on a list screen", true, klawisz(Qt::Key_Down), QString(), Fokus::Lista, 1},
        {"page down goes to the list", true, klawisz(Qt::Key_PageDown), QString(), Fokus::Lista, -1},
        {"space on a list screen goes nowhere", true, klawisz(Qt::Key_Space), QString(), Fokus::Przycisk, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A fresh screen for each case keeps focus and edit text from carrying over.
        EkranTestowy e(p.z_lista);
        pokaz(e);
        e.przycisk->setFocus();
        ASSERT_EQ(e.focusWidget(), e.przycisk);
        p.klawisze(e);
        EXPECT_EQ(e.Edit1->text(), p.tekst);
        QWidget* oczekiwany = p.fokus == Fokus::Edit ? static_cast<QWidget*>(e.Edit1)
                              : p.fokus == Fokus::Lista ? static_cast<QWidget*>(e.lista)
                                                        : static_cast<QWidget*>(e.przycisk);
        EXPECT_EQ(e.focusWidget(), oczekiwany);
        if (p.wiersz >= 0)
            EXPECT_EQ(e.lista->currentRow(), p.wiersz);
        else
            EXPECT_GT(e.lista->currentRow(), 1);
        EXPECT_TRUE(e.kody.isEmpty());
    }
}

TEST_F(EkranKartyTest, TabIsNotTypedIntoTheEdit)
{
    EkranTestowy e;
    pokaz(e);
    e.Edit1->setFocus();
    QTest::keyClicks(e.Edit1, QStringLiteral("12"));
    e.przycisk->setFocus();
    // The edit still holding 12 shows that Tab was neither routed nor allowed to empty the edit.
    QTest::keyClick(e.przycisk, Qt::Key_Tab);
    // Routed, Tab would have put the focus into the card edit.
    EXPECT_NE(e.focusWidget(), e.Edit1);
    EXPECT_EQ(e.Edit1->text(), QStringLiteral("12"));
    EXPECT_TRUE(e.kody.isEmpty());
}

// A wedge reader types like a keyboard. Its keys land on the button and are routed into the edit,
// and Return completes the code.
TEST_F(EkranKartyTest, WedgeReaderTypingOnAButtonReachesTheHandler)
{
    EkranTestowy e;
    pokaz(e);
    e.Edit1->setText(QStringLiteral("STARY")); // left over: entering the edit empties it
    e.przycisk->setFocus();
    // The lower-case z arrives as $Z17. The stale STARY is gone because routing into the edit
    // empties it first.
    pisz(&e, QStringLiteral("$z17"));
    QTest::keyClick(e.focusWidget(), Qt::Key_Return);

    EXPECT_EQ(e.kody, QStringList{QStringLiteral("$Z17")});
    ASSERT_EQ(e.aktywny_w_trakcie.size(), 1u);
    EXPECT_EQ(e.aktywny_w_trakcie[0], nullptr); // reader silent while the code is handled
    // Once handling ends, the screen's own edit is active again.
    EXPECT_EQ(dm.AktywnyEdit.data(), e.Edit1);
    EXPECT_TRUE(e.isVisible()); // Enter fires no default button and does not close
}

TEST_F(EkranKartyTest, TextSetByTheSerialReaderIsUpperCasedUnlessTheScreenKeepsCase)
{
    EkranTestowy wielkie(false, true);
    wielkie.Edit1->setText(QStringLiteral("*12ab"));
    EXPECT_EQ(wielkie.Edit1->text(), QStringLiteral("*12AB"));
    EkranTestowy zwykle(false, false);
    zwykle.Edit1->setText(QStringLiteral("*12ab"));
    EXPECT_EQ(zwykle.Edit1->text(), QStringLiteral("*12ab"));
    // The card edit is marked as a reader edit and sits wholly above the visible area, with its
    // bottom edge above y = 0.
    EXPECT_TRUE(czyta_karty(wielkie.Edit1));
    EXPECT_LT(wielkie.Edit1->geometry().bottom(), 0);
}

// The default button would end with 7, and Escape with 2 when allowed. The queued lambda sends
// both keys and then closes with 1 if the screen is still open. So 2 is expected only when Escape
// is allowed, and 7 never.
TEST_F(EkranKartyTest, EscapeAndEnterDoNotEndAScreenUnlessAllowed)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape allowed" : "escape off");
        EkranTestowy e;
        auto* domyslny = new QPushButton(QStringLiteral("OK"), &e);
        domyslny->setDefault(true);
        QObject::connect(domyslny, &QPushButton::clicked, &e, [&e] { e.done(7); });
        e.zezwol_escape(escape);
        // A zero-delay single shot runs only once exec's event loop is running, since exec blocks
        // until the dialog ends.
        QTimer::singleShot(0, &e, [&e] {
            QTest::keyClick(&e, Qt::Key_Return);
            QTest::keyClick(&e, Qt::Key_Escape);
            if (e.isVisible())
                e.done(1);
        });
        EXPECT_EQ(e.exec(), escape ? 2 : 1);
    }
}

// ---- active card edit ----

TEST_F(EkranKartyTest, ActiveCardEditFollowsTheScreenInFront)
{
    // Held by unique_ptr so the screen can be destroyed mid-test, which checks that the active
    // edit then reads as null.
    auto e = std::make_unique<EkranTestowy>();
    EXPECT_EQ(dm.AktywnyEdit.data(), nullptr); // not before it is shown
    pokaz(*e);
    EXPECT_EQ(dm.AktywnyEdit.data(), e->Edit1);

    // A child screen sets its own edit while it runs; the parent's comes back after.
    QLineEdit* w_trakcie = nullptr;
    QLineEdit* dziecka = nullptr;
    {
        EkranTestowy dziecko;
        dziecka = dziecko.Edit1;
        QTimer::singleShot(0, &dziecko, [&] {
            w_trakcie = dm.AktywnyEdit.data();
            dziecko.done(1);
        });
        // pokaz_podrzedny returns the child's done code. The queued lambda samples the active edit
        // while the child's loop runs.
        EXPECT_EQ(pokaz_podrzedny(dziecko), 1);
    }
    EXPECT_EQ(w_trakcie, dziecka);
    EXPECT_EQ(dm.AktywnyEdit.data(), e->Edit1);

    // Hiding gives up the reader and showing again takes it back.
    e->hide();
    EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);
    pokaz(*e);
    EXPECT_EQ(dm.AktywnyEdit.data(), e->Edit1);
    // After destruction the holder reads as null instead of keeping a stale address.
    e.reset();
    EXPECT_TRUE(dm.AktywnyEdit.isNull());
}

TEST_F(EkranKartyTest, SavedEditDestroyedDuringAChildIsNotRestored)
{
    auto e = std::make_unique<EkranTestowy>();
    pokaz(*e);
    {
        // While the child object lives, no edit is active. Destroying the saved screen meanwhile
        // must leave null instead of a pointer to the deleted edit.
        EkranPodrzedny podrzedny;
        EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);
        e.reset();
    }
    EXPECT_TRUE(dm.AktywnyEdit.isNull());
}

TEST_F(EkranKartyTest, BusyScreenRestoresItsEditOnlyWhileShown)
{
    EkranTestowy e;
    pokaz(e);
    {
        // ZajetyEkran detaches the reader for its scope and hands the shown screen's edit back
        // when it ends.
        ZajetyEkran zajety(e);
        EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);
    }
    EXPECT_EQ(dm.AktywnyEdit.data(), e.Edit1);

    // A screen that closed itself while working does not take the reader back.
    e.przy_kodzie = [&e](const QString&) { e.done(1); };
    // The text X gives przyjmij_kod a code to handle. The hook closes the screen during handling,
    // so the edit must not come back.
    e.Edit1->setText(QStringLiteral("X"));
    e.przyjmij_kod();
    EXPECT_EQ(dm.AktywnyEdit.data(), nullptr);
}

TEST_F(EkranKartyTest, UnexpectedErrorShowsTheMessageAndEmptiesTheEdit)
{
    EkranTestowy e;
    pokaz(e);
    // The handler throws. The banner must show the generic error on red, the edit must be emptied,
    // and the edit must be active again.
    e.przy_kodzie = [](const QString&) { throw std::runtime_error("awaria testowa"); };
    e.Edit1->setFocus();
    QTest::keyClicks(e.Edit1, QStringLiteral("123"));
    QTest::keyClick(e.Edit1, Qt::Key_Return);

    EXPECT_EQ(e.Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
    EXPECT_EQ(tlo(e.Tresc), QColor(Qt::red));
    EXPECT_TRUE(e.Edit1->text().isEmpty());
    EXPECT_EQ(dm.AktywnyEdit.data(), e.Edit1);

    // The next card is read alone, not appended to the failed one.
    e.przy_kodzie = {};
    // Reading 456 alone, not 123456, proves the failed code was cleared from the edit.
    QTest::keyClicks(e.Edit1, QStringLiteral("456"));
    QTest::keyClick(e.Edit1, Qt::Key_Return);
    EXPECT_EQ(e.kody.last(), QStringLiteral("456"));
}

// ---- banner and clock ----

TEST_F(EkranKartyTest, BannerShowsMessagesAndRevertsToThePrompt)
{
    EkranTestowy e;
    pokaz(e);
    // The initial prompt is on green, and the revert timer is idle until a message arrives.
    EXPECT_EQ(e.Tresc->text(), QStringLiteral("Proszę zbliżyć kartę do czytnika"));
    EXPECT_EQ(tlo(e.Tresc), QColor(0, 255, 0));
    EXPECT_FALSE(e.Komunikat_t->isActive());

    struct Przypadek {
        const char* tekst;
        QColor kolor;
    };
    // Each message replaces the previous one: its own background, white text, and a timer armed
    // with czas_ms, which defaults to 3000.
    for (const Przypadek& p : {Przypadek{"Nie masz uprawnień!", kolor_bledu()},
                               Przypadek{"Proszę czekać ...", kolor_sukcesu()},
                               Przypadek{"Zdarzenie zapisano pomyślnie!", kolor_z_bgr(0xF0CAA6)}}) {
        SCOPED_TRACE(p.tekst);
        e.Komunikat(QString::fromUtf8(p.tekst), p.kolor);
        EXPECT_EQ(e.Tresc->text(), QString::fromUtf8(p.tekst));
        EXPECT_EQ(tlo(e.Tresc), p.kolor);
        EXPECT_EQ(pismo(e.Tresc), QColor(Qt::white));
        EXPECT_TRUE(e.Komunikat_t->isActive());
        EXPECT_EQ(e.Komunikat_t->interval(), 3000);
    }
    // Firing the timer restores the prompt, its green, and the application's default text colour,
    // and leaves the timer stopped.
    tik(e.Komunikat_t);
    EXPECT_EQ(e.Tresc->text(), QStringLiteral("Proszę zbliżyć kartę do czytnika"));
    EXPECT_EQ(tlo(e.Tresc), QColor(0, 255, 0));
    EXPECT_EQ(pismo(e.Tresc), QApplication::palette().color(QPalette::WindowText));
    EXPECT_FALSE(e.Komunikat_t->isActive());
}

TEST_F(EkranKartyTest, SecondMessageStaysItsFullPeriod)
{
    // The second message restarts the timer. After a 300 ms wait, a 3000 ms period must leave more
    // than 2800 ms remaining, so the elapsed part of the first message is not carried over.
    for (const int okres : {3000, 1500}) {
        SCOPED_TRACE(okres);
        EkranTestowy e;
        e.czas_ms = okres;
        e.Komunikat(QStringLiteral("pierwszy"), kolor_bledu());
        QTest::qWait(300);
        e.Komunikat(QStringLiteral("drugi"), kolor_bledu());
        EXPECT_EQ(e.Komunikat_t->interval(), okres);
        EXPECT_GT(e.Komunikat_t->remainingTime(), okres - 200);
    }
}

TEST_F(EkranKartyTest, ClockShowsServerTimeInPolish)
{
    czas_serwera_zapomnij(); // no database: the server time is the injected local one
    zegary::ustaw_lokalny([] { return QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)); });
    EkranTestowy e;
    // The clock ticks every 500 ms and runs from construction. The line reads weekday, day with
    // the month in Polish genitive and year, and time, separated by bars.
    EXPECT_EQ(e.Zegarek->interval(), 500);
    EXPECT_TRUE(e.Zegarek->isActive());
    pokaz(e); // one tick when shown
    EXPECT_EQ(e.Czas->text(), QStringLiteral("czwartek | 10 grudnia 2026 | 14:05:09"));
    zegary::ustaw_lokalny([] { return QDateTime(QDate(2027, 1, 3), QTime(8, 0, 0)); });
    // The remembered server time is dropped again so the next tick reads the newly injected local
    // time.
    czas_serwera_zapomnij();
    tik(e.Zegarek);
    EXPECT_EQ(e.Czas->text(), QStringLiteral("niedziela | 3 stycznia 2027 | 08:00:00"));
}

} // namespace

namespace {
// A card whose request opens another screen: keys that still reach the first screen's
// edit meanwhile must not start a second, nested request.
TEST_F(EkranKartyTest, CardTypedWhileARequestRunsIsDropped)
{
    EkranTestowy e;
    pokaz(e);
    // On the first code the hook acts like the wedge reader, typing a second card and Return into
    // the old edit. That nested Return must be dropped, which leaves one code and an empty edit.
    e.przy_kodzie = [&](const QString& kod) {
        if (kod != "$Z1")
            return;
        // The request's own screen is open here; the wedge reader types into the old edit.
        e.Edit1->setText("$$1");
        QTest::keyClick(e.Edit1, Qt::Key_Return);
    };
    pisz(&e, "$z1");
    QTest::keyClick(e.Edit1, Qt::Key_Return);
    EXPECT_EQ(e.kody, QStringList{"$Z1"});
    EXPECT_TRUE(e.Edit1->text().isEmpty());
    // With the hook removed, the same $$1 is received normally, so the drop applied only while a
    // request ran.
    e.przy_kodzie = nullptr;
    pisz(&e, "$$1");
    QTest::keyClick(e.Edit1, Qt::Key_Return);
    EXPECT_EQ(e.kody, (QStringList{"$Z1", "$$1"})); // the next card after the request works
}
} // namespace
