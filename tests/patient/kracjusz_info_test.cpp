/*
 * Tests the patient information screen Tk_info, reached by passing a card through obsluz_karte on
 * a station's main form, and the pieniadze money helpers. KInfoTest sets up the form in treatment
 * mode with patient and employee timeouts, a local station id and a fake tick, and routes the
 * patient screens through PodgladanyEkran. While the screen is shown, its gdy_pokazany callback
 * records what the screen holds, and the watcher counts openings and keeps the result and whether
 * the test closed the screen. Database changes are made as another station on the copy, after
 * DM1's connection is closed. karta() checks after every card that DM1 has disconnected and that
 * the main form's Edit1 is active again.
 */
#include "controls/sDBAdvGrd.h"
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "screens/ekrany.h"
#include "common/formatdaty.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "data/zegary.h"
#include "patient/kracjusz_info.h"
#include "patient/trasy_pacjenta.h"
#include "common/pieniadze.h"
#include "platform/inifile.h"
#include "support/dotyk.h"
#include "support/stacja_przy_formie.h"
#include "support/envguard.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"
#include "support/podgladany_ekran.h"
#include "support/zerwanie.h"
#include "widgets/clicklabel.h"
#include "widgets/minihtml.h"
#include "widgets/screenkit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The main form's banner when a card leaves no message of its own.
const QString czekaj = QStringLiteral("Proszę czekać ...");

// A station (not a gate) with its main form; the card goes through the main screen's dispatch.
class KInfoTest : public StacjaPrzyFormie<> {
protected:
    // Patient timeout 30 s and employee 60 s. The tick lambda reads the member tik, so tests move
    // time by changing tik. The patient routes are registered last, so that the watcher's pokaz
    // opens their screens.
    void SetUp() override
    {
        BazaTest::SetUp();
        uruchom_forme();
        forma->ustawienia.tryb = TrybStacji::zabiegi;
        forma->ustawienia.kuracjusz_timeout = 30;
        forma->ustawienia.pracownik_timeout = 60;
        ustaw_id_stacji_lokalnej(QStringLiteral("0A-1B-2C-3D-4E-5F"));
        zegary::ustaw_tick([this] { return tik; });
        zarejestruj_trasy_pacjenta(forma->ekrany, podglad.pokaz());
    }
    void TearDown() override
    {
        // The tick source is cleared before the base teardown, so the lambda capturing this is not
        // called afterwards.
        zegary::ustaw_tick({});
        StacjaPrzyFormie::TearDown();
    }

    void karta(const QString& kod)
    {
        // The code is put in Edit1 as a reader would type it, then dispatched. Each card must end
        // with the connection closed and Edit1 back as the active edit.
        forma->Edit1->setText(kod);
        obsluz_karte(*forma, kod);
        EXPECT_FALSE(DM1->IBBaza->isOpen());
        EXPECT_EQ(DM1->AktywnyEdit.data(), forma->Edit1);
    }

    // A card typed into the screen's hidden edit, ended with Enter.
    static void wpisz(Tk_info& e, const QString& kod)
    {
        e.Edit1->setFocus();
        QTest::keyClicks(e.Edit1, kod);
        QTest::keyClick(e.Edit1, Qt::Key_Return);
    }

    // Runs SQL as a second station on the database copy, outside DM1's connection.
    void wykonaj(const QString& sql) { testy::wykonaj_jako_inna_stacja(kopia->sciezka(), sql); }

    // KOMPUTER/ID_OPERATORA/ID_KURACJUSZA of every help record.
    QStringList pomoce()
    {
        // Ordered by ID so that the expected list is stable.
        return testy::wiersze_innej_stacji(kopia->sciezka(),
                                           QStringLiteral("select KOMPUTER, ID_OPERATORA, ID_KURACJUSZA from ZABIEGI_DOWOZ order by ID"));
    }

    PodgladanyEkran<Tk_info> podglad;
    // The fake clock starts at 1000 ms.
    quint32 tik = 1000;
};

QString tekst(const QString& html)
{
    // Markup is stripped so that cells compare as plain text; a name holding "<" and "&" must come
    // back literally.
    return widgets::plainText(html);
}

