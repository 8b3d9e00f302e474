#pragma once

#include "common/formatdaty.h"
#include "common/szyfry.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

namespace platform {
class SettingsStore;
}

// The program's version as shown on the screens and sent to the update service.
inline const QString wersja_programu = QStringLiteral("2.0.6");

// Hidden tags: "[@NAME:value]" inside an HTML comment at the end of an item.
// The value of the first tag opened by `znacznik` (e.g. "[@ID:"), empty when
// the tag is missing or not closed.
QString wartosc_znacznika(const QString& tekst, const QString& znacznik);
// Index of the first item whose tag has exactly that value, -1 when none.
int indeks_znacznika(const QStringList& lista, const QString& znacznik, const QString& wartosc);

// Printers. `drukarki` stands in for the system's printer list when given.
int indeks_drukarki(const QString& nazwa, const QStringList* drukarki = nullptr);
// Fills the combo with the printers and selects the one saved for the role
// under `klucz` (subkey "Drukarka\<rola>", value NazwaDrukarki); the first
// printer when the saved one is gone.
void wczytaj_drukarki(QComboBox* lista, const QString& rola, const QString& klucz,
                      const QStringList* drukarki = nullptr,
                      const platform::SettingsStore* magazyn = nullptr);
// Saves the combo's text as the role's printer; false when the store refused.
bool zapisz_drukarke(QComboBox* lista, const QString& rola, const QString& klucz,
                     platform::SettingsStore* magazyn = nullptr);
// The integer kept as the selected item's data, or `domyslny`.
int obiekt_wybranego(QComboBox* lista, int domyslny);

// The character at 1-based `pozycja`, or `domyslny` past the text's end.
QChar znak_lub(const QString& tekst, int pozycja, QChar domyslny);
// Polish noun form for a count: ("rok", "lata", "lat").
QString odmiana(int n, const QString& jeden, const QString& dwa_cztery, const QString& piec);
// "1 rok 2 miesiące 3 dni"; empty when `od_dnia` is not before `do_dnia`.
QString okres_slownie(const QDate& od_dnia, const QDate& do_dnia);
// The period up to today (or `dzis` when given) followed by ".".
QString okres_do_dzis_slownie(const QDate& data, const QDate& dzis = {});
// Whole years; -1 outside 0..109 or for invalid dates.
int wiek(const QDate& data_urodzenia, const QDate& na_dzien);
// "23 lata"; empty when `wiek` gives -1.
QString wiek_slownie(const QDate& data_urodzenia, const QDate& na_dzien);
// 'M', 'K' or 'N' when the number is not 11 characters with a digit 10th.
QChar plec_z_pesel(const QString& pesel);
// Joins with the separator only when both texts are non-empty.
QString polacz_teksty(const QString& pierwszy, const QString& separator, const QString& drugi);

// SQL condition that `pole` is one of the values: lists of at most 251 values
// joined by " or "; with `z_wzorcami`, values holding "%" become LIKE
// conditions; "1=0" when nothing is left.
void warunek_in(const QString& pole, const QStringList& wartosci, QString& wynik,
                bool z_wzorcami, bool w_apostrofach);
QString warunek_in(const QString& pole, const QList<int>& wartosci);

// The first physical adapter's hardware address ("00-1A-2B-3C-4D-5E"), empty
// when none could be read.
QString adres_mac();
// Asks the system not to sleep while the program runs; failures are ignored.
void nie_usypiaj();
