#include "rcp_baza.h"
#include "controls/sDBAdvGrd.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "screens/TimeOut.h"
#include "support/modalne.h"
#include "support/podgladana_fabryka.h"
#include "widgets/clicklabel.h"
#include "widgets/monthview.h"
#include "worktime/fabryka_rcp.h"
#include "worktime/rcp_info.h"
#include "worktime/rcp_wiadomosc.h"
#include "worktime/rcp_zapis.h"

#include <QLabel>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Podgladana = PodgladanaFabryka<FabrykaRcp, Tr_info>;

class RInfoTest : public RcpBazaTest {
protected:
    void SetUp() override
    {
        RcpBazaTest::SetUp();
        const QDateTime t = teraz();
        fabryka.czas = [t] { return t; };
        fabryka.rcp_minut = 2;
    }
    void TearDown() override
    {
        zegary::ustaw_tick({});
        RcpBazaTest::TearDown();
    }
    QStringList zdarzenia(int id)
    {
        return wiersze(QStringLiteral("select IO, ZEGAR from PRACOWNICY_CZAS_PR where ID_PRACOWNIKA = %1 order by KIEDY, ID").arg(id));
    }
    QString odczytana(int id)
    {
        return wiersze(QStringLiteral("select iif(ODCZYTANO is null, 'N', 'T'), ZEGAR from PRACOWNICY_RCP_KOM where ID = %1").arg(id)).value(0);
    }
    // The codes whose bright buttons are shown.
    static QString jasne(const Tr_info& e)
    {
        QString w;
        const std::pair<widgets::ClickLabel*, char> p[] = {{e.rozpoczecie, 'I'}, {e.wyjscie_ob, 'b'}, {e.wyjscie_s, 's'},
                                                           {e.wyjscie_p, 'p'},   {e.zakonczenie, 'O'}, {e.wejscie_ob, 'B'},
                                                           {e.powrot, 'i'}};
        for (const auto& [b, k] : p)
            if (!b->isHidden())
                w += QLatin1Char(k);
        return w;
    }
    static bool blade_widoczne(const Tr_info& e)
    {
        for (auto* b : {e.rozpoczecie_blade, e.wyjscie_ob_blade, e.wyjscie_s_blade, e.wyjscie_p_blade,
                        e.zakonczenie_blade, e.wejscie_ob_blade, e.powrot_blade})
            if (b->isHidden())
                return false;
        return true;
    }
    // A strip that writes at once (or is cancelled), driven by its own timer or cancel picture.
    static void zapis_po(Tr_info& e, bool anuluj)
    {
        e.pokaz_zapis = [anuluj](Tr_zapis& z) {
            if (anuluj)
                gdy_modalne<Tr_zapis>([](Tr_zapis* d) { QTest::mouseClick(d->anulacja, Qt::LeftButton); });
            else
                z.TimerZapis->setInterval(1);
            return z.exec();
        };
    }

    Podgladana fabryka;
};

struct Jasne {
    const char* ostatnie; // "" for no event
    const char* jasne;    // the bright buttons, in the order I b s p O B i
};

// The bright buttons follow the last event; the pale ones stay throughout.
TEST_F(RInfoTest, BrightButtonsFollowTheLastEvent)
{
    const Jasne tabela[] = {
        {"", "IbspOBi"}, {"B", "bspO"}, {"I", "bspO"}, {"b", "spOB"}, {"O", "I"},
        {"i", "spO"},    {"o", "Oi"},   {"p", "Oi"},   {"s", "Oi"},   {"A", "IbspOBi"},
    };
    int sekunda = 0;
    for (const Jasne& j : tabela) {
        SCOPED_TRACE(j.ostatnie);
        if (*j.ostatnie)
            wykonaj(QStringLiteral("insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (1, dateadd(%1 second to localtimestamp), '%2', 1)")
                        .arg(++sekunda)
                        .arg(QLatin1String(j.ostatnie)));
        Tr_info e;
        e.r_info_id_pracownika = 1;
        e.FormShow();
        EXPECT_EQ(jasne(e), QString::fromLatin1(j.jasne));
        EXPECT_TRUE(blade_widoczne(e));
        EXPECT_EQ(jasne_przyciski(QString::fromLatin1(j.ostatnie)).size(), qsizetype(strlen(j.jasne)));
    }
}

