#pragma once

#include "canteen/ustawienia_stolowki.h"
#include "screens/ekrany.h"

class Ttryb_stolowka;

// Registers canteen mode: `Ttryb_stolowka` for the employee in DM1->IBPracownik, its
// settings button on the settings route and its version label on remote support. The
// canteen's own settings are taken at every use through `ustawienia` (when not given, from
// the station's value the request carries, so a save in the settings dialog applies at
// once). `pokaz` shows the screen (modally when not given). Minimising after the screen is
// the dispatch's, as after the treatment screen.
void zarejestruj_trasy_stolowki(RejestrEkranow& rejestr);
void zarejestruj_trasy_stolowki(RejestrEkranow& rejestr, PokazEkranu<Ttryb_stolowka> pokaz,
                                CzytnikUstawienStolowki ustawienia = {});
