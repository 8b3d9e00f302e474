/*
 * Reads the canteen settings from the station's key. Unstored values fall back to -1 for both
 * canteens, 0 for the entrance and false for the blocking flag.
 */
#include "canteen/ustawienia_stolowki.h"

#include "platform/settingsstore.h"

#include <QString>

namespace {
// The station's own key, where the settings dialog writes.
const QString& kKlucz = klucz_stacji;
}

UstawieniaStolowki wczytaj_ustawienia_stolowki(platform::SettingsStore& r)
{
    UstawieniaStolowki u;
    u.Stolowka = r.readInteger(kKlucz, QStringLiteral("Stolowka"), -1);
    u.Stolowka2 = r.readInteger(kKlucz, QStringLiteral("Stolowka2"), -1);
    u.Wejscie = r.readInteger(kKlucz, QStringLiteral("Wejscie"), 0);
    u.BlokowaniePotwierdzaniaInnejStolowki =
        r.readBool(kKlucz, QStringLiteral("BlokowaniePotwierdzaniaInnejStolowki"), false);
    return u;
}
