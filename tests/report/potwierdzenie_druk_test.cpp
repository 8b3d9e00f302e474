#include "data/polaczenie.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/stanowisko_zabiegowe.h"
#include "treatment/potw_zab_wydr.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "druk_cups.h"

namespace {

// Jobs sent to the queue so far.
int liczba_zadan(const char* kolejka)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kolejka, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// The treatment screen of a station whose confirmation printer is the test printer.
class DrukPotwTest : public StanowiskoZabiegowe {
protected:
    void SetUp() override
    {
        StanowiskoZabiegowe::SetUp();
        forma->ustawienia.drukarka_potwierdzen = QStringLiteral("kiosk-tace");
    }

    QString rozmiar_wydruku()
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {druk::wyjscie(QStringLiteral("kiosk-tace"))});
        p.waitForFinished(30000);
        const QString s = QString::fromUtf8(p.readAllStandardOutput());
        return s.contains(QStringLiteral("(A5)")) ? QStringLiteral("A5") : s.contains(QStringLiteral("(A4)")) ? QStringLiteral("A4") : s;
    }
};

// Printing after each confirmation: one copy on the confirmation printer, the form chosen by
// the station's printout kind; a refused confirmation prints nothing.
TEST_F(DrukPotwTest, PoPotwierdzeniuDrukujeWybranyWydruk)
{
    WYMAGA_CUPS();
    struct Przypadek {
        int ktory;
        const char* papier;
    };
    for (const Przypadek& c : {Przypadek{0, "A5"}, Przypadek{1, "A4"}, Przypadek{2, "A5"}}) {
        SCOPED_TRACE(c.ktory);
        QFile::remove(druk::wyjscie(QStringLiteral("kiosk-tace")));
        podglad.otwarcia = 0;
        const int przed = liczba_zadan("kiosk-tace");
        int po_odmowie = -1, po_potwierdzeniu = -1;
        QString komunikat;
        na_ekranie([&](Tp_info& e) {
            e.czy_drukowac_potw = true;
            e.ktory_wydruk_potw = c.ktory;
            // Refused (person not admitted): nothing printed.
            EXPECT_FALSE(potwierdzenie_zabiegow(e)->PotwierdzZabieg(QStringLiteral("D"), 1, QStringLiteral("Z"), 8, 0, 1,
                                                                    QLatin1Char('N'), komunikat));
            po_odmowie = liczba_zadan("kiosk-tace");
            EXPECT_TRUE(potwierdzenie_zabiegow(e)->PotwierdzZabieg(QStringLiteral("K"), 2, QStringLiteral("Z"), 8, 0, 1,
                                                                   QLatin1Char('N'), komunikat));
            po_potwierdzeniu = liczba_zadan("kiosk-tace");
        });
        EXPECT_EQ(komunikat, QString());
        EXPECT_EQ(po_odmowie, przed);
        ASSERT_EQ(po_potwierdzeniu, przed + 1);
        const auto z = druk::zadanie(druk::ostatnieZadanie("kiosk-tace"));
        EXPECT_EQ(z.value("copies", "1"), "1");
        EXPECT_TRUE(z.value("job-name").startsWith("POTWIERDZENIE WYKONANIA ZABIEGU ")) << z.value("job-name").toStdString();
        EXPECT_EQ(rozmiar_wydruku(), QString::fromLatin1(c.papier));
        // Back to not performed for the next round.
        // The screen's request has closed the database; another connection resets the row.
        auto baza = testy::polacz(kopia->sciezka());
        fb::Transaction t(baza.get(), fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("update KURACJUSZE_ZAB set STATUS = 'N', WYKONANO = null, WYKONAL = null where ID = 8"));
        s.execute();
        t.commit();
    }
}

// Without automatic printing a confirmation prints nothing; the print button prints the row.
TEST_F(DrukPotwTest, PrzyciskDrukujeBiezacyWiersz)
{
    WYMAGA_CUPS();
    const int przed = liczba_zadan("kiosk-tace");
    int po_potwierdzeniu = -1, po_przycisku = -1;
    na_ekranie([&](Tp_info& e) {
        e.czy_drukowac_potw = false;
        QString komunikat;
        EXPECT_TRUE(potwierdzenie_zabiegow(e)->PotwierdzZabieg(QStringLiteral("K"), 2, QStringLiteral("Z"), 8, 0, 1,
                                                               QLatin1Char('N'), komunikat));
        po_potwierdzeniu = liczba_zadan("kiosk-tace");
        e.OdswiezListe();
        ASSERT_TRUE(e.IBlista->isOpen());
        ASSERT_FALSE(e.IBlista->isEmpty());
        potwierdzenie_zabiegow(e)->drukujClick();
        po_przycisku = liczba_zadan("kiosk-tace");
    });
    EXPECT_EQ(po_potwierdzeniu, przed);
    EXPECT_EQ(po_przycisku, przed + 1);
}

} // namespace
