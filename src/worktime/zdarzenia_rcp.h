#pragma once

#include <QChar>
#include <QColor>
#include <QPixmap>
#include <QString>

// Work-time event codes (`KodZdarzeniaRCP`): one case-sensitive character of
// PRACOWNICY_CZAS_PR.IO. B entry to and b exit from the premises, I work start,
// O work end, i return, o temporary exit (written by other systems only),
// p private and s business exit.
namespace zdarzenia_rcp {

// Whether the code's first character ("N" for an empty code) is one that may be recorded.
bool kod_znany(const QString& kod);

// The event list's meaning and swatch (six hex digits, RGB); empty for unknown codes.
QString znaczenie(QChar kod);
QString kolor_listy(QChar kod);

// The recording strip's caption (lines separated by CR LF) and colour; invalid colour for unknown codes.
QString napis_paska(QChar kod);
QColor kolor_paska(QChar kod);

// The event's picture: a touch button in the strip's colour, pale or bright.
QPixmap obraz(QChar kod, bool blady, int bok = 106);
// The cancel, restart and confirm pictures.
QPixmap obraz_anuluj(int bok = 106);
QPixmap obraz_odnow(int bok = 64);
QPixmap obraz_potwierdz(int bok = 64);

} // namespace zdarzenia_rcp
