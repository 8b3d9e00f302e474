#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace fb {
class Dataset;
}
namespace widgets {
class PictureContainer;
}

// HTML cells of the treatment lists, built from one record of a KIOSK_ZABIEGI query.
// Database texts are plain text and are escaped where they enter the markup.
namespace komorki_zabiegow {

// What the day list's cells depend on besides the record.
struct Kontekst {
    bool wysoki_kontrast = false;
    bool nwdu = false;         // hide birth date / age
    bool nwpz = false;         // hide treatment parameters
    bool nwnp = false;         // hide room number
    bool nie_wykonane = true;  // the not-performed list is shown
    QDate dzien;               // the shown day
    QDateTime teraz_lokalnie;  // station clock (overdue check)
    QDate dzis_serwera;        // age reference
};

// &, < and > of a plain text as entities.
QString html(const QString& tekst);
// "09" -> "9", "00" -> "0", "10" stays.
QString GodzinaBezZera(const QString& hh);

// Picture name of a person's photo: source letter, person kind and ID, so that a
// patient and a queue entry with the same ID never share a face.
QString klucz_zdjecia(const QString& zrodlo, const QString& typ_k, int kur_id);
// The notes / payment pictures (a person without a photo gets widgets::noPhotoPicture()).
QImage obrazek(const QString& nazwa); // "puste", "info", "platnosci"
// Adds the three fixed pictures.
void dodaj_obrazki(widgets::PictureContainer& kontener);

// Day list (IBlista).
QString godzina_pokoj(const fb::Dataset& ds, int rec, const Kontekst& k);
// Puts the record's photo into the container once; returns the cell.
QString zdjecie(const fb::Dataset& ds, int rec, widgets::PictureContainer& kontener);
QString opis(const fb::Dataset& ds, int rec, const Kontekst& k);
// Notes cell, shared by both queries.
QString uwagi(const fb::Dataset& ds, int rec);

// Patient query (IBQuery2): empty while the query holds no records.
QString godzina_pokoj_karty(const fb::Dataset& ds, int rec);
QString opis_karty(const fb::Dataset& ds, int rec, const QDate& dzis_serwera);

// Details panel of the notes window: stay, age, icons, room, treatment and status lines.
QString dane_okna_info(const fb::Dataset& ds, int rec, const Kontekst& k);

} // namespace komorki_zabiegow
