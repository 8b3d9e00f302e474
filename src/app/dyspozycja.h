#pragma once

#include <QChar>
#include <QColor>
#include <QString>
#include <functional>

class TValmorentaKiosk_lumera;

// Card dispatch of the main screen: what a card code read into the main form's
// hidden edit does, by the station's mode. One call is one request: it connects,
// recognises the card, opens the screen of its route (from the main form's registry),
// writes gate events, then commits, empties the edit, closes the database and
// re-arms the card readers.
void obsluz_karte(TValmorentaKiosk_lumera& forma, const QString& kod);

// The logo route: an employee's card in the confirmation dialog, then the station
// settings for an employee with right 1 or 218. Runs inside the main form's request
// (database connected, card reader silenced).
void trasa_logo_ustawien(TValmorentaKiosk_lumera& forma);

// Makes the main form's card hook run obsluz_karte.
void podlacz_dyspozycje(TValmorentaKiosk_lumera& forma);

// The event letter of a gate choice (-1 anulacja, 0 wejscie, 1 wyjscie) for a patient
// whose PS flag is `ps`; 'X' when the choice gives no event.
QChar litera_zdarzenia(const QString& ps, int wybrana_opcja);

// Receives every banner the dispatch shows, besides the main form (diagnostics, tests).
void ustaw_sluchacza_komunikatow(std::function<void(const QString& tekst, const QColor& kolor)> sluchacz);
