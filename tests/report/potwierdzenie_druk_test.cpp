#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "cards/karty.h"
#include "data/polaczenie.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/inifile.h"
#include "platform/settingsstore.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/podgladana_fabryka.h"
#include "treatment/fabryka_zabiegow.h"
#include "treatment/potw_zab_wydr.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "druk_cups.h"

namespace {

using Fabryka = PodgladanaFabryka<FabrykaZabiegow, Tp_info>;

// Jobs sent to the queue so far.
int liczba_zadan(const char* kolejka)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kolejka, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

int ostatnie_zadanie(const char* kolejka)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kolejka, 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < n; ++i)
        id = qMax(id, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return id;
}

// The treatment screen of a station whose confirmation printer is the test printer.
class DrukPotwTest : public BazaTest {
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
        forma->drukarka_potwierdzen = QStringLiteral("kiosk-tace");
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

    QString rozmiar_wydruku()
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {druk::wyjscie(QStringLiteral("kiosk-tace"))});
        p.waitForFinished(30000);
        const QString s = QString::fromUtf8(p.readAllStandardOutput());
        return s.contains(QStringLiteral("(A5)")) ? QStringLiteral("A5") : s.contains(QStringLiteral("(A4)")) ? QStringLiteral("A4") : s;
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    Fabryka fabryka;
    FabrykaEkranow* poprzednia = nullptr;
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
        fabryka.otwarcia = 0;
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
        const auto z = druk::zadanie(ostatnie_zadanie("kiosk-tace"));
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
