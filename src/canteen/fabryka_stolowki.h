#pragma once

#include "canteen/st_usluga.h"
#include "canteen/stolowka.h"
#include "canteen/ustawienia_stolowki.h"
#include "data/bazy_operacje.h"
#include "screens/ekrany.h"

#include <functional>

// Canteen mode for the card dispatch. The station's settings are read at every use
// through `ustawienia`; the routes leading out of the screen are joined here.
class FabrykaStolowki : public FabrykaEkranow {
public:
    CzytnikUstawienStolowki ustawienia = [] { return wczytaj_ustawienia_stolowki(); };
    // The service sale screen, with the sale settings read when it opens.
    std::function<void()> sprzedaz_uslug = [] { pokaz_sprzedaz_uslug(czytaj_ustawienia_sprzedazy()); };
    std::function<void()> serwis_zdalny;   // remote support
    std::function<void()> minimalizuj;     // minimises the program (MinimalizujPoZablokowaniu)
    // The settings dialog; by default the installed factory's.
    std::function<void()> ustawienia_stacji = [] { fabryka_ekranow().ust(); };

    int tryb_stolowka() override
    {
        Ttryb_stolowka ekran;
        ekran.ustawienia = ustawienia;
        ekran.sprzedaz_uslug = sprzedaz_uslug;
        ekran.serwis_zdalny = serwis_zdalny;
        ekran.ustawienia_stacji = ustawienia_stacji;
        if (DM1 && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty())
            ekran.id_pracownika = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
        const int wynik = pokaz(ekran);
        if (minimalizuj && ustawienia().MinimalizujPoZablokowaniu)
            minimalizuj();
        return wynik;
    }

protected:
    virtual int pokaz(Ttryb_stolowka& ekran)
    {
        ekran.showMaximized();
        return ekran.exec();
    }
};
