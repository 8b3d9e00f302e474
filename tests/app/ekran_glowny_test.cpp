/*
 * Drives the main kiosk form in-process with GoogleTest and QTest. Each test builds a fresh form
 * over a data module owned by the fixture and a clock the test sets. It swaps the form's hooks
 * (card handler, on-screen keyboard, updater, screen routes) for recorders. Then it types, clicks
 * or fires timers and checks labels, palette colours and state. DM1 points at the fixture's module
 * for the whole life of the form, and TearDown undoes the injected clock so no test sees another's
 * time.
 */
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "data/zegary.h"
#include "widgets/clicklabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The idle prompt the banner shows at start and returns to when a message's timer runs out.
const QString kZacheta = QStringLiteral("Proszę zbliżyć kartę do czytnika");

// The main form without start-up; the server time is the injected local clock.
class EkranGlownyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destroying a shown form in TearDown closes the last window; without this Qt would quit
        // the application between tests.
        QApplication::setQuitOnLastWindowClosed(false);
        // Set before the form is created and cleared only after it is destroyed, so the form never
        // sees a dangling module.
        DM1 = &dm;
        czas_serwera_zapomnij();
        // The lambda reads teraz on every call, so ustaw_czas changes the form's time without
        // injecting the clock again.
        zegary::ustaw_lokalny([this] { return teraz; });
        okno = std::make_unique<TValmorentaKiosk_lumera>();
        // Records each code and the edit that was active while it was handled; przy_kodzie lets a
        // test add behaviour, such as throwing.
        okno->obsluga_karty = [this](const QString& kod) {
            kody << kod;
            // The card tests expect nullptr here, because the form clears AktywnyEdit while a code
            // is handled.
            aktywny_w_trakcie.push_back(dm.AktywnyEdit.data());
            if (przy_kodzie)
                przy_kodzie(kod);
        };
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp: the form goes first, while DM1 and the clock
        // are still valid.
        okno.reset();
        DM1 = nullptr;
        zegary::ustaw_lokalny({});
        czas_serwera_zapomnij();
    }
    void pokaz()
    {
        okno->show();
        // Runs the pending show and layout events so geometry checks see final sizes.
        QApplication::processEvents();
    }
    // Only the time of day changes; the date stays the one that the expected clock strings name.
    void ustaw_czas(const QTime& t) { teraz = QDateTime(QDate(2026, 12, 10), t); }

    TDM1 dm;
    QDateTime teraz = QDateTime(QDate(2026, 12, 10), QTime(8, 0, 0));
    std::unique_ptr<TValmorentaKiosk_lumera> okno;
    QStringList kody;
    std::vector<QLineEdit*> aktywny_w_trakcie;
    std::function<void(const QString&)> przy_kodzie;
};

// Fires a timer now, through its own signal.
void tik(QTimer* t)
{
    // A direct invocation of the timeout signal runs the connected slots before returning, so
    // their effects can be checked without waiting for the interval. A failed assert returns only
    // from tik.
    ASSERT_TRUE(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection));
}

// Reads the palette's background colour, not rendered pixels.
QColor tlo(const QWidget* w) { return w->palette().color(QPalette::Window); }

TEST_F(EkranGlownyTest, LayoutAndColours)
{
    pokaz();
    EXPECT_EQ(okno->Tresc->text(), kZacheta);
    EXPECT_EQ(tlo(okno->Tresc), QColor(0, 255, 0));
    EXPECT_EQ(okno->Tresc->parentWidget(), okno->PanelGora);
    EXPECT_EQ(okno->PanelGora->height(), 39);
    EXPECT_EQ(okno->PanelDol->height(), 39);
    EXPECT_EQ(okno->Czas->parentWidget(), okno->PanelDol);
    // $BBGGRR: the bottom bar and keyboard button are blue, close dark red, hide orange.
    EXPECT_EQ(tlo(okno->PanelDol), QColor(0x04, 0xAE, 0xDA));
    EXPECT_EQ(tlo(okno->Klaw), QColor(0x04, 0xAE, 0xDA));
    EXPECT_EQ(tlo(okno->Zamknij), QColor(0x9C, 0x29, 0x21));
    EXPECT_EQ(tlo(okno->Ukryj), QColor(0xD5, 0x77, 0x12));
    EXPECT_EQ(okno->Image1->size(), QSize(158, 39));
    EXPECT_EQ(okno->wersja->text(), QStringLiteral("2.0.6"));
    // right() is the label's last pixel, so +1 is the first pixel after it: the logo starts 6
    // pixels later.
    EXPECT_EQ(okno->wersja->geometry().right() + 1 + 6, okno->Image1->geometry().left());
    EXPECT_EQ(okno->Image1->geometry().right(), okno->PanelDol->width() - 1);
    // 60000 ms: the update check runs once a minute.
    EXPECT_EQ(okno->Aktualizacja->interval(), 60000);
    EXPECT_EQ(dm.AktywnyEdit.data(), okno->Edit1);
    EXPECT_EQ(okno->Czas->text(), QStringLiteral("czwartek | 10 grudnia 2026 | 08:00:00"));
}

