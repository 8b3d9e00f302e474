#include "rcp_baza.h"
#include "support/modalne.h"
#include "widgets/clicklabel.h"
#include "worktime/rcp_wiadomosc.h"
#include "worktime/rcp_zapis.h"
#include "worktime/zdarzenia_rcp.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The events of an employee, oldest first: "IO/ZEGAR".
class ZapisTest : public RcpBazaTest {
protected:
    QStringList zdarzenia(int id)
    {
        return wiersze(QStringLiteral("select IO, ZEGAR from PRACOWNICY_CZAS_PR where ID_PRACOWNIKA = %1 order by KIEDY, ID").arg(id));
    }
    void dodaj(int id, int sekund_temu, const char* io, int zegar)
    {
        wykonaj(QStringLiteral("insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (%1, dateadd(%2 second to localtimestamp), '%3', %4)")
                    .arg(id)
                    .arg(-sekund_temu)
                    .arg(QLatin1String(io))
                    .arg(zegar));
    }
    void przygotuj(Tr_zapis& z, int id, const char* kod, int minut, int zegar = 1)
    {
        z.r_zapis_id_pracownika = id;
        z.r_zapis_wybrane_zdarzenie = QString::fromLatin1(kod);
        z.rcp_minut = minut;
        z.rcp_zegar = zegar;
        const QDateTime t = teraz();
        z.czas = [t] { return t; };
    }
};

struct Okno {
    const char* opis;
    int id;               // an employee without demo events
    int minut;
    int sekund_temu;      // the employee's latest event (-1: none)
    const char* io;       // its code
    int zegar;            // its clock
    int inny_sekund_temu; // another employee's event (-1: none)
    QStringList po;       // the employee's events afterwards
};

// The employee's latest event goes when it lies inside the window, whatever its code or clock;
// nothing else is touched.
TEST_F(ZapisTest, CorrectionWindowReplacesOnlyTheLatestEventInsideIt)
{
    const Okno przypadki[] = {
        {"no window", 1, 0, 60, "I", 1, -1, {"I/1", "O/1"}},
        {"inside", 2, 2, 60, "I", 1, -1, {"O/1"}},
        {"outside", 3, 2, 180, "I", 1, -1, {"I/1", "O/1"}},
        {"latest of another clock and code", 6, 2, 60, "s", 7, -1, {"O/1"}},
        {"another employee's event inside", 7, 2, -1, "I", 1, 30, {"O/1"}},
    };
    for (const Okno& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const int id = p.id;
        if (p.sekund_temu >= 0)
            dodaj(id, p.sekund_temu, p.io, p.zegar);
        if (p.inny_sekund_temu >= 0)
            dodaj(8, p.inny_sekund_temu, "B", 1);
        Tr_zapis z;
        przygotuj(z, id, "O", p.minut);
        EXPECT_TRUE(z.ZapiszZdarzenie());
        EXPECT_EQ(zdarzenia(id), p.po);
        if (p.inny_sekund_temu >= 0) {
            EXPECT_EQ(zdarzenia(8), QStringList{"B/1"});
        }
    }
}

// Only the newest of several events inside the window goes.
TEST_F(ZapisTest, OnlyTheNewestOfSeveralEventsInsideTheWindowGoes)
{
    dodaj(1, 90, "B", 1);
    dodaj(1, 30, "I", 1);
    Tr_zapis z;
    przygotuj(z, 1, "p", 5);
    ASSERT_TRUE(z.ZapiszZdarzenie());
    EXPECT_EQ(zdarzenia(1), (QStringList{"B/1", "p/1"}));
}

// The code keeps its case, the clock is written as it stands (-1 too) and the moment is the server's.
TEST_F(ZapisTest, WritesTheCodeTheClockAndTheServersMoment)
{
    Tr_zapis z;
    przygotuj(z, 2, "i", 0, -1);
    z.czas = [] { return QDateTime(QDate(2001, 1, 1), QTime(0, 0)); }; // only the window uses it
    const QDateTime przed = teraz();
    ASSERT_TRUE(z.ZapiszZdarzenie());
    EXPECT_EQ(zdarzenia(2), QStringList{"i/-1"});
    const QDateTime kiedy = wartosc(QStringLiteral("select KIEDY from PRACOWNICY_CZAS_PR where ID_PRACOWNIKA = 2")).toDateTime();
    EXPECT_GE(kiedy, przed);
    EXPECT_LE(kiedy, teraz().addSecs(1));
}

