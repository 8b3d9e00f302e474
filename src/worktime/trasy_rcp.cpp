/*
 * Registers the work-time route. It builds a `Tr_info` from the request and the station's
 * settings, fills it, then shows it through `pokaz`.
 */
#include "worktime/trasy_rcp.h"

#include "screens/ustawienia_stacji.h"
#include "worktime/rcp_info.h"

void zarejestruj_trasy_rcp(RejestrEkranow& rejestr)
{
    // Modal display, keeping the screen's own source of time.
    zarejestruj_trasy_rcp(rejestr, pokaz_modalnie<Tr_info>);
}

void zarejestruj_trasy_rcp(RejestrEkranow& rejestr, PokazEkranu<Tr_info> pokaz, std::function<QDateTime()> czas)
{
    rejestr.zarejestruj(Trasa::czas_pracy, [pokaz = std::move(pokaz), czas = std::move(czas)](const ZadanieEkranu& z) {
        const UstawieniaStacji& ustawienia = ustawienia_albo_domyslne(z.ustawienia);
        Tr_info ekran;
        ekran.r_info_id_pracownika = z.id;
        ekran.rcp_zegar = z.zegar_rcp;
        ekran.rcp_minut = ustawienia.rcp_minut;
        // An empty `czas` leaves the screen's default clock in place.
        if (czas)
            ekran.czas = czas;
        ekran.FormShow(); // database errors go to the card request's own handling
        return WynikEkranu{pokaz(ekran)};
    });
}
