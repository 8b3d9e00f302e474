#include "canteen/ustawienia_stolowki.h"

#include "platform/settingsstore.h"
#include "screens/ustawienia_stacji.h"

#include <QString>

namespace {
// The station's own key, where the settings dialog writes.
const QString& kKlucz = klucz_stacji;
}

int UstawieniaStolowki::stolowka_wpisu(int stolowka_kuracjusza) const
{
    if (Stolowka2 > 0 && stolowka_kuracjusza == Stolowka2)
        return Stolowka2;
    if (Stolowka > 0)
        return Stolowka;
    return Stolowka2;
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

UstawieniaStolowki wczytaj_ustawienia_stolowki()
{
    auto& r = platform::SettingsStore::user();
    r.reload();
    return wczytaj_ustawienia_stolowki(r);
}
