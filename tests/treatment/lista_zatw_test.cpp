#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "support/fixtures.h"
#include "support/stanowisko_zabiegowe.h"
#include "support/modalne.h"
#include "treatment/data_zmiana_.h"
#include "treatment/lista_zatw.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"
#include "widgets/clicklabel.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The card road on the treatment station, the therapist (operator 1) logged in on the
// screen; cards are typed into the screens' hidden edits.
class ListaTest : public StanowiskoZabiegowe {
protected:
    static void karta(QLineEdit* edit, const QString& kod)
    {
        QTest::keyClicks(edit, kod);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static int pracownik() { return DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty() ? DM1->IBPracownik->field("ID").asInteger() : -1; }
};

// Two patients' cards fill the batch list (a repeated card selects its row and adds nothing);
// the employee's card ends it and both treatments are confirmed by that employee.
TEST_F(ListaTest, BatchOfTwoPatientsIsConfirmedByTheEmployeesCard)
{
    int wiersze_po_powtorce = 0;
    QString licznik;
    na_ekranie([&](Tp_info& e) {
        const auto czeka_na_okno = gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
            karta(l->Edit1, QStringLiteral("$Z1"));
            karta(l->Edit1, QStringLiteral("$Z2"));
            wiersze_po_powtorce = l->lista_w->RowCount();
            karta(l->Edit1, QStringLiteral("$$1"));
        });
        karta(e.Edit1, QStringLiteral("$Z2"));
        licznik = e.p21->text();
    });
    EXPECT_EQ(wiersze_po_powtorce, 3); // header + two treatments
    EXPECT_EQ(status(1), QStringLiteral("T"));
    EXPECT_EQ(status(8), QStringLiteral("T"));
    EXPECT_EQ(wartosc(QStringLiteral("select list(WYKONAL) from KURACJUSZE_ZAB where ID in (1, 8)")).toString(), QStringLiteral("1,1"));
    EXPECT_EQ(licznik, QStringLiteral("Niewykonane [3]"));
}

// A card that finds no employee on the batch list must not take the screen's employee away:
// whether the list then ends with an employee's card or is cancelled, the screen still has its
// employee and can confirm. Bringing the employee back records no card use: only the card that
// ends the list is one.
TEST_F(ListaTest, BatchListKeepsTheScreensEmployee)
{
    for (bool anuluj : {false, true}) {
        const int uzycia_przed = wartosc(QStringLiteral("select count(*) from KARTY_UZYCIE")).toInt();
        podglad.otwarcia = 0;
        QString banner;
        int po_obcej_karcie = 0, po_liscie = 0;
        bool potwierdzony = false;
        QString komunikat;
        na_ekranie([&](Tp_info& e) {
            const auto czeka_na_okno = gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
                karta(l->Edit1, QStringLiteral("$$999"));
                banner = l->Tresc->text();
                karta(l->Edit1, QStringLiteral("$Z1"));
                po_obcej_karcie = pracownik();
                if (anuluj)
                    emit l->Image4->clicked();
                else
                    karta(l->Edit1, QStringLiteral("$$1"));
            });
            karta(e.Edit1, QStringLiteral("$Z2"));
            po_liscie = pracownik();
            if (anuluj)
                potwierdzony = potwierdzenie_zabiegow(e)->PotwierdzZabieg(QStringLiteral("K"), 2, QStringLiteral("Z"), 8, 0, 1,
                                                                         QLatin1Char('N'), komunikat);
        });
        EXPECT_EQ(banner, QStringLiteral("Brak pozycji do wyświetlenia ! [PUSTO]"));
        EXPECT_EQ(po_obcej_karcie, 1) << anuluj;
        EXPECT_EQ(po_liscie, 1) << anuluj;
        // The screen's own card (at the main screen) and, without cancelling, the list's end.
        EXPECT_EQ(wartosc(QStringLiteral("select count(*) from KARTY_UZYCIE")).toInt() - uzycia_przed, anuluj ? 1 : 2);
        EXPECT_EQ(wartosc(QStringLiteral("select count(*) from KARTY_UZYCIE where GDZIE = 558")).toInt(), 0);
        if (anuluj) {
            EXPECT_TRUE(potwierdzony) << komunikat.toStdString();
        }
        EXPECT_EQ(status(8), QStringLiteral("T"));
        ASSERT_EQ(status(8), QStringLiteral("T"));
        // Back to not performed for the next case.
        wykonaj(QStringLiteral("update KURACJUSZE_ZAB set STATUS = 'N', WYKONAL = null, WYKONANO = null where ID = 8"));
    }
}

// Outside the time window the card opens no list and the banner says when it may be done.
TEST_F(ListaTest, CardOutsideTheTimeWindowShowsTheHour)
{
    forma->ustawienia.sprawdzaj_czas = true;
    forma->ustawienia.czas_przed = 15;
    forma->ustawienia.czas_po = 15;
    QString banner;
    bool lista_otwarta = false;
    na_ekranie([&](Tp_info& e) {
        const auto czeka_na_okno = gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
            lista_otwarta = true;
            l->done(2);
        });
        karta(e.Edit1, QStringLiteral("$Z2"));
        banner = e.Tresc->text();
        QTest::qWait(50);
    });
    EXPECT_EQ(banner, QStringLiteral("Zabieg może być wykonany o godzinie: 12:00"));
    EXPECT_FALSE(lista_otwarta);
    EXPECT_EQ(status(8), QStringLiteral("N"));
}

} // namespace

namespace {

// The day picker opens on the screen's day; accepting another day switches the screen to it,
// cancelling keeps the day.
TEST_F(ListaTest, DayPickerSwitchesTheScreensDay)
{
    struct {
        int dni;     // days from today picked
        bool przyjmij;
        int wynik;   // the screen's day afterwards, days from today
    } przypadki[] = {{1, true, 1}, {-1, false, 0}};
    for (const auto& p : przypadki) {
        podglad.otwarcia = 0;
        QDate pokazany, po;
        na_ekranie([&](Tp_info& e) {
            const auto czeka_na_okno = gdy_modalne<Tdata_zmiana>([&](Tdata_zmiana* d) {
                pokazany = d->cv->selectedDate();
                d->cv->setSelectedDate(QDate::currentDate().addDays(p.dni));
                emit(p.przyjmij ? d->Image4 : d->Image3)->clicked();
            });
            emit e.dzien->clicked();
            po = e.dzien_tag;
        });
        EXPECT_EQ(pokazany, QDate::currentDate());
        EXPECT_EQ(po, QDate::currentDate().addDays(p.wynik)) << p.dni;
    }
}

} // namespace
