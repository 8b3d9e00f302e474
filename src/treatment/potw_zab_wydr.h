#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QSoundEffect;

// One print job of a printout: what to print, where and how.
struct TWydruk {
    void* handle_db = nullptr;
    WId handle_aplication = 0;
    int id_tabeli = 0;        // the row to print
    QString drukarka;         // printer name
    int kopi = 1;             // copies
    bool podglad = false;     // preview instead of printing
    QString podpis_wydruku;   // footer line
    QByteArray kolory;
    QString tlo;
    QString pytanie;          // for a treatment: its source letter ("K" commercial)
    QString tytul;
    bool duplex = false;
    double dt1 = 0, dt2 = 0;
    int obiekt = 0;           // here the operator who confirmed
    bool exp = false;
    QString exp_gdzie;
};

// A treatment confirmation: the A5 page with the resort's logo.
class Tpotw_zab_wydr : public QObject {
    Q_OBJECT
public:
    explicit Tpotw_zab_wydr(QObject* parent = nullptr) : QObject(parent) {}
    // Loads the row, then prints it (or previews it). A failing query raises fb::Error;
    // failures of printing are logged and go no further.
    void drukuj(TWydruk td);

protected:
    virtual bool bonownik() const { return false; }
};

// The same confirmation as a column about 70 mm wide for a receipt printer, without a logo.
class Tpotw_zab_wydr_bon : public Tpotw_zab_wydr {
    Q_OBJECT
public:
    using Tpotw_zab_wydr::Tpotw_zab_wydr;

protected:
    bool bonownik() const override { return true; }
};

namespace potw_wydruk {

// The statements of the printouts, page form and voucher form.
extern const QString ZabiegLeczniczy;
extern const QString ZabiegKomercyjny;
extern const QString ZabiegLeczniczyBon;
extern const QString ZabiegKomercyjnyBon;
extern const QString Logo;
QList<const QString*> katalog();

// The footer line of every confirmation.
extern const QString podpis;
// The station's confirmation printer (the main form's setting).
QString drukarka_potwierdzen_stacji();
// The player of the after-print sound; lives as long as the program, so a sound outlives its form.
QSoundEffect* dzwiek();

} // namespace potw_wydruk

// Prints one treatment confirmation on the station's confirmation printer: the voucher when
// `ktory_wydruk` is 1, else the page. Errors of the queries reach the caller.
void DrukujPotwierdzenieZabiegu(int ktory_wydruk, const QString& ZRODLO, int ID, int id_oper);
