#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include "fb/decimal.h"

class TUnikat;
namespace fb {
class Transaction;
} // namespace fb

// Issues and books the stock-out documents (RW) of a performed commercial treatment, one per
// warehouse, in the caller's transaction; blad is empty on success, else the user's message,
// and then the caller rolls its transaction back. id_oper plays no part.
// The warehouse locks are taken on blokady when given, so that the caller can keep them until
// its transaction is committed; otherwise on a lock object of its own, released on return.
void wystaw_rw(fb::Transaction* transakcja, int id_zab, const QString& kto, int id_oper, QString& blad,
               TUnikat* blokady = nullptr);

// Warehouse lock "MAG_SPIS" (no waiting) plus the savepoint "MAG_MOD" in transakcja.
bool zablokuj_magazyn(fb::Transaction* transakcja, int magazyn, TUnikat& unikat);
bool zablokuj_magazyny(fb::Transaction* transakcja, const QList<int>& magazyny, TUnikat& unikat);
// Back to "MAG_MOD", then the locks go. An error of the rollback reaches the caller.
void odblokuj_magazyn(fb::Transaction* transakcja, TUnikat& unikat); // throws fb::Error
// Books one line: 'R' an RW_POZ line, 'L' a basket position. False on any error.
bool modyfikuj_magazyn(fb::Transaction* transakcja, QChar typ_dok, int id_dok_poz, int id_identf);
// What the patient's basket may still take (4 decimals): 0 when none or on error, -1 when blocked.
fb::Decimal limit_koszyka(fb::Transaction* transakcja, int id_kuracjusza);
// The distinct warehouses of the stock items, in the order read; errors keep what was read.
QList<int> magazyny_towarow(fb::Transaction* transakcja, const QList<int>& towary);