// ---- card input ----

TEST_F(EkranGlownyTest, TypedCardRunsTheHandlerAndTheEditIsEmptiedAfterwards)
{
    pokaz();
    // Leftover text that the typed card must replace, since the edit afterwards holds only
    // "$Z123".
    okno->Edit1->setText(QStringLiteral("RESZTKA"));
    okno->Edit1->clearFocus(); // keys now reach the form itself
    for (const QChar c : QStringLiteral("$z123")) {
        QWidget* cel = okno->focusWidget();
        // Focus may move to the edit after the first key; with no focus widget the keys go to the
        // form.
        QTest::keyClick(cel ? cel : okno.get(), c.toLatin1());
    }
    // Typed lowercase, stored uppercase.
    EXPECT_EQ(okno->Edit1->text(), QStringLiteral("$Z123"));
    QTest::keyClick(okno->focusWidget(), Qt::Key_Return);

    EXPECT_EQ(kody, QStringList{QStringLiteral("$Z123")});
    // One entry, and it is null: the handler ran once, with no active edit.
    EXPECT_EQ(aktywny_w_trakcie, std::vector<QLineEdit*>{nullptr});
    EXPECT_TRUE(okno->Edit1->text().isEmpty());
    EXPECT_EQ(dm.AktywnyEdit.data(), okno->Edit1);
    EXPECT_TRUE(okno->isVisible());
}

TEST_F(EkranGlownyTest, FailingHandlerLeavesAnEmptyEdit)
{
    pokaz();
    // A throwing handler must end in the red error banner with the edit still emptied and active.
    przy_kodzie = [](const QString&) { throw std::runtime_error("błąd bazy"); };
    okno->Edit1->setFocus();
    QTest::keyClicks(okno->Edit1, QStringLiteral("77"));
    QTest::keyClick(okno->Edit1, Qt::Key_Return);
    EXPECT_EQ(okno->Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
    EXPECT_EQ(tlo(okno->Tresc), QColor(Qt::red));
    EXPECT_TRUE(okno->Edit1->text().isEmpty());
    EXPECT_EQ(dm.AktywnyEdit.data(), okno->Edit1);
}

TEST_F(EkranGlownyTest, OnScreenKeyboardTypesACode)
{
    struct Przypadek {
        const char* opis;
        QString wpisane;
        QStringList kody;
    };
    const std::vector<Przypadek> przypadki = {
        {"code typed", QStringLiteral("abc1"), {QStringLiteral("ABC1")}},
        {"keyboard cancelled", QString(), {}},
    };
    okno->Klaw->show();
    pokaz();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        kody.clear();
        // Starts non-null, so if the keyboard hook never runs the null check below fails.
        QLineEdit* w_trakcie = okno->Edit1;
        // An empty string stands for a cancelled keyboard and must produce no code.
        okno->klawiatura_kodu = [&] {
            w_trakcie = dm.AktywnyEdit.data();
            return p.wpisane;
        };
        QTest::mouseClick(okno->Klaw, Qt::LeftButton);
        EXPECT_EQ(w_trakcie, nullptr);
        EXPECT_EQ(kody, p.kody);
        EXPECT_TRUE(okno->Edit1->text().isEmpty());
        EXPECT_EQ(dm.AktywnyEdit.data(), okno->Edit1);
    }
}

