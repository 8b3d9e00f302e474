#pragma once

#include "screens/ekrany.h"

class Tust;

// Registers the station settings dialog `Tust` on the settings route (the opener checks the
// rights): it starts from the request's settings and hands the saved values back through
// the request. `pokaz` shows the dialog (modally when not given).
void zarejestruj_trasy_ustawien(RejestrEkranow& rejestr);
void zarejestruj_trasy_ustawien(RejestrEkranow& rejestr, PokazEkranu<Tust> pokaz);
