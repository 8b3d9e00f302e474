#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates are formatted through this one routine, with the program's own
// pattern letters (d, m, y, h, n, s, z, quoted literals) and Polish names.
// The first "d MMMM" at the pattern's start or after a blank is written as a
// letter date ("10 grudnia"); every other month name stays nominative.
// An invalid date-time gives an empty text.
QString formatuj_date(const QString& format, const QDateTime& dt);
QString formatuj_date(const QString& format, const QDate& data);

// The same routine under the name the rest of the program knows.
void DateTimeToString_pl(QString& wynik, const QString& format, const QDateTime& dt);

// Polish names used by the formatter; 1 = Sunday for days, 1 = January for months.
QString nazwa_dnia(int dzien_tygodnia);
QString nazwa_miesiaca(int miesiac);
QString nazwa_miesiaca_dopelniacz(int miesiac);
