/*
 * Tests the gate-station patient window Twejsc_info against a started main form and a real test
 * database. The fixture puts the station in gate mode with gate '3' and replaces the yes/no prompt
 * with a recorder that always answers true. It opens the window with a scripted confirmation
 * callback that reads karta_potwierdzenia through DM1->RozpoznajKod. Each test drives the window
 * with clicks, typed text or keys, then checks wybrana_opcja, visibility, the confirmation count
 * and the operator stored in forma->wejscia. The last test goes through the full card dispatch and
 * reads the event row it wrote from a separate connection.
 */
#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "screens/ekrany.h"
#include "app/glowne.h"
#include "screens/haslo.h"
#include "data/polaczenie.h"
#include "screens/pytaj.h"
#include "patient/basen_info.h"
#include "patient/trasy_pacjenta.h"
#include "patient/wejscia_info.h"
#include "platform/inifile.h"
#include "support/stacja_przy_formie.h"
#include "support/envguard.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "widgets/clicklabel.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A gate station: the main form holds the operator's log-in; the employee
// confirmation recognises a scripted card on the real database.
class BramaTest : public StacjaPrzyFormie<> {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        uruchom_forme();
        // Mode and gate are set after the form starts; the dispatch test expects the BRAMA column
        // to be "3", which comes from this value.
        forma->ustawienia.tryb = TrybStacji::brama;
        forma->ustawienia.brama = QLatin1Char('3');
        // The recorder joins the text, size and yes/no flag into one string, so tests can compare
        // the whole prompt with a single QStringList.
        ustaw_zastepstwo_pytaj([this](const QString& t, int rozmiar, bool taknie) {
            pytania << QStringLiteral("%1/%2/%3").arg(t).arg(rozmiar).arg(taknie ? "tak" : "nie");
            return true;
        });
    }
    void TearDown() override
    {
        // The window was built with pointers into forma->wejscia and forma->ustawienia, so it is
        // destroyed before the prompt hook is cleared and the base teardown runs.
        okno.reset();
        ustaw_zastepstwo_pytaj({});
        StacjaPrzyFormie::TearDown();
    }
    // The window as the opener fills it; the confirmation "reads" karta_potwierdzenia.
    void otworz(bool ps = false)
    {
        // Each call replaces the previous window. The ps flag turns on both uwaga1 and uwaga2,
        // which the leave-blocking test needs.
        okno = std::make_unique<Twejsc_info>(nullptr, &forma->wejscia, &forma->ustawienia);
        okno->komunikat_glowny = [this](const QString& t, const QColor& k) { forma->Komunikat(t, k); };
        DaneWejscia d;
        d.nazwiskoimie = QStringLiteral("Wiśniewski Józef");
        d.uwaga1 = d.uwaga2 = ps;
        okno->ustaw(d);
        // Counts each call. An empty card returns ekran_anuluj. Otherwise the card goes to
        // DM1->RozpoznajKod and the result is ekran_ok even when blad is filled, so a card with no
        // matching employee shows up only as the main form's message.
        okno->potwierdzenie = [this] {
            ++potwierdzenia;
            if (karta_potwierdzenia.isEmpty())
                return ekran_anuluj;
            QString blad;
            DM1->RozpoznajKod(karta_potwierdzenia, false, true, 558, blad);
            return ekran_ok;
        };
        okno->show();
        QApplication::processEvents();
    }
    void wpisz(const QString& tekst)
    {
        // Types into whichever widget has focus, then sends Return to Edit1 so the typed text is
        // handled as one command.
        QTest::keyClicks(okno->focusWidget(), tekst);
        QTest::keyClick(okno->Edit1, Qt::Key_Return);
    }
    void zaloguj(int id)
    {
        // Simulates an operator who is already logged in. Only the id and name are set, so
        // logowanie_pracownika is left as it was.
        forma->wejscia.id_pracownika = id;
        forma->wejscia.nazwisko_pracownika = QStringLiteral("ktoś");
    }

    // okno, karta_potwierdzenia, potwierdzenia and pytania are read by the tests after each
    // action. The default card "$$1" leads to employee id 1 in the typed-command tests.
    std::unique_ptr<Twejsc_info> okno;
    QString karta_potwierdzenia = QStringLiteral("$$1");
    int potwierdzenia = 0;
    QStringList pytania;
};

// One row per choice: a label for SCOPED_TRACE, an accessor for its button, the command that can
// be typed, and the expected wybrana_opcja.
struct Wybor {
    const char* nazwa;
    std::function<widgets::ClickLabel*(Twejsc_info&)> przycisk;
    const char* polecenie;
    int opcja;
};

