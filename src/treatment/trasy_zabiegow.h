#pragma once

#include "screens/ekrany.h"

class Tp_info;

// Registers the treatment room's routes: the employee treatment screen.
// `pokaz` shows the screen (modally when not given).
void zarejestruj_trasy_zabiegow(RejestrEkranow& rejestr);
void zarejestruj_trasy_zabiegow(RejestrEkranow& rejestr, PokazEkranu<Tp_info> pokaz);
