#pragma once

#include "screens/ekrany.h"

class Tk_info;

// Registers the patients' self-service routes: patient information, pool ticket and
// the gate choice.
// `pokaz` shows the patient information screen (modally when not given).
void zarejestruj_trasy_pacjenta(RejestrEkranow& rejestr);
void zarejestruj_trasy_pacjenta(RejestrEkranow& rejestr, PokazEkranu<Tk_info> pokaz);
