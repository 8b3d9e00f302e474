/*
 * Checks that wczytaj_ustawienia_stolowki reads the canteen settings from a fresh SettingsStore
 * file under klucz_stacji. Each case writes its name/value pairs, loads the settings and compares
 * four fields.
 */
#include "canteen/ustawienia_stolowki.h"
#include "platform/settingsstore.h"
#include "screens/ustawienia_stacji.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The canteen reads the values where the settings dialog and `kiosk-settings` store them.
TEST(UstawieniaStolowki, ReadFromTheStationsKey)
{
    // Each case lists the string pairs to store and the four values expected back. opis labels the
    // failure output. A missing name and a non-numeric value ("abc") both come back as -1, -1, 0
    // and false.
    struct Przypadek {
        const char* opis;
        QList<QPair<QString, QString>> zapisane;
        int stolowka, stolowka2, wejscie;
        bool inna;
    } przypadki[] = {
        {"nothing stored", {}, -1, -1, 0, false},
        {"both canteens", {{"Stolowka", "1"}, {"Stolowka2", "3"}, {"Wejscie", "2"}}, 1, 3, 2, false},
        {"other canteen allowed", {{"Stolowka", "3"}, {"BlokowaniePotwierdzaniaInnejStolowki", "1"}}, 3, -1, 0, true},
        {"not a number", {{"Stolowka", "abc"}}, -1, -1, 0, false},
    };
    for (const auto& p : przypadki) {
        // Each case gets a new temporary directory, so values written by an earlier case cannot
        // reach the next store.
        QTemporaryDir dir;
        platform::SettingsStore magazyn(dir.path() + QStringLiteral("/registry.json"));
        for (const auto& [nazwa, wartosc] : p.zapisane)
            ASSERT_TRUE(magazyn.writeString(klucz_stacji, nazwa, wartosc));
        // The settings are read only after every pair is written, through the same store object.
        const UstawieniaStolowki u = wczytaj_ustawienia_stolowki(magazyn);
        EXPECT_EQ(u.Stolowka, p.stolowka) << p.opis;
        EXPECT_EQ(u.Stolowka2, p.stolowka2) << p.opis;
        EXPECT_EQ(u.Wejscie, p.wejscie) << p.opis;
        EXPECT_EQ(u.BlokowaniePotwierdzaniaInnejStolowki, p.inna) << p.opis;
    }
}

} // namespace