// The employee's card shows the name, position, name days and the last seven events, newest first.
TEST_F(RInfoTest, ShowsTheEmployeeAndTheLastSevenEvents)
{
    QString nazwisko, stanowisko, imieniny;
    QStringList kiedy, rodzaj;
    int wiersze_listy = 0;
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        nazwisko = e.nazwisko->text();
        stanowisko = e.stanowisko->text();
        imieniny = e.imieniny->text();
        wiersze_listy = e.IBZdarzenia->recordCount();
        for (int r = 0; r < e.IBZdarzenia->recordCount(); ++r) {
            kiedy << e.IBZdarzenia->fieldAt(r, QStringLiteral("kiedy1")).asString();
            rodzaj << e.IBZdarzenia->fieldAt(r, QStringLiteral("rodzaj1")).asString();
        }
        EXPECT_EQ(e.lista->Cells(1, 1), rodzaj.value(0));
        EXPECT_EQ(e.ostatnie_zdarzenie(), QStringLiteral("B"));
    };
    fabryka.r_info(4, 1);
    EXPECT_EQ(nazwisko, QStringLiteral("Kamiński Jan"));
    EXPECT_EQ(stanowisko, QStringLiteral("Konserwator"));
    EXPECT_EQ(imieniny, QStringLiteral("Imieniny: Jan, Anna"));
    ASSERT_EQ(wiersze_listy, 7);
    const QDateTime najnowsze = wartosc(QStringLiteral("select max(KIEDY) from PRACOWNICY_CZAS_PR where ID_PRACOWNIKA = 4")).toDateTime();
    EXPECT_EQ(kiedy.value(0), QStringLiteral("<p align=\"center\"><font color=\"clNavy\" size=\"9\">")
                                  + najnowsze.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral("</font></p>"));
    EXPECT_EQ(rodzaj.value(0), QStringLiteral("<p align=\"left\"><font bgcolor=\"#8A3398\">   </font> <font size=\"9\">wejscie do obiektu</font></p>"));
    // a temporary exit written by another system is listed with its swatch
    EXPECT_TRUE(rodzaj.contains(QStringLiteral("<p align=\"left\"><font bgcolor=\"#98a031\">   </font> <font size=\"9\">wyjście tymczasowe</font></p>")));
}

TEST(RInfoTeksty, UnknownCodeHasNoSwatchAndNoMeaning)
{
    EXPECT_EQ(tekst_rodzaju(QStringLiteral("Z")), QStringLiteral("<p align=\"left\"> <font size=\"9\"></font></p>"));
    EXPECT_EQ(tekst_rodzaju(QString()), QStringLiteral("<p align=\"left\"> <font size=\"9\"></font></p>"));
    EXPECT_EQ(klucz_imienin(5), QStringLiteral("5 "));
    EXPECT_EQ(klucz_imienin(12), QStringLiteral("12"));
}

// Name days of 5 May are looked up as month "5 " and day "5 "; empty names are skipped.
TEST_F(RInfoTest, NameDaysOfOneDigitDatesAndEmptyNames)
{
    wykonaj(QStringLiteral("update or insert into IMIENINY (MIESIAC, DZIEN, IMIE1, IMIE2, IMIE3) values ('5 ', '5 ', null, 'Irena', 'Waldemar')"));
    wykonaj(QStringLiteral("update or insert into IMIENINY (MIESIAC, DZIEN, IMIE1, IMIE2, IMIE3) values ('5 ', '15', 'Zofia', '', null)"));
    wykonaj(QStringLiteral("delete from IMIENINY where MIESIAC = '5' and DZIEN = '6'"));
    const struct {
        QDate dzien;
        const char* tekst;
    } przypadki[] = {{QDate(2026, 5, 5), "Imieniny: Irena, Waldemar"}, {QDate(2026, 5, 15), "Imieniny: Zofia"}, {QDate(2026, 5, 6), ""}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        Tr_info e;
        e.r_info_id_pracownika = 1;
        e.czas = [&p] { return QDateTime(p.dzien, QTime(8, 0)); };
        e.PokazImieniny();
        EXPECT_EQ(e.imieniny->text(), QString::fromUtf8(p.tekst));
    }
}

// Messages: the oldest unread one due by today, one per press, marked read with this clock even
// when the event is then cancelled; never tomorrow's, never for work end or the exits.
TEST_F(RInfoTest, MessagesOnePerPressMarkedReadEvenWhenCancelled)
{
    QStringList pokazane;
    auto wiadomosci = [&](Tr_info& e) {
        e.pokaz_wiadomosc = [&](Tr_wiad& w) {
            pokazane << w.wiadomosc->text();
            gdy_modalne<Tr_wiad>([](Tr_wiad* d) { QTest::mouseClick(d->potwierdz, Qt::LeftButton); });
            return w.exec();
        };
    };
    bool otwarty = false;
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        wiadomosci(e);
        zapis_po(e, true);
        QTest::mouseClick(e.wyjscie_ob, Qt::LeftButton); // yesterday's message, then cancel
        EXPECT_EQ(odczytana(2), QStringLiteral("T/5"));
        EXPECT_EQ(odczytana(3), QStringLiteral("N/null"));
        QTest::mouseClick(e.zakonczenie_blade, Qt::LeftButton); // work end: no message
        QTest::mouseClick(e.wyjscie_p_blade, Qt::LeftButton);
        QTest::mouseClick(e.wyjscie_s_blade, Qt::LeftButton);
        EXPECT_EQ(odczytana(3), QStringLiteral("N/null"));
        QTest::mouseClick(e.rozpoczecie_blade, Qt::LeftButton); // today's message
        EXPECT_EQ(odczytana(3), QStringLiteral("T/5"));
        QTest::mouseClick(e.powrot, Qt::LeftButton); // tomorrow's is not shown yet
        otwarty = e.isVisible();
    };
    EXPECT_EQ(fabryka.r_info(4, 5), 99); // still open when the test closed it
    EXPECT_TRUE(otwarty);
    EXPECT_EQ(pokazane, (QStringList{QStringLiteral("Proszę odebrać nową odzież roboczą w magazynie (pokój 12)."),
                                     QStringLiteral("Szkolenie BHP w piątek o 10:00 w sali konferencyjnej.")}));
    EXPECT_EQ(odczytana(4), QStringLiteral("N/null"));
    EXPECT_EQ(odczytana(1), QStringLiteral("T/1")); // the one read before stays as it was
    EXPECT_EQ(zdarzenia(4).size(), 13);              // every strip was cancelled
}