TEST_F(KInfoTest, PatientCardShowsStayPlanBasketAndHistory)
{
    // Everything is copied out inside the callback, because the screen exists only while shown.
    struct {
        QString imie, typ, okres, dyzurka, koszyk, historia;
        bool zdjecie = false, dyzurka_widoczna = false;
        int wiersze_planu = -1, aktywna_strona = -1, edit_aktywny = 0, timeout = 0;
        QStringList plan, kolory, koszyk_w, historia_w;
        bool naglowki_scalone = false;
        QString poprzednia_z_pierwszej, nastepna_z_ostatniej;
        int koszyk_po_strzalce = -1;
        bool kursor_koszyka_poprawny = false;
    } w;
    podglad.gdy_pokazany = [&](Tk_info& e) {
        w.imie = e.imienazwisko->text();
        w.typ = e.Label3->text();
        w.okres = e.Label4->text();
        w.dyzurka = e.Label5->text();
        w.dyzurka_widoczna = e.Label5->isVisible() && e.Label6->isVisible();
        w.zdjecie = e.zdjecie->pixmap().isNull() == false;
        w.koszyk = e.rzmkoszlabel->text();
        w.historia = e.rzmhistlabel->text();
        w.aktywna_strona = e.pc1->currentIndex();
        w.edit_aktywny = DM1->AktywnyEdit.data() == e.Edit1;
        w.timeout = e.TimeOut1->TimeOut;
        w.wiersze_planu = e.AdvStringGrid1->rowCount();
        // Rows 0 and 3 are the merged day headers; row 1 is a treatment row.
        w.naglowki_scalone = e.AdvStringGrid1->IsMerged(0) && e.AdvStringGrid1->IsMerged(3) && !e.AdvStringGrid1->IsMerged(1);
        for (int r = 0; r < e.AdvStringGrid1->rowCount(); ++r) {
            w.plan << tekst(e.AdvStringGrid1->Cells(0, r)) + "|" + tekst(e.AdvStringGrid1->Cells(1, r));
            // "-" stands for a merged header row; other rows give their colour's name.
            w.kolory << (e.AdvStringGrid1->IsMerged(r) ? QStringLiteral("-") : e.AdvStringGrid1->RowColor(r).name());
        }
        // Grid rows start at 1, because row 0 holds the column titles.
        for (int r = 1; r <= e.IBKoszyk->recordCount(); ++r)
            w.koszyk_w << tekst(e.DBAdvGrid1->Cells(0, r)) + "|" + tekst(e.DBAdvGrid1->Cells(1, r)) + "|"
                              + tekst(e.DBAdvGrid1->Cells(2, r)) + "|" + tekst(e.DBAdvGrid1->Cells(3, r));
        for (int r = 1; r <= e.IBHistoria->recordCount(); ++r)
            w.historia_w << tekst(e.DBAdvStringGrid1->Cells(1, r)) + "|" + tekst(e.DBAdvStringGrid1->Cells(2, r)) + "|"
                                + tekst(e.DBAdvStringGrid1->Cells(3, r));
        // Both the basket and the history cursors must be at their first record before any arrow
        // is used.
        w.kursor_koszyka_poprawny = e.IBKoszyk->recNo() == 0 && e.IBHistoria->recNo() == 0;
        // From the first page the previous arrow wraps to the last page, and from the last the
        // next arrow wraps to the first. Then one more step goes to the basket, and Image8 moves
        // it to record 1.
        e.Image3Click();
        w.poprzednia_z_pierwszej = e.pc1->tabText(e.pc1->currentIndex());
        e.Image4Click();
        w.nastepna_z_ostatniej = e.pc1->tabText(e.pc1->currentIndex());
        e.Image4Click(); // basket
        e.Image8Click();
        w.koszyk_po_strzalce = e.IBKoszyk->recNo();
    };
    // The plan is the patient's planned treatments; a name is shown as text, not as markup.
    DM1->IBBaza->close();
    wykonaj(QStringLiteral("update ZABIEGI_PK set NAZWA = 'Inhalacja <solankowa> & sól' where ID = 5"));
    karta(QStringLiteral("$Z1"));
    // Exactly one screen, closed by the watcher after the callback, not by a timeout or a card.
    ASSERT_EQ(podglad.otwarcia, 1);
    EXPECT_TRUE(podglad.zamkniety_przez_test);

    const QDate dzis = QDate::currentDate();
    EXPECT_EQ(w.imie, QStringLiteral("Zofia Kowalska"));
    EXPECT_EQ(w.typ, QStringLiteral("Leczenie uzdrowiskowe NFZ"));
    EXPECT_EQ(w.okres, QStringLiteral("od %1 do %2").arg(dzis.addDays(-5).toString("dd.MM.yyyy"), dzis.addDays(16).toString("dd.MM.yyyy")));
    EXPECT_EQ(w.dyzurka, QStringLiteral("Dyżurka pielęgniarska – parter"));
    EXPECT_TRUE(w.dyzurka_widoczna);
    EXPECT_TRUE(w.zdjecie);
    EXPECT_EQ(w.aktywna_strona, 0);
    EXPECT_TRUE(w.edit_aktywny);
    EXPECT_EQ(w.timeout, 30);

    // 2 × 8,50 + 1 × 60,00; history 1 050,00 + 18,75 − 35,10 + 3,333 summed before rounding.
    EXPECT_EQ(w.koszyk, QStringLiteral("77,00 zł"));
    EXPECT_EQ(w.historia, QStringLiteral("1 036,98 zł"));
    EXPECT_EQ(w.koszyk_w, (QStringList{QStringLiteral("Kawa z ekspresu|8,50 zł|2 szt.|17,00 zł"),
                                       QStringLiteral("Masaż klasyczny częściowy|60,00 zł|1 usł.|60,00 zł")}));
    EXPECT_EQ(w.historia_w, (QStringList{QStringLiteral("150,00 zł|7 doba|1 050,00 zł"), QStringLiteral("12,50 zł|1,5 doba|18,75 zł"),
                                         QStringLiteral("-35,10 zł|1 usł.|-35,10 zł"), QStringLiteral("10,00 zł|0,3333 l|3,33 zł")}));
    EXPECT_TRUE(w.kursor_koszyka_poprawny);

    // The treatments the treatment rooms list for her today and tomorrow, with their rooms.
    // Each day starts with a merged header; the colours alternate and restart on a new day;
    // the commercial treatment (another kind) shows its start only, though its end is known;
    // the inhalation has no room.
    EXPECT_EQ(w.wiersze_planu, 6);
    EXPECT_TRUE(w.naglowki_scalone);
    EXPECT_EQ(w.plan, (QStringList{
                          formatuj_date(QStringLiteral("dddd d MMMM yyyy"), dzis) + "|",
                          QStringLiteral("0800-0820|Masaż klasyczny (Gab. 1)"),
                          QStringLiteral("0830-0850|Kąpiel solankowa (Basen A)"),
                          formatuj_date(QStringLiteral("dddd d MMMM yyyy"), dzis.addDays(1)) + "|",
                          QStringLiteral("0915-0930|Inhalacja <solankowa> & sól"),
                          QStringLiteral("1000|Rytuał pielęgnacyjny twarzy (Gabinet SPA)"),
                      }));
    // After each header the colours restart with blue, then grey.
    const QString niebieski = Tk_info::kolor_planu_1().name(), szary = Tk_info::kolor_planu_2().name();
    EXPECT_EQ(niebieski, QStringLiteral("#cbe0ff"));
    EXPECT_EQ(w.kolory, (QStringList{"-", niebieski, szary, "-", niebieski, szary}));

    EXPECT_EQ(w.poprzednia_z_pierwszej, QStringLiteral("Historia płatności"));
    EXPECT_EQ(w.nastepna_z_ostatniej, QStringLiteral("Plan dnia"));
    EXPECT_EQ(w.koszyk_po_strzalce, 1);
}

