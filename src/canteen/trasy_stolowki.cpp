/*
 * Binds the canteen-mode route to a factory that builds a Ttryb_stolowka for each request. It
 * wires the screen's service-sale, remote-support and settings callbacks to other routes through
 * the request's screen set, then shows it with pokaz.
 */
#include "canteen/trasy_stolowki.h"

#include "canteen/st_usluga.h"
#include "canteen/stolowka.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"

// The default shows the screen modally and takes the settings from the request.
void zarejestruj_trasy_stolowki(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_stolowki(rejestr, pokaz_modalnie<Ttryb_stolowka>);
}

void zarejestruj_trasy_stolowki(RejestrEkranow& rejestr, PokazEkranu<Ttryb_stolowka> pokaz,
                                CzytnikUstawienStolowki ustawienia)
{
    rejestr.zarejestruj(Trasa::tryb_stolowki, [pokaz = std::move(pokaz), ustawienia = std::move(ustawienia)](
                                                  const ZadanieEkranu& z) {
        Ttryb_stolowka ekran;
        if (ustawienia) {
            ekran.ustawienia = ustawienia;
        } else {
            // The main form's value, as it stands at each use.
            ekran.ustawienia = [stacja = z.ustawienia] { return ustawienia_albo_domyslne(stacja).stolowka; };
        }
        const auto serwis_zdalny = [ekrany = z.ekrany] {
            if (ekrany)
                ekrany->otworz(Trasa::serwis_zdalny);
        };
        const auto ustawienia_stacji = [z] {
            if (z.ekrany)
                z.ekrany->otworz(Trasa::ustawienia, z);
        };
        ekran.sprzedaz_uslug = [serwis_zdalny, ustawienia_stacji] {
            pokaz_sprzedaz_uslug(czytaj_ustawienia_sprzedazy(), ustawienia_stacji, serwis_zdalny);
        };
        ekran.serwis_zdalny = serwis_zdalny;
        ekran.ustawienia_stacji = ustawienia_stacji;
        // The logged-in employee's ID is passed on only when IBPracownik holds a row; otherwise
        // the screen keeps its default.
        if (DM1 && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty())
            ekran.id_pracownika = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
        return WynikEkranu{pokaz(ekran)};
    });
}
