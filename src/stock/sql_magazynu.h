#pragma once

#include "data/sql_teksty.h"

// The statements of the cross-station locks and the stock issue.
namespace sql_teksty {

extern const QString UnikatDodaj;
extern const QString UnikatKto;
extern const QString UnikatyCzysc;
extern const QString RwMagazyny;
extern const QString RwNaglowekDane;
extern const QString RwNumer;
extern const QString RwNaglowekDodaj;
extern const QString RwPozycjeDodaj;
extern const QString RwPozycje;
extern const QString BufRw;
extern const QString MagazynModyfikacja;
extern const QString LimitKoszyka;
extern const QString MagazynyTowarowPocz; // completed by the IDs and ")"

// Registers them with the statement catalogue.
void zarejestruj_magazyn();

} // namespace sql_teksty
