#pragma once

#include "data/sql_teksty.h"

// The card dispatch's statements.
namespace sql_teksty {

extern const QString ZegarRcpIstnieje;
extern const QString OperatorPracownik;
extern const QString KuracjuszeIoDodaj;

// Registers them with the statement catalogue.
void zarejestruj_dyspozycje();

} // namespace sql_teksty
