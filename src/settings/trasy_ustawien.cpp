/*
 * Registers the settings route: each request builds a fresh Tust, gives it the request's settings,
 * change callback and message callback, and returns what the show function gives.
 */
#include "settings/trasy_ustawien.h"

#include "settings/ustawienia.h"

void zarejestruj_trasy_ustawien(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_ustawien(rejestr, [](Tust& dialog) { return dialog.exec(); });
}

void zarejestruj_trasy_ustawien(RejestrEkranow& rejestr, PokazEkranu<Tust> pokaz)
{
    rejestr.zarejestruj(Trasa::ustawienia, [pokaz = std::move(pokaz)](const ZadanieEkranu& z) {
        Tust dialog;
        dialog.ustawienia = z.ustawienia;
        dialog.zmien_ustawienia = z.zmien_ustawienia;
        dialog.komunikat = z.komunikat;
        return WynikEkranu{pokaz(dialog)};
    });
}