// On the kiosk's screen sizes every column of the basket and the history lies inside the
// list: none hides behind a horizontal scroll bar.
TEST_F(KInfoTest, EveryColumnOfBasketAndHistoryIsInView)
{
    // Each entry names the size, the grid and the column that lies outside the viewport.
    std::vector<QString> poza;
    podglad.gdy_pokazany = [&](Tk_info& e) {
        for (const QSize rozmiar : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
            // The window state is cleared so that resize takes effect.
            e.setWindowState(Qt::WindowNoState);
            e.resize(rozmiar);
            for (int strona = 0; strona < e.pc1->count(); ++strona) {
                e.pc1->setCurrentIndex(strona);
                QApplication::processEvents();
                for (TDBAdvStringGrid* g : {e.DBAdvGrid1, e.DBAdvStringGrid1}) {
                    if (!g->isVisible())
                        continue;
                    // A column is out of view if it starts left of the viewport or ends past its
                    // width.
                    const int szer = g->viewport()->width();
                    const QHeaderView* h = g->horizontalHeader();
                    for (int c = 0; c < h->count(); ++c)
                        if (h->sectionViewportPosition(c) < 0 || h->sectionViewportPosition(c) + h->sectionSize(c) > szer)
                            poza.push_back(QStringLiteral("%1x%2 %3 col %4").arg(rozmiar.width()).arg(rozmiar.height()).arg(g->objectName()).arg(c));
                }
            }
        }
    };
    karta(QStringLiteral("$Z1"));
    // The streamed message is only evaluated when the expectation fails, so front() is only called
    // on a list that is not empty.
    EXPECT_TRUE(poza.empty()) << poza.front().toStdString();
}