// A message left alone confirms itself and is marked read with this station's clock.
TEST_F(RInfoTest, MessageConfirmedByItsCountdownThenTheEventIsRecorded)
{
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        e.pokaz_wiadomosc = [](Tr_wiad& w) {
            w.TimerProgress->setInterval(1);
            return w.exec();
        };
        zapis_po(e, false);
        QTest::mouseClick(e.wejscie_ob_blade, Qt::LeftButton);
    };
    EXPECT_EQ(fabryka.r_info(4, -1), 1);
    EXPECT_FALSE(fabryka.zamkniety_przez_test);
    EXPECT_EQ(odczytana(2), QStringLiteral("T/-1"));
    EXPECT_EQ(zdarzenia(4).constLast(), QStringLiteral("B/-1"));
    // the morning's entry, three hours old, is outside the two-minute window
    EXPECT_EQ(zdarzenia(4).size(), 14);
}

// Not in the personnel view: design captions, no list, no calendar, all bright; events still recorded.
TEST_F(RInfoTest, EmployeeNotFoundKeepsDesignCaptionsAndStillRecords)
{
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        EXPECT_EQ(e.nazwisko->text(), QStringLiteral("Nazwisko i imię"));
        EXPECT_EQ(e.stanowisko->text(), QStringLiteral("Stanowisko"));
        EXPECT_FALSE(e.IBZdarzenia->isOpen());
        EXPECT_FALSE(e.IBCzasPracy->isOpen());
        EXPECT_TRUE(e.kal->items().isEmpty());
        EXPECT_EQ(jasne(e), QStringLiteral("IbspOBi"));
        zapis_po(e, false);
        QTest::mouseClick(e.zakonczenie, Qt::LeftButton);
    };
    EXPECT_EQ(fabryka.r_info(12, 1), 1);
    EXPECT_EQ(zdarzenia(12), QStringList{"O/1"});
}

// The cancel picture and the 60-second time-out end the screen with 2; keys do not.
TEST_F(RInfoTest, CancelAndTimeOutEndTheScreenKeysDoNot)
{
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        QTest::keyClick(&e, Qt::Key_Escape);
        QTest::keyClick(&e, Qt::Key_Return);
        EXPECT_TRUE(e.isVisible());
        QTest::mouseClick(e.anulacja, Qt::LeftButton);
    };
    EXPECT_EQ(fabryka.r_info(4, 1), 2);
    EXPECT_FALSE(fabryka.zamkniety_przez_test);

    quint32 tik = 1000;
    zegary::ustaw_tick([&tik] { return tik; });
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        EXPECT_EQ(e.TimeOut1->TimeOut, 60);
        e.TimeOut1->aktywnosc();
        tik += 59000;
        e.TimeOut1->tik();
        EXPECT_TRUE(e.isVisible());
        tik += 1000;
        e.TimeOut1->tik();
    };
    EXPECT_EQ(fabryka.r_info(4, 1), 2);
    EXPECT_FALSE(fabryka.zamkniety_przez_test);
    EXPECT_EQ(zdarzenia(4).size(), 13);
}

// The server gone while the screen is open: the press ends its strip with the failure result,
// no message, the screen stays; a load on a dead connection leaves by exception.
TEST_F(RInfoTest, ServerGoneWhileOpenKeepsTheScreen)
{
    bool otwarty = false;
    int wiadomosci = 0;
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        zerwij_polaczenie();
        e.pokaz_wiadomosc = [&](Tr_wiad& w) {
            ++wiadomosci;
            return w.exec();
        };
        zapis_po(e, false);
        QTest::mouseClick(e.rozpoczecie, Qt::LeftButton);
        QTest::mouseClick(e.kal->nextButton(), Qt::LeftButton); // browsing fails quietly
        otwarty = e.isVisible();
    };
    EXPECT_EQ(fabryka.r_info(4, 1), 99);
    EXPECT_TRUE(otwarty);
    EXPECT_EQ(wiadomosci, 0);
    EXPECT_EQ(zdarzenia(4).size(), 13);

    fabryka.gdy_pokazany = nullptr;
    EXPECT_THROW(fabryka.r_info(4, 1), fb::Error);
    // The next request connects again and works.
    DM1->IBBaza->close();
    DM1->IBBaza->open();
    fabryka.gdy_pokazany = [&](Tr_info& e) { EXPECT_EQ(e.nazwisko->text(), QStringLiteral("Kamiński Jan")); };
    EXPECT_EQ(fabryka.r_info(4, 1), 99);
}

} // namespace
