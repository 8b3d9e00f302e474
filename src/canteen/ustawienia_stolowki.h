#pragma once

#include "screens/ustawienia_stacji.h"

#include <functional>

namespace platform {
class SettingsStore;
}

// The canteen's settings (`UstawieniaStolowki`, carried in the station's settings value) as
// stored in the station's key "Software\LUMERA\lumera.kiosk", where the settings dialog
// writes them. The main form reads them with the other station settings.
UstawieniaStolowki wczytaj_ustawienia_stolowki(platform::SettingsStore& magazyn);

// Where a canteen screen takes its settings from at each use.
using CzytnikUstawienStolowki = std::function<UstawieniaStolowki()>;