// The arrows move the basket and the history one record per touch (a double tap is two),
// also after a touch on the list took the focus from the card edit; never past either end.
TEST_F(KInfoTest, ArrowsStepTheBasketAndTheHistoryOneRowPerTouch)
{
    // The history has four records (0 to 3) and the basket two.
    QList<int> historia, koszyk;
    podglad.gdy_pokazany = [&](Tk_info& e) {
        e.Image3Click(); // history
        // Focus is moved to the list first, so that the arrows must work without the card edit
        // having focus.
        e.DBAdvStringGrid1->setFocus();
        auto dotknij = [&](widgets::ClickLabel* b) {
            QTest::mouseClick(b, Qt::LeftButton);
            historia << e.IBHistoria->recNo();
        };
        dotknij(e.Image8);
        dotknij(e.Image8);
        dotknij(e.Image7);
        // A double tap is two steps: from record 1 it reaches 3, and the next touch stays at 3,
        // the last record.
        testy::podwojne_dotkniecie(e.Image8);
        historia << e.IBHistoria->recNo();
        dotknij(e.Image8); // the last of four
        e.Image3Click(); // basket
        // From 0 the basket goes to 1 and stays there, because 1 is its last record; the up arrow
        // then returns to 0.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(e.Image8, Qt::LeftButton);
            koszyk << e.IBKoszyk->recNo();
        }
        QTest::mouseClick(e.Image7, Qt::LeftButton);
        koszyk << e.IBKoszyk->recNo();
    };
    karta(QStringLiteral("$Z1"));
    EXPECT_EQ(historia, (QList<int>{1, 2, 1, 3, 3}));
    EXPECT_EQ(koszyk, (QList<int>{1, 1, 1, 0}));
}

// The basket's and the history's column titles are drawn dark on the light header of the
// screens' normal scheme.
TEST_F(KInfoTest, BasketAndHistoryTitlesAreDarkOnALightHeader)
{
    QList<QPair<QColor, QColor>> naglowki;
    podglad.gdy_pokazany = [&](Tk_info& e) {
        for (TDBAdvStringGrid* g : {e.DBAdvGrid1, e.DBAdvStringGrid1}) {
            // The header's Button role is its background and ButtonText is its title colour.
            const QPalette p = g->horizontalHeader()->palette();
            naglowki << qMakePair(p.color(QPalette::Button), p.color(QPalette::ButtonText));
        }
    };
    karta(QStringLiteral("$Z1"));
    // The normal, not the alternative, screen scheme; its panel colour must be the header
    // background.
    const widgets::ScreenColors barwy = widgets::screenColors(false);
    ASSERT_EQ(naglowki.size(), 2);
    for (const auto& [tlo, tekst] : naglowki) {
        EXPECT_EQ(tlo, barwy.panel);
        EXPECT_EQ(tekst, QColor(Qt::black));
    }
}

TEST_F(KInfoTest, HourCellsUseSuperscriptMinutes)
{
    QString komorka;
    podglad.gdy_pokazany = [&](Tk_info& e) { komorka = e.AdvStringGrid1->Cells(0, 1); };
    karta(QStringLiteral("$Z1"));
    // Hours in the plan are centred HTML, with the minutes as superscript on both ends.
    EXPECT_EQ(komorka, QStringLiteral("<p align=\"center\">08<sup>00</sup>-08<sup>20</sup></p>"));
}