// A refused insert takes the delete back with it.
TEST_F(ZapisTest, RefusedInsertLeavesTheEventItWouldHaveReplaced)
{
    wykonaj(QStringLiteral("create exception RCP_ODMOWA 'Zdarzenie odrzucone'"));
    wykonaj(QStringLiteral("create trigger RCP_ODMOWA_BI for PRACOWNICY_CZAS_PR active before insert position 10 as "
                           "begin if (new.IO = 'p') then exception RCP_ODMOWA; end"));
    dodaj(3, 30, "I", 1);
    Tr_zapis z;
    przygotuj(z, 3, "p", 2);
    EXPECT_FALSE(z.ZapiszZdarzenie());
    EXPECT_EQ(zdarzenia(3), QStringList{"I/1"});

    // Shown, the strip closes by itself with the failure result.
    Tr_zapis pasek;
    przygotuj(pasek, 3, "p", 2);
    pasek.TimerZapis->setInterval(1);
    EXPECT_EQ(pasek.exec(), 2);
    EXPECT_EQ(zdarzenia(3), QStringList{"I/1"});
}

// An employee missing from the personnel view still records (the event table keeps every employee).
TEST_F(ZapisTest, EmployeeMissingFromThePersonnelViewStillRecords)
{
    ASSERT_EQ(wartosc(QStringLiteral("select count(*) from PRACOWNICY2 where ID = 12")).toInt(), 0);
    Tr_zapis z;
    przygotuj(z, 12, "B", 2);
    EXPECT_TRUE(z.ZapiszZdarzenie());
    EXPECT_EQ(zdarzenia(12), QStringList{"B/1"});
}

// The server gone: the write fails without an exception, the strip closes with 2.
TEST_F(ZapisTest, ServerGoneFailsTheWrite)
{
    zerwij_polaczenie();
    Tr_zapis pasek;
    przygotuj(pasek, 4, "O", 2);
    pasek.TimerZapis->setInterval(1);
    EXPECT_EQ(pasek.exec(), 2);
    EXPECT_FALSE(pasek.anulacja->isVisible());
}

// Shown: the strip counts down and writes; the cancel picture stops it before the write.
TEST_F(ZapisTest, CountdownWritesUnlessCancelledFirst)
{
    {
        Tr_zapis pasek;
        przygotuj(pasek, 6, "s", 2);
        pasek.TimerZapis->setInterval(40);
        EXPECT_EQ(pasek.exec(), 1);
        EXPECT_LT(pasek.progress->value(), 100); // the bar ran meanwhile
    }
    EXPECT_EQ(zdarzenia(6), QStringList{"s/1"});

    Tr_zapis anulowany;
    przygotuj(anulowany, 7, "s", 2);
    bool klik = false;
    gdy_modalne<Tr_zapis>([&](Tr_zapis* z) {
        QTest::keyClick(z, Qt::Key_Escape); // keys do nothing
        QTest::keyClick(z, Qt::Key_Return);
        EXPECT_TRUE(z->isVisible());
        QTest::mouseClick(z->anulacja, Qt::LeftButton);
        klik = true;
    });
    EXPECT_EQ(anulowany.exec(), 2);
    EXPECT_TRUE(klik);
    EXPECT_FALSE(anulowany.TimerZapis->isActive());
    EXPECT_TRUE(zdarzenia(7).isEmpty());
    // The write that the stopped timer would have made never comes.
    QTest::qWait(50);
    EXPECT_TRUE(zdarzenia(7).isEmpty());
}

// Once the write has started there is nothing left to cancel.
TEST_F(ZapisTest, CancelAfterTheWriteStartedChangesNothing)
{
    Tr_zapis pasek;
    przygotuj(pasek, 6, "I", 2);
    pasek.show();
    ASSERT_TRUE(pasek.ZapiszZdarzenie());
    EXPECT_FALSE(pasek.anulacja->isVisible());
    EXPECT_FALSE(pasek.TimerZapis->isActive());
    EXPECT_FALSE(pasek.TimerProgress->isActive());
    pasek.anulacjaClick();
    EXPECT_EQ(pasek.result(), 0);
    EXPECT_EQ(zdarzenia(6), QStringList{"I/1"});
}

