#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the work-time calendar shows: its items and the painting of its day cells.
namespace kalendarz_rcp {

// Month names in the nominative, as the calendar's caption shows them.
QStringList nazwy_miesiecy();

// The month's company days off as "|" + each day number + "|" ("|1|11|"); "|" for none.
QString swieta_z_dni(const QList<QDate>& dni);

// The first and the last moment of a date's month (00:00 of the 1st, 23:59:59.999 of the last day).
QDateTime poczatek_miesiaca(const QDate& d);
QDateTime koniec_miesiaca(const QDate& d);

// One calendar item made from a row of the calendar query; none for an unknown kind.
struct Pozycja {
    QChar rodzaj;
    QDateTime od;
    QDateTime do_;
    QString tekst;
    QColor kolor; // invalid: the calendar's default item colour
    int tag = 0;
};
std::optional<Pozycja> pozycja(const QString& rodzaj, const QDateTime& od, const QDateTime& do_, int id,
                               const QString& skrot);

// How one day cell is painted: a fill over the whole cell and a triangle in its lower left half.
struct Malowanie {
    QColor wypelnienie; // invalid: none
    QColor trojkat;     // invalid: none
};
// dzien: the cell's day; miesiac: any day of the month shown; swieta: that month's days off;
// zastapiony: for a day off in lieu starting on this day, the day it stands for.
Malowanie malowanie_dnia(const QDate& dzien, const QDate& miesiac, const QString& swieta,
                         const std::optional<QDate>& zastapiony);

// The colours (platform $BBGGRR values).
QColor kolor_soboty();   // $CBFF97 light green
QColor kolor_swieta();   // $1717FF red
QColor kolor_weekendu(); // $D7D7FF light red

} // namespace kalendarz_rcp
