#pragma once

#include "screens/ekrany.h"

#include <QDateTime>
#include <functional>

class Tr_info;

// Registers the work-time clock's route: the clock screen `Tr_info` of employee `id` at the
// station's clock, with the correction window from the station's settings. `pokaz` shows the
// screen (modally when not given); `czas` replaces the server's time (empty: the server's).
void zarejestruj_trasy_rcp(RejestrEkranow& rejestr);
void zarejestruj_trasy_rcp(RejestrEkranow& rejestr, PokazEkranu<Tr_info> pokaz, std::function<QDateTime()> czas = {});