struct Pasek {
    char kod;
    const char* napis;
    quint32 kolor; // $BBGGRR
    const char* obraz;
};

TEST(PasekZdarzenia, CaptionColourAndPictureOfEachEvent)
{
    const Pasek paski[] = {
        {'B', "WEJŚCIE\nDO OBIEKTU", 0x98338A, "wej_ob"},    {'b', "WYJŚCIE\nZ OBIEKTU", 0x8C913F, "wyj_ob"},
        {'I', "ROZPOCZĘCIE\nPRACY", 0xB57B17, "rozpoczecie"}, {'O', "ZAKOŃCZENIE\nPRACY", 0x31A046, "zakonczenie"},
        {'i', "POWRÓT\nZ WYJŚCIA", 0xB5A216, "powrot"},       {'p', "WYJŚCIE\nPRYWATNE", 0x316FA0, "wyjscie_p"},
        {'s', "WYJŚCIE\nSŁUŻBOWE", 0x31A098, "wyjscie_s"},
    };
    for (const Pasek& p : paski) {
        SCOPED_TRACE(p.kod);
        Tr_zapis z;
        z.r_zapis_wybrane_zdarzenie = QString(QLatin1Char(p.kod));
        z.PokazZdarzenie();
        const QColor kolor(int(p.kolor & 0xFF), int((p.kolor >> 8) & 0xFF), int(p.kolor >> 16));
        EXPECT_EQ(z.zdarzenie->text(), QString::fromUtf8(p.napis));
        EXPECT_EQ(z.palette().color(QPalette::Window), kolor);
        EXPECT_EQ(z.zdarzenie->palette().color(QPalette::Window), kolor);
        EXPECT_TRUE(z.progress->styleSheet().contains(kolor.name()));
        for (QLabel* l : z.findChildren<QLabel*>()) {
            if (l == z.zdarzenie || l == z.anulacja)
                continue;
            EXPECT_EQ(!l->isHidden(), l->objectName() == QLatin1String(p.obraz)) << l->objectName().toStdString();
        }
        EXPECT_EQ(zdarzenia_rcp::napis_paska(QLatin1Char(p.kod)).count(QStringLiteral("\r\n")), 1);
    }
}

TEST(PasekZdarzenia, ProgressEmptiesInAHundredTicksAndStops)
{
    Tr_zapis z;
    z.progress->setRange(0, 100);
    z.progress->setValue(100);
    z.TimerProgress->start();
    for (int i = 0; i < 99; ++i)
        z.TimerProgressTimer();
    EXPECT_EQ(z.progress->value(), 1);
    EXPECT_TRUE(z.TimerProgress->isActive());
    z.TimerProgressTimer();
    EXPECT_EQ(z.progress->value(), 0);
    EXPECT_FALSE(z.TimerProgress->isActive());
}

// The message confirms itself after 100 ticks; the restart picture gives a full count again;
// keys never close it.
TEST(OknoWiadomosci, CountdownConfirmsAndRestartGivesAFullCount)
{
    Tr_wiad w;
    w.wiadomosc->setText(QStringLiteral("Szkolenie BHP"));
    w.TimerProgress->setInterval(60000); // the test ticks it
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.progress->value(), 100);
    EXPECT_TRUE(w.TimerProgress->isActive());
    for (int i = 0; i < 60; ++i)
        w.TimerProgressTimer();
    EXPECT_EQ(w.progress->value(), 40);
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    EXPECT_EQ(w.progress->value(), 100);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Space);
    for (int i = 0; i < 99; ++i)
        w.TimerProgressTimer();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.result(), 0);
    w.TimerProgressTimer();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), 1);
    EXPECT_FALSE(w.TimerProgress->isActive());
}

TEST(OknoWiadomosci, ConfirmPictureAndOwnTimerEndWithOne)
{
    {
        Tr_wiad w;
        gdy_modalne<Tr_wiad>([](Tr_wiad* d) { QTest::mouseClick(d->potwierdz, Qt::LeftButton); });
        EXPECT_EQ(w.exec(), 1);
    }
    Tr_wiad w;
    w.TimerProgress->setInterval(1);
    EXPECT_EQ(w.exec(), 1);
    EXPECT_EQ(w.progress->value(), 0);
}

} // namespace