// Entry is 0, exit is 1 and cancel is -1. Before any choice the window reports -2.
const Wybor wybory[] = {
    {"wejscie", [](Twejsc_info& o) { return o.wejscie; }, "+WEJSCIE", 0},
    {"wyjscie", [](Twejsc_info& o) { return o.wyjscie; }, "+WYJSCIE", 1},
    {"anulacja", [](Twejsc_info& o) { return o.anulacja; }, "+ANULUJ", -1},
};

// With operator 5 already logged in, a button click closes the window with ekran_ok without
// calling the confirmation, and the operator stays 5.
TEST_F(BramaTest, EachButtonReturnsItsChoiceWithTheOperatorLoggedIn)
{
    for (const Wybor& w : wybory) {
        SCOPED_TRACE(w.nazwa);
        zaloguj(5);
        potwierdzenia = 0;
        otworz();
        EXPECT_EQ(okno->wybrana_opcja, -2);
        QTest::mouseClick(w.przycisk(*okno), Qt::LeftButton);
        EXPECT_FALSE(okno->isVisible());
        EXPECT_EQ(okno->result(), ekran_ok);
        EXPECT_EQ(okno->wybrana_opcja, w.opcja);
        EXPECT_EQ(potwierdzenia, 0);
        EXPECT_EQ(forma->wejscia.id_pracownika, 5);
    }
}

// A typed command is sent in lower case to check that the edit upper-cases it. It always calls the
// confirmation once, even with operator 5 logged in. It then replaces the operator with the
// recognised employee (id 1), takes the name from DM1->IBPracownik, sets a valid login time and
// clears the edit.
TEST_F(BramaTest, TypedCommandsForceANewConfirmationAndReplaceTheOperator)
{
    for (const Wybor& w : wybory) {
        SCOPED_TRACE(w.nazwa);
        zaloguj(5);
        potwierdzenia = 0;
        otworz();
        wpisz(QString::fromLatin1(w.polecenie).toLower()); // the edit upper-cases it
        EXPECT_EQ(okno->Edit1->text(), QString());
        EXPECT_FALSE(okno->isVisible());
        EXPECT_EQ(okno->wybrana_opcja, w.opcja);
        EXPECT_EQ(potwierdzenia, 1);
        EXPECT_EQ(forma->wejscia.id_pracownika, 1);
        EXPECT_EQ(forma->wejscia.nazwisko_pracownika, DM1->IBPracownik->field("NAZWISKO").asString());
        EXPECT_TRUE(forma->wejscia.logowanie_pracownika.isValid());
    }
}

TEST_F(BramaTest, FirstChoiceLogsTheOperatorInThenNoMoreConfirmations)
{
    // No operator is logged in here, so the first click needs a confirmation, and that
    // confirmation logs in employee 1. The reopened window then accepts F10 as entry with the
    // count still at 1.
    otworz();
    QTest::mouseClick(okno->wejscie, Qt::LeftButton);
    EXPECT_EQ(potwierdzenia, 1);
    EXPECT_EQ(okno->wybrana_opcja, 0);
    EXPECT_EQ(forma->wejscia.id_pracownika, 1);
    otworz();
    QTest::keyClick(okno.get(), Qt::Key_F10); // F10 is entry, not forced
    EXPECT_EQ(okno->wybrana_opcja, 0);
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(potwierdzenia, 1);
}

TEST_F(BramaTest, FailedConfirmationKeepsTheWindowOpen)
{
    // With an empty card the confirmation cancels. The window stays open with -2, no operator is
    // set (id -1), and DM1->AktywnyEdit points back to the window's Edit1.
    karta_potwierdzenia.clear(); // confirmation closed
    otworz();
    QTest::mouseClick(okno->anulacja, Qt::LeftButton);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->wybrana_opcja, -2);
    EXPECT_EQ(forma->wejscia.id_pracownika, -1);
    EXPECT_EQ(DM1->AktywnyEdit.data(), okno->Edit1);

    // Confirmed, but nobody open as the employee: the main form says so.
    karta_potwierdzenia = QStringLiteral("$$999");
    // Here the confirmation returns ekran_ok, but no employee matches the card. The choice is
    // still refused, and the only trace is the main form's Tresc text.
    QTest::mouseClick(okno->wejscie, Qt::LeftButton);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->wybrana_opcja, -2);
    EXPECT_EQ(forma->Tresc->text(), QStringLiteral("Nie masz uprawnień!"));
    EXPECT_EQ(forma->wejscia.id_pracownika, -1);
}

