#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/inifile.h"
#include "platform/settingsstore.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/modalne.h"
#include "support/podgladana_fabryka.h"
#include "treatment/data_zmiana_.h"
#include "treatment/fabryka_zabiegow.h"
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

using PodgladanaFabrykaListy = PodgladanaFabryka<FabrykaZabiegow, Tp_info>;

// The card road on a treatment-room station of group 1, the therapist (operator 1) logged in
// on the screen; cards are typed into the screens' hidden edits. Station clock: 10:01 today.
class ListaTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", kopia->sciezka()));
        rejestr().deleteKey(klucz_stacji);
        rejestr().writeString(klucz_stacji, QStringLiteral("Grupa"), QStringLiteral("1"));
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        forma->tryb = QLatin1Char('Z');
        forma->pracownik_timeout = 45;
        ustaw_id_stacji_lokalnej(QStringLiteral("0A-1B-2C-3D-4E-5F"));
        zegary::ustaw_lokalny([] { return QDateTime(QDate::currentDate(), QTime(10, 1)); });
        poprzednia = ustaw_fabryke_ekranow(&fabryka);
    }
    void TearDown() override
    {
        ustaw_fabryke_ekranow(poprzednia);
        zegary::ustaw_lokalny({});
        forma.reset();
        rejestr().deleteKey(klucz_stacji);
        BazaTest::TearDown();
    }

    static platform::SettingsStore& rejestr() { return platform::SettingsStore::user(); }

    void na_ekranie(const std::function<void(Tp_info&)>& f)
    {
        fabryka.gdy_pokazany = [&](Tp_info& e) { f(e); };
        forma->Edit1->setText(QStringLiteral("$$1"));
        obsluz_karte(*forma, QStringLiteral("$$1"));
        ASSERT_EQ(fabryka.otwarcia, 1);
    }

    static void karta(QLineEdit* edit, const QString& kod)
    {
        QTest::keyClicks(edit, kod);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QVariant wartosc(const QString& sql)
    {
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql(sql);
        s.execute();
        return s.eof() || s.isNull(0) ? QVariant() : s.value(0);
    }
    QString status(int id) { return wartosc(QStringLiteral("select STATUS from KURACJUSZE_ZAB where ID = %1").arg(id)).toString(); }

    static int pracownik() { return DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty() ? DM1->IBPracownik->field("ID").asInteger() : -1; }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    PodgladanaFabrykaListy fabryka;
    FabrykaEkranow* poprzednia = nullptr;
};

// Two patients' cards fill the batch list (a repeated card selects its row and adds nothing);
// the employee's card ends it and both treatments are confirmed by that employee.
TEST_F(ListaTest, BatchOfTwoPatientsIsConfirmedByTheEmployeesCard)
{
    int wiersze_po_powtorce = 0;
    QString licznik;
    na_ekranie([&](Tp_info& e) {
        gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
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
        fabryka.otwarcia = 0;
        QString banner;
        int po_obcej_karcie = 0, po_liscie = 0;
        bool potwierdzony = false;
        QString komunikat;
        na_ekranie([&](Tp_info& e) {
            gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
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
        auto c = testy::polacz(kopia->sciezka());
        fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("update KURACJUSZE_ZAB set STATUS = 'N', WYKONAL = null, WYKONANO = null where ID = 8"));
        s.execute();
        t.commit();
    }
}

// Outside the time window the card opens no list and the banner says when it may be done.
TEST_F(ListaTest, CardOutsideTheTimeWindowShowsTheHour)
{
    forma->sprawdzaj_czas = true;
    forma->czas_przed = 15;
    forma->czas_po = 15;
    QString banner;
    bool lista_otwarta = false;
    na_ekranie([&](Tp_info& e) {
        gdy_modalne<Tlista_do_zatw>([&](Tlista_do_zatw* l) {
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
        fabryka.otwarcia = 0;
        QDate pokazany, po;
        na_ekranie([&](Tp_info& e) {
            gdy_modalne<Tdata_zmiana>([&](Tdata_zmiana* d) {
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
