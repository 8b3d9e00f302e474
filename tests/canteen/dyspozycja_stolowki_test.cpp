/*
 * Checks that a staff card read by the main form leads to canteen mode through the form's route
 * registry, and what that mode does once it is open. The fixture starts the form, puts it in
 * canteen mode and registers the canteen routes with a PodgladanyEkran. Its gdy_pokazany callback
 * runs against the shown Ttryb_stolowka while the screen is open, and the tests read its counters
 * afterwards. Tests may register further routes over the fixture's, such as remote support or
 * settings, to see what the screen passes to them. The last test uses the program's own registry
 * instead of the fixture's.
 */
#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "app/podsystemy.h"
#include "canteen/stolowka.h"
#include "canteen/stolowka_info.h"
#include "canteen/trasy_stolowki.h"
#include "data/bazy_operacje.h"
#include "platform/settingsstore.h"
#include "support/envguard.h"
#include "support/fixtures.h"
#include "support/podgladany_ekran.h"
#include "support/stacja_przy_formie.h"

#include <QApplication>
#include <QTimer>

#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DyspozycjaStolowkiTest : public StacjaPrzyFormie<> {
protected:
    // The form must be running before its settings and registry are touched. The routes go in
    // last, with a settings source that gives canteen 1, which the breakfast row count in the
    // first test relies on.
    void SetUp() override
    {
        BazaTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(uruchom_forme());
        forma->ustawienia.tryb = TrybStacji::stolowka;
        forma->ustawienia.mpz = true;
        zarejestruj_trasy_stolowki(forma->ekrany, podglad.pokaz(), [] {
            UstawieniaStolowki u;
            u.Stolowka = 1;
            return u;
        });
    }

    PodgladanyEkran<Ttryb_stolowka> podglad;
};

// The canteen employee's card opens canteen mode; the meal is written in her name. With
// "minimise after locking" the main form goes down behind the closed screen.
TEST_F(DyspozycjaStolowkiTest, CanteenCardOpensCanteenMode)
{
    int wpisow = -1;
    // Runs while the canteen screen is shown, so everything inside happens before karta() returns.
    podglad.gdy_pokazany = [&](Ttryb_stolowka& e) {
        EXPECT_EQ(e.id_pracownika, 3);
        EXPECT_EQ(e.lista1->rowCount(), 9); // breakfast counted for canteen 1
        // Replacing pokaz_info keeps the info window from opening and blocking the test.
        e.pokaz_info = [](Tstol_info&) { return 1; };
        e.Edit1->setText(QStringLiteral("$Z90"));
        QTest::keyClick(e.Edit1, Qt::Key_Return);
        // Expects exactly one entry with POSILEK 'S' for consumer 90, written by operator 3, the
        // employee whose card opened the mode.
        wpisow = sql_wartosc(QStringLiteral("select count(*) from STOLOWKI_WEJSCIA where ID_KONSUMENTA = 90 and ID_OPERATORA = 3 and POSILEK = 'S'"),
                             {}, {})
                     .toInt();
        // The screen is closed by its own Image2 click rather than by the harness, which the
        // zamkniety_przez_test check expects.
        QTest::mouseClick(e.Image2, Qt::LeftButton);
    };
    karta(QStringLiteral("$$3"));
    EXPECT_EQ(podglad.otwarcia, 1);
    EXPECT_FALSE(podglad.zamkniety_przez_test);
    EXPECT_EQ(wpisow, 1);
    EXPECT_TRUE(forma->isMinimized());
}

// The version label and the logo reach remote support and the settings through the
// station's routes, the settings with the main form's value.
TEST_F(DyspozycjaStolowkiTest, VersionLabelAndSettingsGoThroughTheRoutes)
{
    // Both routes are replaced by counters, so the test sees whether the screen reaches them
    // without real dialogs opening.
    int zdalny = 0;
    const UstawieniaStacji* widziane = nullptr;
    forma->ekrany.zarejestruj(Trasa::serwis_zdalny, [&](const ZadanieEkranu&) {
        ++zdalny;
        return WynikEkranu{ekran_ok};
    });
    forma->ekrany.zarejestruj(Trasa::ustawienia, [&](const ZadanieEkranu& z) {
        widziane = z.ustawienia;
        return WynikEkranu{ekran_ok};
    });
    podglad.gdy_pokazany = [&](Ttryb_stolowka& e) {
        QTest::mouseDClick(e.wersja, Qt::LeftButton);
        ASSERT_TRUE(e.ustawienia_stacji);
        e.ustawienia_stacji();
        e.done(2);
    };
    karta(QStringLiteral("$$3"));
    EXPECT_EQ(podglad.otwarcia, 1);
    EXPECT_EQ(zdalny, 1);
    // This is a pointer compare: the settings route gets the form's own UstawieniaStacji object,
    // not a copy.
    EXPECT_EQ(widziane, &forma->ustawienia);
}