// The photo is optional and may be damaged; the empty basket and history show zero.
TEST_F(KInfoTest, MissingOrDamagedPhotoAndEmptyListsDoNotBreakTheScreen)
{
    // Patient 4 in every case: a basket of 9,60 zł, an empty history, no plan and no nurse
    // station.
    struct Przypadek {
        const char* opis;
        const char* sql; // prepared before the card, or null
        bool zdjecie;
    } przypadki[] = {
        {"no photo", nullptr, false},
        {"damaged photo", "update KURACJUSZE set ZDJECIE = 'to nie jest JPEG' where ID = 4", false},
        {"truncated JPEG", "update KURACJUSZE set ZDJECIE = (select substring(ZDJECIE from 1 for 40) from KURACJUSZE where ID = 1) where ID = 4", false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        if (p.sql) {
            DM1->IBBaza->close();
            wykonaj(QString::fromUtf8(p.sql));
        }
        bool zdjecie = true, dyzurka = true;
        QString koszyk, historia;
        int plan = -1;
        // The counter is reset so each case must open exactly one screen.
        podglad.otwarcia = 0;
        podglad.gdy_pokazany = [&](Tk_info& e) {
            zdjecie = !e.zdjecie->pixmap().isNull();
            dyzurka = e.Label5->isVisible() || e.Label6->isVisible();
            koszyk = e.rzmkoszlabel->text();
            historia = e.rzmhistlabel->text();
            plan = e.AdvStringGrid1->rowCount();
        };
        karta(QStringLiteral("$Z4"));
        EXPECT_EQ(podglad.otwarcia, 1);
        EXPECT_EQ(zdjecie, p.zdjecie);
        EXPECT_FALSE(dyzurka);
        EXPECT_EQ(koszyk, QStringLiteral("9,60 zł"));
        EXPECT_EQ(historia, QStringLiteral("0,00 zł"));
        EXPECT_EQ(plan, 0);
    }
}

TEST_F(KInfoTest, InactivityClosesTheScreenAfterThePatientTimeOut)
{
    bool widoczny_przed = false, widoczny_po = true;
    podglad.gdy_pokazany = [&](Tk_info& e) {
        // Activity restarts the timeout at tik 1000. It is still shown after 29 s and closed after
        // 30.001 s, the patient timeout, with ekran_anuluj and not by the watcher.
        e.TimeOut1->aktywnosc();
        tik += 29 * 1000;
        e.TimeOut1->tik();
        widoczny_przed = e.isVisible();
        tik += 1001;
        e.TimeOut1->tik();
        widoczny_po = e.isVisible();
    };
    karta(QStringLiteral("$Z1"));
    EXPECT_TRUE(widoczny_przed);
    EXPECT_FALSE(widoczny_po);
    EXPECT_FALSE(podglad.zamkniety_przez_test);
    EXPECT_EQ(podglad.wynik, ekran_anuluj);
}

// Any card closes the screen; only an employee's card at a patient who needs help
// records the help, and the main screen then says so.
TEST_F(KInfoTest, CardAtTheScreenRecordsHelpOnlyForAnEmployeeAtAPatientWhoNeedsIt)
{
    // zapis reads station id / operator id / patient id.
    struct Przypadek {
        const char* pacjent;
        const char* karta;
        const char* zapis;     // expected help record, "" for none
        const char* komunikat; // main screen banner afterwards
    } przypadki[] = {
        {"$Z2", "$$1", "0A-1B-2C-3D-4E-5F/1/2", "Potwierdzono pomoc przy dotarciu na zabieg."},
        {"$Z2", "*0007700003", "0A-1B-2C-3D-4E-5F/3/2", "Potwierdzono pomoc przy dotarciu na zabieg."}, // raw number
        {"$Z2", "$Z1", "", ""},        // another patient's card
        {"$Z2", "nieznany", "", ""},   // not a card; typed case is kept
        {"$Z2", "$$5", "", ""},        // employee on sick leave
        {"$Z2", "", "", ""},           // Enter alone
        {"$Z1", "$$1", "", ""},        // patient needs no help
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.pacjent) + " " + p.karta);
        DM1->IBBaza->close();
        // The help records are cleared before each case, so only that case's card can leave one.
        wykonaj(QStringLiteral("delete from ZABIEGI_DOWOZ"));
        QString wpisany;
        podglad.otwarcia = 0;
        podglad.zamkniety_przez_test = false;
        podglad.gdy_pokazany = [&](Tk_info& e) {
            e.Edit1->setFocus();
            QTest::keyClicks(e.Edit1, QString::fromUtf8(p.karta));
            wpisany = e.Edit1->text();
            QTest::keyClick(e.Edit1, Qt::Key_Return);
        };
        karta(QString::fromUtf8(p.pacjent));
        EXPECT_EQ(podglad.otwarcia, 1);
        EXPECT_FALSE(podglad.zamkniety_przez_test);
        // Every card, recognised or not, even Enter alone, closes the screen with ekran_ok.
        EXPECT_EQ(podglad.wynik, ekran_ok);
        EXPECT_EQ(wpisany, QString::fromUtf8(p.karta));
        const QString zapis = QString::fromUtf8(p.zapis);
        EXPECT_EQ(pomoce(), zapis.isEmpty() ? QStringList() : QStringList{zapis});
        const QString komunikat = QString::fromUtf8(p.komunikat);
        // Without a help record the banner stays at the waiting text; with one it shows the
        // success colour.
        EXPECT_EQ(forma->Tresc->text(), komunikat.isEmpty() ? czekaj : komunikat);
        if (!komunikat.isEmpty()) {
            EXPECT_EQ(forma->Tresc->palette().color(QPalette::Window), kolor_sukcesu());
        }
    }
}

