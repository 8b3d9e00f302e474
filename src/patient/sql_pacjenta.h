#pragma once

#include "data/sql_teksty.h"

// The statements of the patient information, pool ticket and gate choice screens.
namespace sql_teksty {

// Patient information screen.
extern const QString KInfoPlanDnia;
extern const QString KInfoKoszyk;
extern const QString KInfoHistoria;
extern const QString KInfoDowoz;
// Pool ticket and gate choice screens.
extern const QString IBBasen;

// Registers them with the statement catalogue.
void zarejestruj_pacjenta();

} // namespace sql_teksty
