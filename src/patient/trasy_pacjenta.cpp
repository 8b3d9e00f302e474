/*
 * Binds the three patient routes to screen builders. Each handler builds its screen on the stack
 * from the ZadanieEkranu request, passes on the time-out or message callback, runs it and wraps
 * the modal result in WynikEkranu.
 */
#include "patient/trasy_pacjenta.h"

#include "patient/basen_info.h"
#include "patient/kracjusz_info.h"
#include "patient/wejscia_info.h"
#include "screens/TimeOut.h"

void zarejestruj_trasy_pacjenta(RejestrEkranow& rejestr)
{
    // Without a given display function, the patient information screen is shown modally.
    zarejestruj_trasy_pacjenta(rejestr, pokaz_modalnie<Tk_info>);
}

void zarejestruj_trasy_pacjenta(RejestrEkranow& rejestr, PokazEkranu<Tk_info> pokaz)
{
    rejestr.zarejestruj(Trasa::informacja_kuracjusza, [pokaz = std::move(pokaz)](const ZadanieEkranu& z) {
        Tk_info ekran;
        ekran.komunikat_glowny = z.komunikat;
        ekran.TimeOut1->TimeOut = z.timeout;
        // FormShow fills the screen before pokaz shows it; its database errors leave the handler
        // before anything is shown.
        ekran.FormShow();
        return WynikEkranu{pokaz(ekran)};
    });
    rejestr.zarejestruj(Trasa::bilet_basenu, [](const ZadanieEkranu& z) {
        Tb_info ekran;
        ekran.id = z.id;
        ekran.TimeOut1->TimeOut = z.timeout;
        ekran.setWindowState(Qt::WindowMaximized);
        return WynikEkranu{ekran.exec()};
    });
    rejestr.zarejestruj(Trasa::wybor_bramy, [](const ZadanieEkranu& z) {
        Twejsc_info okno(nullptr, z.operator_bramy, z.ustawienia);
        okno.komunikat_glowny = z.komunikat;
        okno.ustaw(z.wejscie);
        okno.setWindowState(Qt::WindowMaximized);
        const int wynik = okno.exec();
        // Besides the modal result, the caller gets the chosen option (-2 when none was made).
        return WynikEkranu{wynik, okno.wybrana_opcja};
    });
}
