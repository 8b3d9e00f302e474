#include "rcp_baza.h"
#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/modalne.h"
#include "support/podgladana_fabryka.h"
#include "widgets/clicklabel.h"
#include "worktime/fabryka_rcp.h"
#include "worktime/rcp_zapis.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The clock screen as the card dispatch of a mode-R station opens it.
class RcpFabryka : public PodgladanaFabryka<FabrykaRcp, Tr_info> {
public:
    std::function<void()> przed_wczytaniem; // once, just before the screen loads
    int r_info(int id, int zegar) override
    {
        if (auto f = std::exchange(przed_wczytaniem, nullptr))
            f();
        return PodgladanaFabryka<FabrykaRcp, Tr_info>::r_info(id, zegar);
    }
};

class DyspozycjaRcpTest : public RcpBazaTest {
protected:
    void SetUp() override
    {
        RcpBazaTest::SetUp();
        program = std::make_unique<EnvGuard>("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", kopia->sciezka()));
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        forma->tryb = QLatin1Char('R');
        forma->rcp_zegar = 1;
        fabryka.rcp_minut = 2;
        poprzednia = ustaw_fabryke_ekranow(&fabryka);
        ustaw_sluchacza_komunikatow([this](const QString& t, const QColor&) { banery << t; });
    }
    void TearDown() override
    {
        ustaw_sluchacza_komunikatow({});
        ustaw_fabryke_ekranow(poprzednia);
        forma.reset();
        RcpBazaTest::TearDown();
    }
    void karta(const QString& kod)
    {
        banery.clear();
        forma->Edit1->setText(kod);
        obsluz_karte(*forma, kod);
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvGuard> program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    RcpFabryka fabryka;
    FabrykaEkranow* poprzednia = nullptr;
    QStringList banery;
};

// A card and a typed employee code open the screen; recording or cancelling gives the dispatch's banners.
TEST_F(DyspozycjaRcpTest, CardOpensTheClockScreenAndTheEventIsRecorded)
{
    int zegar = 0;
    fabryka.gdy_pokazany = [&](Tr_info& e) {
        EXPECT_EQ(e.nazwisko->text(), QStringLiteral("Kamiński Jan"));
        EXPECT_EQ(DM1->AktywnyEdit.data(), nullptr); // no card is read while the clock is shown
        zegar = e.rcp_zegar;
        e.pokaz_zapis = [](Tr_zapis& z) {
            z.TimerZapis->setInterval(1);
            return z.exec();
        };
        QTest::mouseClick(e.zakonczenie_blade, Qt::LeftButton);
    };
    karta(QStringLiteral("*0007700004"));
    EXPECT_EQ(zegar, 1);
    EXPECT_EQ(banery.value(1), QStringLiteral("Zdarzenie zapisano pomyślnie!"));
    EXPECT_EQ(wartosc(QStringLiteral("select first 1 IO from PRACOWNICY_CZAS_PR where ID_PRACOWNIKA = 4 order by KIEDY desc")).toString(),
              QStringLiteral("O"));

    fabryka.gdy_pokazany = [](Tr_info& e) { QTest::mouseClick(e.anulacja, Qt::LeftButton); };
    karta(QStringLiteral("$_P4"));
    EXPECT_EQ(banery.value(1), QStringLiteral("Anulowano zapisywanie zdarzenia!"));
    EXPECT_EQ(fabryka.otwarcia, 2);
}

// The server gone while the screen loads: the card request's own error banner, no crash; the
// next card works.
TEST_F(DyspozycjaRcpTest, FailedLoadGoesToTheRequestsErrorHandling)
{
    fabryka.przed_wczytaniem = [this] { zerwij_polaczenie(); };
    karta(QStringLiteral("$_P4"));
    EXPECT_EQ(banery.value(1), QStringLiteral("Nieoczekiwany błąd!"));
    EXPECT_EQ(fabryka.otwarcia, 0);
    EXPECT_FALSE(DM1->IBBaza->isOpen());

    QString nazwisko;
    fabryka.gdy_pokazany = [&](Tr_info& e) { nazwisko = e.nazwisko->text(); };
    karta(QStringLiteral("$_P4"));
    EXPECT_EQ(nazwisko, QStringLiteral("Kamiński Jan"));
    EXPECT_EQ(fabryka.otwarcia, 1);
}

} // namespace
