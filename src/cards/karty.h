#pragma once

#include "data/teksty_prywatne.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

namespace fb {
class Transaction;
}

// Card codes: decoding, typed-code hashes and the rights of the open employee.
// TDM1::RozpoznajKod and TDM1::ZnajdzRFID live in karty.cpp as well.

// The 13-character crypt(3) hash of a typed code (salt: last and first character of
// the upper-cased code); empty for codes shorter than 2 characters.
QString skrot_kodu(const QString& kod);

// The ID a card code stands for and the person kind ("$", "K", "O", "D", "R", "P");
// -1 and "N" for a text that is not a code. Queue and day-visitor codes are looked up
// in `transakcja`, or in a short read-only transaction of its own when it is null;
// without a database they give -1 and "N".
int dekoduj_kod(fb::Transaction* transakcja, const QString& kod, QChar& typ);

// True when the employee open in DM1->IBPracownik holds none of the rights, or nobody
// is open. Database errors (fb::Error) reach the caller.
bool brak_uprawnien(const QList<int>& prawa);

// Lookups of dekoduj_kod.
extern const QString SqlKolejkaKuracjusz;
extern const QString SqlSpaDochodzacyKod;

// Registers the card lookups with the statement catalogue.
void zarejestruj_sql_kart();
