#pragma once

#include "data/sql_teksty.h"

#include <QList>
#include <QString>

// The statements of the canteen's service sale.
namespace sql_sprzedaz {

extern const QString IBKuracjusz;   // the patient with the room of the reference day
extern const QString IBUslugi;      // the services offered; "where 1=1" is replaced by the ID list
extern const QString WarunekUslug;  // the line of IBUslugi that the ID list replaces
extern const QString Usluga;        // one service with its kind and available quantity
extern const QString KoszykDodaj;   // the basket row, returning its ID
extern const QString PozPowSelect;  // the basket row's stock positions (IBPozPow)
extern const QString PozPowInsert;
extern const QString PozPowRefresh;
extern const QString PozPowId;      // the next position ID
extern const QString UslugaPozycje; // the service's positions that are switched on
extern const QString Towar;         // one stock item with its store's account

// IBUslugi with its condition already replaced (for the catalogue).
QString uslugi_z_lista(const QString& lista);


} // namespace sql_sprzedaz

namespace sql_teksty {
// Registers them with the statement catalogue.
void zarejestruj_sprzedaz();
} // namespace sql_teksty