TEST_F(BramaTest, PatientWhoMustNotLeaveCannotBeLetOut)
{
    zaloguj(5);
    // With both warnings set, the exit button raises the prompt with size 29 and no yes/no
    // buttons. The window stays open even though the recorder answers true.
    otworz(true);
    EXPECT_TRUE(okno->uwaga1->isVisible());
    EXPECT_TRUE(okno->uwaga2->isVisible());
    QTest::mouseClick(okno->wyjscie, Qt::LeftButton);
    EXPECT_EQ(pytania, QStringList{"Kuracjusz nie może opuszczać obiektu!/29/nie"});
    EXPECT_TRUE(okno->isVisible());
    // The typed exit command is also refused, and it is refused before any confirmation, so the
    // count stays 0. Entry is still allowed.
    wpisz("+WYJSCIE");
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(potwierdzenia, 0);
    EXPECT_EQ(okno->wybrana_opcja, -2);
    QTest::mouseClick(okno->wejscie, Qt::LeftButton);
    EXPECT_EQ(okno->wybrana_opcja, 0);
}

TEST_F(BramaTest, CardCodesAreIgnored)
{
    zaloguj(5);
    otworz();
    // Codes that are not commands are cleared from the edit and change nothing; "WEJSCIE" without
    // the leading plus counts as one of them.
    for (const char* kod : {"$Z1", "$$2", "WEJSCIE"}) {
        wpisz(QString::fromLatin1(kod));
        EXPECT_TRUE(okno->isVisible()) << kod;
        EXPECT_EQ(okno->Edit1->text(), QString()) << kod;
    }
    EXPECT_EQ(potwierdzenia, 0);
    EXPECT_EQ(okno->wybrana_opcja, -2);
}

