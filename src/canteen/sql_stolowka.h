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

// The patient K with the room P of the reference day (today, clamped to the stay), its
// building O, the stay type T, today's diet D (KP) and the table JS in the canteen S:
// the "from" part of the meal check and of the service sale's patient.
QString zrodla_kuracjusza();


} // namespace sql_stolowka

namespace sql_teksty {
// Registers them with the statement catalogue.
void zarejestruj_stolowke();
} // namespace sql_teksty
