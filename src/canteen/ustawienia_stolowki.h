#pragma once

#include <functional>

namespace platform {
class SettingsStore;
}

// The station settings the canteen screens use, read from the station's key
// "Software\LUMERA\lumera.kiosk" at every use, so that a change saved in the settings
// applies at once.
struct UstawieniaStolowki {
    int Stolowka = -1;  // the station's first canteen (object ID)
    int Stolowka2 = -1; // its second canteen
    int Wejscie = 0;    // entry number written with each meal
    // True allows confirming a meal for a patient of another canteen (despite its name).
    bool BlokowaniePotwierdzaniaInnejStolowki = false;

    // The canteen a confirmed meal is written with: the second canteen for its own
    // patients, else the first one when configured, else the second (never an unset -1
    // while one canteen is configured).
    int stolowka_wpisu(int stolowka_kuracjusza) const;
};

UstawieniaStolowki wczytaj_ustawienia_stolowki(platform::SettingsStore& magazyn);
// The current user's store.
UstawieniaStolowki wczytaj_ustawienia_stolowki();

using CzytnikUstawienStolowki = std::function<UstawieniaStolowki()>;
