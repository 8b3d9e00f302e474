#pragma once

#include "data/sql_teksty.h"

#include <QList>
#include <QString>

// The statements of the work-time clock, its messages and its calendar.
namespace sql_rcp {

extern const QString Pracownik;       // name, position and today's shift of one employee
extern const QString IBZdarzenia;     // the last seven events, newest first
extern const QString Imieniny;        // name days of a month and day (texts)
extern const QString Wiadomosc;       // the oldest unread message due today or earlier
extern const QString WiadomoscOdczytana;
extern const QString UsunOstatnie;    // the latest event inside the correction window
extern const QString Dodaj;           // a new event at the server's time
extern const QString DniWolne;        // company days off between two dates
extern const QString IBCzasPracy;     // sick leave, leave, schedule and days off in lieu of a month

// Every text above, for the test that prepares them against the resort database.
QList<sql_teksty::Pozycja> katalog();

} // namespace sql_rcp