TEST_F(KInfoTest, FailedHelpRecordIsReportedAndNothingIsWritten)
{
    DM1->IBBaza->close();
    // The trigger raises its exception on every insert into ZABIEGI_DOWOZ, so the help record must
    // fail.
    wykonaj(QStringLiteral("create exception KINFO_TEST 'odmowa'"));
    wykonaj(QStringLiteral("create trigger KINFO_TEST_BI for ZABIEGI_DOWOZ active before insert position 10 as begin "
                           "exception KINFO_TEST; end"));
    podglad.gdy_pokazany = [&](Tk_info& e) { wpisz(e, QStringLiteral("$$1")); };
    karta(QStringLiteral("$Z2"));
    EXPECT_EQ(podglad.otwarcia, 1);
    EXPECT_FALSE(podglad.zamkniety_przez_test); // the screen still closes
    EXPECT_EQ(forma->Tresc->text(), QStringLiteral("Błąd zapisu!"));
    // The failure shows "Błąd zapisu!" on the error colour, and no row is left.
    EXPECT_EQ(forma->Tresc->palette().color(QPalette::Window), kolor_bledu());
    EXPECT_TRUE(pomoce().isEmpty());
}

// The connection dies as the help record's statement is made (the employee's card use is the
// first write): "Błąd zapisu!", nothing written, and the next card connects again and works.
TEST_F(KInfoTest, ConnectionLostAtTheHelpRecordIsReportedAndTheNextCardWorks)
{
    DM1->IBBaza->close();
    podglad.gdy_pokazany = [&](Tk_info& e) { wpisz(e, QStringLiteral("$$1")); };
    {
        // The breaker lives only in this scope, so the second card below runs on a working
        // database.
        ZerwaniePolaczenia zerwanie(kopia->sciezka(), 2);
        karta(QStringLiteral("$Z2"));
        EXPECT_TRUE(zerwanie.zerwane());
    }
    EXPECT_EQ(podglad.otwarcia, 1);
    EXPECT_FALSE(podglad.zamkniety_przez_test);
    EXPECT_EQ(forma->Tresc->text(), QStringLiteral("Błąd zapisu!"));
    EXPECT_TRUE(pomoce().isEmpty());

    // The second card connects again, and the watcher's count of 2 includes the first, broken
    // card.
    karta(QStringLiteral("$Z2"));
    EXPECT_EQ(podglad.otwarcia, 2);
    EXPECT_EQ(forma->Tresc->text(), QStringLiteral("Potwierdzono pomoc przy dotarciu na zabieg."));
    EXPECT_EQ(pomoce(), QStringList{QStringLiteral("0A-1B-2C-3D-4E-5F/1/2")});
}

