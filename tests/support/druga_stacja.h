#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace fb {
class Connection;
}

// Another station on the same database: each call opens a connection of its own, so what
// it writes is committed and what it reads is what the other stations have committed.
namespace testy {

// Runs one statement over a connection in its own committed transaction; parameters are
// not checked (the statement is written whole).
void wykonaj(fb::Connection* polaczenie, const QString& sql);

// The same, each statement on a connection of its own station.
void wykonaj_jako_inna_stacja(const QString& baza, const QStringList& polecenia);
inline void wykonaj_jako_inna_stacja(const QString& baza, const QString& sql)
{
    wykonaj_jako_inna_stacja(baza, QStringList{sql});
}

// The first column of the first row; null when there is no row or the value is NULL.
QVariant wartosc_innej_stacji(const QString& baza, const QString& sql);

// Every row, its columns' texts joined by `separator`.
QStringList wiersze_innej_stacji(const QString& baza, const QString& sql, const QString& separator = QStringLiteral("/"));

} // namespace testy