TEST_F(EkranGlownyTest, LogoDoubleClickRunsTheRouteWithTheReaderSilent)
{
    pokaz();
    int razy = 0;
    QLineEdit* w_trakcie = okno->Edit1;
    // The logo route only counts its calls and records the active edit; a default result returns
    // the form to idle.
    okno->ekrany.zarejestruj(Trasa::logo, [&](const ZadanieEkranu&) {
        ++razy;
        w_trakcie = dm.AktywnyEdit.data();
        return WynikEkranu{};
    });
    QTest::mouseDClick(okno->Image1, Qt::LeftButton);
    EXPECT_EQ(razy, 1);
    EXPECT_EQ(w_trakcie, nullptr);
    EXPECT_EQ(dm.AktywnyEdit.data(), okno->Edit1);
    // Running the route does not leave the database open.
    EXPECT_FALSE(dm.IBBaza->isOpen());
}

// ---- banner ----

TEST_F(EkranGlownyTest, KomunikatRestartsTheRevertTimer)
{
    pokaz();
    okno->Komunikat(QStringLiteral("Nie masz uprawnień!"), kolor_bledu());
    // After this wait the first message's timer has run down 300 ms; a remaining time above 2800
    // then shows that the second call restarted it.
    QTest::qWait(300);
    okno->Komunikat(QStringLiteral("Proszę czekać ..."), kolor_sukcesu());
    EXPECT_GT(okno->Komunikat_t->remainingTime(), 2800);
    EXPECT_EQ(okno->Tresc->text(), QStringLiteral("Proszę czekać ..."));
    tik(okno->Komunikat_t);
    EXPECT_EQ(okno->Tresc->text(), kZacheta);
    EXPECT_EQ(tlo(okno->Tresc), QColor(0, 255, 0));
}

// ---- gate operator ----

TEST_F(EkranGlownyTest, GateOperatorIsShownAndLoggedOutAfter360Minutes)
{
    okno->ustawienia.tryb = TrybStacji::brama;
    okno->ustawienia.brama = QLatin1Char('1');
    okno->wejscia.id_pracownika = 7;
    okno->wejscia.nazwisko_pracownika = QStringLiteral("Wiśniewska");
    // Logged in at 08:00, so 360 minutes end at 14:00:00. 14:00:00 still counts as logged in and
    // 14:00:01 does not: the limit is inclusive.
    okno->wejscia.logowanie_pracownika = QDateTime(QDate(2026, 12, 10), QTime(8, 0, 0));
    const QString z_operatorem = QStringLiteral("Brama 1  |  Zalogowany: Wiśniewska    czwartek | 10 grudnia 2026 | ");
    const QString bez_operatora = QStringLiteral("Brama 1    czwartek | 10 grudnia 2026 | ");

    struct Tik {
        QTime czas;
        bool zalogowany;
    };
    for (const Tik& t : {Tik{QTime(8, 0, 1), true}, Tik{QTime(13, 59, 59), true}, Tik{QTime(14, 0, 0), true},
                         Tik{QTime(14, 0, 1), false}, Tik{QTime(14, 0, 2), false}}) {
        SCOPED_TRACE(t.czas.toString().toStdString());
        ustaw_czas(t.czas);
        // Forgotten on each tick so the form reads the new teraz, not a cached server time.
        czas_serwera_zapomnij();
        tik(okno->Zegarek);
        const QString godzina = t.czas.toString(QStringLiteral("hh:mm:ss"));
        EXPECT_EQ(okno->Czas->text(), (t.zalogowany ? z_operatorem : bez_operatora) + godzina);
        // Logged out means id -1, an empty name and an invalid login time together.
        EXPECT_EQ(okno->wejscia.id_pracownika, t.zalogowany ? 7 : -1);
        EXPECT_EQ(okno->wejscia.nazwisko_pracownika.isEmpty(), !t.zalogowany);
        EXPECT_EQ(okno->wejscia.logowanie_pracownika.isValid(), t.zalogowany);
    }
}