// The connection is lost as the screen is being made: the card ends with the dispatch's
// message instead of ending the program, and the next card works.
TEST_F(KInfoTest, ConnectionLostAsTheScreenIsMadeEndsTheCardAndTheNextWorks)
{
    // A second set of real routes with its own watcher. Only informacja_kuracjusza in the form's
    // registry is wrapped, so the connection is broken just before that screen is made.
    PodgladanyEkran<Tk_info> zrywajaca;
    RejestrEkranow prawdziwe;
    zarejestruj_trasy_pacjenta(prawdziwe, zrywajaca.pokaz());
    const QString baza = kopia->sciezka();
    zarejestruj_z_krokiem_przed(forma->ekrany, Trasa::informacja_kuracjusza, prawdziwe, [baza] { zerwij_polaczenie(baza); });
    DM1->IBBaza->close();
    karta(QStringLiteral("$Z1"));
    // The normal routes are restored before the next card.
    zarejestruj_trasy_pacjenta(forma->ekrany, podglad.pokaz());
    // The breaking step ran before the screen could open.
    EXPECT_EQ(zrywajaca.otwarcia, 0);
    EXPECT_EQ(forma->Tresc->text(), QStringLiteral("Nieoczekiwany błąd!"));
    karta(QStringLiteral("$Z1"));
    EXPECT_EQ(podglad.otwarcia, 1);
}

TEST(Pieniadze, PolishMoneyAndQuantityTexts)
{
    // kwota rounds to grosze half away from zero, drops the minus on a zero amount and groups
    // thousands; liczba keeps the sign, uses a comma and at most four decimals.
    struct {
        const char* wartosc;
        const char* kwota;
        const char* liczba;
    } przypadki[] = {
        {"0", "0,00 zł", "0"},
        {"1234.5", "1 234,50 zł", "1234,5"},
        {"-12.3456", "-12,35 zł", "-12,3456"},
        {"12.345", "12,35 zł", "12,345"},          // half away from zero
        {"-12.345", "-12,35 zł", "-12,345"},
        {"-0.004", "0,00 zł", "-0,004"},           // no minus before a zero amount
        {"0.33333", "0,33 zł", "0,3333"},
        {"999.995", "1 000,00 zł", "999,995"},     // rounding carries into the thousands
        {"100", "100,00 zł", "100"},
        {"1000", "1 000,00 zł", "1000"},
        {"-1234567.891", "-1 234 567,89 zł", "-1234567,891"},
        {"92233720368547758.07", "92 233 720 368 547 758,07 zł", "92233720368547758,07"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        bool ok = false;
        const fb::Decimal d = fb::Decimal::fromString(QString::fromLatin1(p.wartosc), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(pieniadze::kwota(d), QString::fromUtf8(p.kwota));
        EXPECT_EQ(pieniadze::liczba(d), QString::fromUtf8(p.liczba));
    }
}

TEST(Pieniadze, TotalsAreExactWhereDoublesAreNot)
{
    // 0,10 zł a thousand times is exactly 100,00 zł; the sum of three 0,005 is 0,015 → 0,02.
    pieniadze::Suma s;
    // A thousand products of 1 × 0.10 must total exactly 100,00 zł.
    for (int i = 0; i < 1000; ++i)
        s.dodaj_iloczyn(fb::Decimal{1, 0}, fb::Decimal{10, 2});
    EXPECT_EQ(pieniadze::kwota(s.wynik()), QStringLiteral("100,00 zł"));

    pieniadze::Suma t;
    for (int i = 0; i < 3; ++i)
        t.dodaj_iloczyn(fb::Decimal{5000, 4}, fb::Decimal{1, 2}); // 0,5 × 0,01
    EXPECT_EQ(pieniadze::kwota(t.wynik()), QStringLiteral("0,02 zł"));

    // Large quantity × price beyond 64 bits at full scale still totals correctly.
    pieniadze::Suma u;
    // 1e15 at scale 4 is 1e11, and 1e11 × 999.99 is 99 999 000 000 000. The unscaled product, 1e15
    // × 99999, is past the qint64 range, yet it must still total correctly.
    u.dodaj_iloczyn(fb::Decimal{1000000000000000LL, 4}, fb::Decimal{99999, 2}); // 1e11 × 999,99
    EXPECT_EQ(pieniadze::kwota(u.wynik()), QStringLiteral("99 999 000 000 000,00 zł"));
    // The product keeps the sum of both scales: 1.5 × 12.50 = 18.75, held as 18750000 at scale 6.
    EXPECT_EQ(pieniadze::iloczyn(fb::Decimal{15000, 4}, fb::Decimal{1250, 2}), (fb::Decimal{18750000, 6}));
}

} // namespace
