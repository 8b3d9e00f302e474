#include "rcp_baza.h"
#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "support/modalne.h"
#include "support/podgladany_ekran.h"
#include "support/stacja_przy_formie.h"
#include "widgets/clicklabel.h"
#include "worktime/rcp_info.h"
#include "worktime/trasy_rcp.h"
#include "worktime/rcp_zapis.h"

#include <QLabel>
#include <functional>
#include <utility>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DyspozycjaRcpTest : public StacjaPrzyFormie<RcpBazaTest> {
protected:
    void SetUp() override
    {
        RcpBazaTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(uruchom_forme());
        forma->ustawienia.tryb = TrybStacji::czas_pracy;
        forma->ustawienia.rcp_zegar = 1;
        forma->ustawienia.rcp_minut = 2;
        // The clock screen as the card dispatch of a mode-R station opens it; przed_wczytaniem
        // runs once, just before the screen loads.
        zarejestruj_trasy_rcp(prawdziwe, fabryka.pokaz());
        zarejestruj_z_krokiem_przed(forma->ekrany, Trasa::czas_pracy, prawdziwe, [this] {
            if (auto f = std::exchange(przed_wczytaniem, nullptr))
                f();
        });
    }

    PodgladanyEkran<Tr_info> fabryka;
    RejestrEkranow prawdziwe;
    std::function<void()> przed_wczytaniem;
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
    przed_wczytaniem = [this] { zerwij_polaczenie(); };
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