TEST_F(EkranGlownyTest, TouchOnTheClockLogsTheGateOperatorOutOnlyAtAGate)
{
    // Only gate mode 'W' logs out on a touch on the clock; only there does the clock line carry
    // the gate prefix.
    for (const char tryb : {'W', 'Z', 'B'}) {
        SCOPED_TRACE(tryb);
        okno->ustawienia.tryb = tryb_z_litery(QLatin1Char(tryb));
        okno->ustawienia.brama = QLatin1Char('1');
        okno->wejscia.id_pracownika = 3;
        okno->wejscia.nazwisko_pracownika = QStringLiteral("Nowak");
        okno->wejscia.logowanie_pracownika = teraz;
        QTest::mouseClick(okno->Czas, Qt::LeftButton);
        EXPECT_EQ(okno->wejscia.id_pracownika, tryb == 'W' ? -1 : 3);
        tik(okno->Zegarek);
        if (tryb != 'W')
            EXPECT_EQ(okno->Czas->text(), QStringLiteral("czwartek | 10 grudnia 2026 | 08:00:00"));
        else
            EXPECT_EQ(okno->Czas->text(), QStringLiteral("Brama 1    czwartek | 10 grudnia 2026 | 08:00:00"));
    }
}

// ---- time window ----

TEST_F(EkranGlownyTest, SprawdzCzasAllowsTheWindowAroundThePlannedTime)
{
    struct Przypadek {
        const char* opis;
        bool sprawdzaj;
        int przed, po;
        QTime plan, teraz;
        bool wynik;
    };
    const QTime dziesiata(10, 0);
    // Allowed while the minutes between now and the plan, rounded half to even, lie within
    // czas_przed before or czas_po after. Example: 9:44:30 is 15.5 before, rounds to 16 and fails.
    // There is no wrap at midnight, so 00:05 lies 1430 minutes before 23:55, not 10 after.
    const std::vector<Przypadek> przypadki = {
        {"check off, far away", false, 15, 15, dziesiata, QTime(3, 0), true},
        {"15 before", true, 15, 15, dziesiata, QTime(9, 45), true},
        {"16 before", true, 15, 15, dziesiata, QTime(9, 44), false},
        {"15.5 before rounds to even 16", true, 15, 15, dziesiata, QTime(9, 44, 30), false},
        {"14.5 before rounds to even 14", true, 15, 15, dziesiata, QTime(9, 45, 30), true},
        {"15.4 before rounds to 15", true, 15, 15, dziesiata, QTime(9, 44, 36), true},
        {"on time", true, 0, 0, dziesiata, dziesiata, true},
        {"15 after", true, 15, 15, dziesiata, QTime(10, 15), true},
        {"16 after", true, 15, 15, dziesiata, QTime(10, 16), false},
        {"after uses czas_po", true, 60, 5, dziesiata, QTime(10, 6), false},
        {"before uses czas_przed", true, 5, 60, dziesiata, QTime(9, 54), false},
        {"no wrap at midnight: 1430 before", true, 15, 15, QTime(23, 55), QTime(0, 5), false},
        {"no wrap at midnight, wide window", true, 1430, 0, QTime(23, 55), QTime(0, 5), true},
        {"just past midnight after", true, 15, 15, QTime(0, 5), QTime(0, 15), true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        okno->ustawienia.sprawdzaj_czas = p.sprawdzaj;
        okno->ustawienia.czas_przed = p.przed;
        okno->ustawienia.czas_po = p.po;
        ustaw_czas(p.teraz);
        EXPECT_EQ(okno->ustawienia.SprawdzCzas(p.plan), p.wynik);
    }
}

// ---- update check ----

TEST_F(EkranGlownyTest, UpdateCheckStartsTheUpdaterOnlyWhenOneWaits)
{
    for (const bool czeka : {false, true}) {
        SCOPED_TRACE(czeka);
        // Cleared on each pass so the true case does not inherit a flag from the false one.
        okno->ustaw_restart_aktualizacji(false);
        QString wersja;
        int uruchomiono = 0;
        okno->sprawdz_aktualizacje = [&](const QString& w) {
            wersja = w;
            return czeka;
        };
        okno->uruchom_aktualizacje = [&] {
            ++uruchomiono;
            return true;
        };
        // The check gets the form's version; only a true result runs the updater and sets the
        // restart flag.
        tik(okno->Aktualizacja);
        EXPECT_EQ(wersja, QStringLiteral("2.0.6"));
        EXPECT_EQ(uruchomiono, czeka ? 1 : 0);
        EXPECT_EQ(okno->restart_aktualizacji(), czeka);
    }
}

} // namespace
