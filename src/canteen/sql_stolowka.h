#pragma once

#include "data/sql_teksty.h"

#include <QList>
#include <QString>

// The statements of canteen mode, the meal check and the room confirmation.
namespace sql_stolowka {

extern const QString LiczbaPosilkow;   // planned, issued and remaining portions per diet
extern const QString DodajWejscie;     // one patient's meal at the database's time
extern const QString PokojIstnieje;    // 'T' when a room of that number exists
extern const QString Kuracjusz;        // the meal check of one patient
extern const QString Osoby;            // the occupants of a room with their portions
extern const QString DodajWejsciePokoj; // one occupant's meal dated today at midnight


} // namespace sql_stolowka

namespace sql_teksty {
// Registers them with the statement catalogue.
void zarejestruj_stolowke();
} // namespace sql_teksty
