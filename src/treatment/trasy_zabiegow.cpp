/*
 * Registers the employee treatment route. Each request builds a Tp_info with no parent from its
 * settings, copies in the screen registry, the settings-change hook and the timeout, and returns
 * the show function's result.
 */
#include "treatment/trasy_zabiegow.h"

#include "screens/TimeOut.h"
#include "treatment/prac_info.h"

void zarejestruj_trasy_zabiegow(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_zabiegow(rejestr, pokaz_modalnie<Tp_info>);
}

void zarejestruj_trasy_zabiegow(RejestrEkranow& rejestr, PokazEkranu<Tp_info> pokaz)
{
    rejestr.zarejestruj(Trasa::zabiegi_pracownika, [pokaz = std::move(pokaz)](const ZadanieEkranu& z) {
        Tp_info ekran(nullptr, z.ustawienia);
        ekran.ekrany = z.ekrany;
        ekran.zmien_ustawienia = z.zmien_ustawienia;
        ekran.TimeOut1->TimeOut = z.timeout;
        return WynikEkranu{pokaz(ekran)};
    });
}