// The canteen's settings are the station's: read with the others at start, and what the
// settings dialog saves (through the canteen screen's own settings button) applies at once.
TEST_F(DyspozycjaStolowkiTest, CanteenSettingsFollowTheStationsValue)
{
    QTemporaryDir magazyn_dir;
    platform::SettingsStore magazyn(magazyn_dir.path() + QStringLiteral("/registry.json"));
    ASSERT_TRUE(magazyn.writeString(klucz_stacji, QStringLiteral("TrybPracy"), QStringLiteral("S")));
    ASSERT_TRUE(magazyn.writeString(klucz_stacji, QStringLiteral("Stolowka"), QStringLiteral("1")));
    ASSERT_TRUE(magazyn.writeString(klucz_stacji, QStringLiteral("Wejscie"), QStringLiteral("2")));
    // wczytaj_ustawienia takes the canteen values from the same station key as the other settings.
    forma->wczytaj_ustawienia(magazyn);
    EXPECT_EQ(forma->ustawienia.stolowka.Stolowka, 1);
    EXPECT_EQ(forma->ustawienia.stolowka.Wejscie, 2);

    // Registered without a settings source, so the screen takes its canteen settings from the
    // form.
    zarejestruj_trasy_stolowki(forma->ekrany, podglad.pokaz());
    forma->ekrany.zarejestruj(Trasa::ustawienia, [](const ZadanieEkranu& z) {
        UstawieniaStacji nowe = *z.ustawienia;
        nowe.stolowka.Stolowka = 3;
        nowe.stolowka.BlokowaniePotwierdzaniaInnejStolowki = true;
        // zmien_ustawienia hands the edited copy back, and the screen must show canteen 3 as soon
        // as this returns.
        z.zmien_ustawienia(nowe);
        return WynikEkranu{ekran_ok};
    });
    QList<int> stolowki;
    bool inna = false;
    podglad.gdy_pokazany = [&](Ttryb_stolowka& e) {
        stolowki << e.ustawienia().Stolowka;
        e.ustawienia_stacji();
        stolowki << e.ustawienia().Stolowka;
        inna = e.ustawienia().BlokowaniePotwierdzaniaInnejStolowki;
        e.done(2);
    };
    karta(QStringLiteral("$$3"));
    EXPECT_EQ(podglad.otwarcia, 1);
    // Shows 1 before the settings button and 3 after it, both read from the same open screen.
    EXPECT_EQ(stolowki, (QList<int>{1, 3}));
    EXPECT_TRUE(inna);
}

TEST_F(DyspozycjaStolowkiTest, WithoutTheRightsNoCanteenMode)
{
    karta(QStringLiteral("$$4"));
    EXPECT_EQ(podglad.otwarcia, 0);
    // With $$4 the route never opens the screen; the refusal shows only as a banner on the form.
    EXPECT_TRUE(banery.contains(QStringLiteral("Nie masz uprawnień!")));
}

// The program's registry opens canteen mode on its route.
TEST(TrasyStolowki, TheProgramRegistersCanteenMode)
{
    RejestrEkranow rejestr;
    zarejestruj_trasy_podsystemow(rejestr);
    ASSERT_TRUE(rejestr.zarejestrowana(Trasa::tryb_stolowki));
    // otworz() blocks in the modal screen's loop, so a 10 ms timer finds the screen as the active
    // modal widget and closes it with 2. Getting 2 back shows that the registry opened that
    // screen.
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [] {
        if (auto* e = qobject_cast<Ttryb_stolowka*>(QApplication::activeModalWidget()))
            e->done(2);
    });
    t.start(10);
    EXPECT_EQ(rejestr.otworz(Trasa::tryb_stolowki).wynik, 2);
}

} // namespace
