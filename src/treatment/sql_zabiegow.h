#pragma once

#include "data/sql_teksty.h"

// The statements of the employee treatment screen and the treatment confirmation.
namespace sql_teksty {

// Employee treatment screen.
extern const QString ZabiegiLista;    // the day's list (IBlista)
extern const QString ZabiegiLiczniki; // performed / not performed counts (ibsumile)
extern const QString ZabiegiKarty;    // today's not-performed treatments of a card's person (IBQuery2)
// Treatment confirmation.
extern const QString ZabiegiOperatorPotw;    // the per-procedure operator list check
extern const QString ZabiegiKolejkaPrzyjmij; // admission of a queue person
extern const QString ZabiegiPotwierdz;       // status change of one treatment
extern const QString ZabiegiKorektaGodziny;  // planned hour moved to the moment of confirmation
extern const QString ZabiegiStanZ;           // a therapeutic treatment's status, row locked
extern const QString ZabiegiStanK;           // a commercial treatment's status, row locked

// Registers them with the statement catalogue.
void zarejestruj_zabiegi();

} // namespace sql_teksty