TEST_F(BramaTest, ShowsThePatientItIsGiven)
{
    // The window is filled directly without the opener's callbacks, because this test only checks
    // what ustaw shows.
    okno = std::make_unique<Twejsc_info>(nullptr, &forma->wejscia, &forma->ustawienia);
    DaneWejscia d;
    d.zdjecie = QImage(40, 50, QImage::Format_RGB32);
    d.zdjecie.fill(Qt::blue);
    d.nazwiskoimie = QStringLiteral("Żółkiewski Grzegorz");
    d.pobyt = QStringLiteral("Pobyt komercyjny");
    d.pobyt_oddo = QStringLiteral("01 marca 2026 - 21 marca 2026");
    d.pobyt_oddo_kolor = QColor(255, 0, 0);
    d.nrpokoju = QStringLiteral("12");
    d.obiekt = QStringLiteral(" - ");
    d.kolor = kolor_z_bgr(0x44A86C);
    okno->ustaw(d);
    okno->show();
    EXPECT_EQ(okno->nazwiskoimie->text(), d.nazwiskoimie);
    EXPECT_EQ(okno->pobyt->text(), d.pobyt);
    EXPECT_EQ(okno->pobyt_oddo->text(), d.pobyt_oddo);
    EXPECT_EQ(okno->pobyt_oddo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(okno->nrpokoju->text(), d.nrpokoju);
    EXPECT_EQ(okno->obiekt->text(), d.obiekt);
    EXPECT_FALSE(okno->zdjecie->pixmap().isNull());
    EXPECT_FALSE(okno->uwaga1->isVisible());
    EXPECT_EQ(okno->palette().color(QPalette::Window), d.kolor);
    // The patient panel stays centred (out of full screen, so the window takes the new size).
    okno->setWindowState(Qt::WindowNoState);
    okno->resize(1200, 900);
    QApplication::processEvents();
    const QRect r = okno->PanelKuracjusz->geometry();
    EXPECT_EQ(r.left(), (1200 - r.width()) / 2);
    EXPECT_EQ(r.top(), (900 - r.height()) / 2);
}

// The default confirmation is the employee-card dialog: a card read there logs the operator in.
TEST_F(BramaTest, EmployeeCardInTheConfirmationDialogLogsTheOperatorIn)
{
    otworz();
    // Copies the confirmation a freshly built window has by default, which opens the employee-card
    // dialog Tpodaj_haslo.
    okno->potwierdzenie = Twejsc_info(nullptr, &forma->wejscia, &forma->ustawienia).potwierdzenie;
    // The click below blocks inside the modal dialog. The timer polls every 10 ms until the dialog
    // is visible, types the card, then stops so it acts once.
    QTimer czekaj;
    czekaj.setInterval(10);
    QObject::connect(&czekaj, &QTimer::timeout, [&] {
        auto* h = qobject_cast<Tpodaj_haslo*>(QApplication::activeModalWidget());
        if (!h || !h->isVisible())
            return;
        czekaj.stop();
        EXPECT_EQ(DM1->AktywnyEdit.data(), h->Edit1);
        QTest::keyClicks(h->Edit1, QStringLiteral("$$2"));
        QTest::keyClick(h->Edit1, Qt::Key_Return);
    });
    czekaj.start();
    QTest::mouseClick(okno->wejscie, Qt::LeftButton);
    EXPECT_EQ(okno->wybrana_opcja, 0);
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(forma->wejscia.id_pracownika, 2);
}

// Through the card dispatch: the real window is opened and its choice becomes the event letter.
TEST_F(BramaTest, DispatchWritesTheLetterOfTheChoiceForEachPatient)
{
    // Registers the patient routes on forma->ekrany so that obsluz_karte can open the real window.
    // Operator 2 is logged in with a current time, so the window's own confirmation is not
    // triggered.
    zarejestruj_trasy_pacjenta(forma->ekrany);
    forma->wejscia.id_pracownika = 2;
    forma->wejscia.logowanie_pracownika = QDateTime::currentDateTime();
    struct Przypadek {
        const char* kod;
        int id_kur;
        const char* przycisk;
        const char* litera;
        const char* pokazany;
    };
    // Patient 1 gives I/O/A and patient 2, the one with a warning, gives J/B. The exit case is
    // left out for patient 2.
    const Przypadek przypadki[] = {
        {"$Z1", 1, "wejscie", "I", "Kowalska Zofia"},   {"$Z1", 1, "wyjscie", "O", "Kowalska Zofia"},
        {"$Z1", 1, "anulacja", "A", "Kowalska Zofia"},  {"$Z2", 2, "wejscie", "J", "Wiśniewski Józef"},
        {"$Z2", 2, "anulacja", "B", "Wiśniewski Józef"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.kod) + " " + p.przycisk);
        QString pokazany;
        bool ostrzezenie = false;
        // The dispatch processes events before it opens the window: wait for the window.
        QTimer czekaj;
        czekaj.setInterval(10);
        // The dispatch processes events before it opens the window, so the timer waits for the
        // modal Twejsc_info. It records the shown name and warning, then clicks the button found
        // by its object name.
        QObject::connect(&czekaj, &QTimer::timeout, [&] {
            auto* o = qobject_cast<Twejsc_info*>(QApplication::activeModalWidget());
            if (!o || !o->isVisible())
                return;
            czekaj.stop();
            pokazany = o->nazwiskoimie->text();
            ostrzezenie = o->uwaga1->isVisible();
            QTest::mouseClick(o->findChild<widgets::ClickLabel*>(QString::fromLatin1(p.przycisk)), Qt::LeftButton);
        });
        czekaj.start();
        forma->Edit1->setText(QString::fromLatin1(p.kod));
        obsluz_karte(*forma, QString::fromLatin1(p.kod));
        // Only the first word of the expected name, the surname, is compared with the shown text.
        EXPECT_TRUE(pokazany.contains(QString::fromUtf8(p.pokazany).section(' ', 0, 0))) << pokazany.toStdString();
        EXPECT_EQ(ostrzezenie, p.id_kur == 2);
        // Checks the letter mapping on its own: flag "T" for patient 2 and "N" otherwise, with the
        // option taken from the button name in the same way as the wybory table.
        EXPECT_EQ(litera_zdarzenia(p.id_kur == 2 ? "T" : "N",
                                   QString(p.przycisk) == "wejscie" ? 0 : QString(p.przycisk) == "wyjscie" ? 1 : -1),
                  QLatin1Char(*p.litera));
        // The dispatch closes the database after the request: read on a connection of our own.
        const QString ostatnia = testy::wartosc_innej_stacji(
                                     kopia->sciezka(), QStringLiteral("select first 1 TRYB || '/' || OPERATOR || '/' || BRAMA "
                                                                      "from KURACJUSZE_IO where ID_KUR = %1 order by ID desc")
                                                           .arg(p.id_kur))
                                     .toString();
        // The row must hold the event letter, operator 2 and gate 3, joined by slashes.
        EXPECT_EQ(ostatnia, QString::fromLatin1(p.litera) + "/2/3");
    }
}

} // namespace
