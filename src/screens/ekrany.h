#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The screens that the main screen's card dispatch opens. Each call creates the
// screen, gives it its values, shows it modally and destroys it; the result is
// what the dispatch reads back. Later screens join by installing a factory that
// overrides the calls of the screens that exist.

// What the gate entry and exit choice (`Twejsc_info`) shows.
struct DaneWejscia {
    QImage zdjecie;
    QString nazwiskoimie;
    QString pobyt;
    QString pobyt_oddo;
    QColor pobyt_oddo_kolor; // red when the stay has ended
    QString nrpokoju;
    QString obiekt;
    bool uwaga1 = false;
    bool uwaga2 = false;
    QColor kolor; // the form's colour
};

// Modal result and chosen option (-1 anulacja, 0 wejscie, 1 wyjscie).
struct WynikWejscia {
    int wynik = 2;
    int wybrana_opcja = -1;
};

// Modal results as the screens return them.
inline constexpr int ekran_ok = 1;
inline constexpr int ekran_anuluj = 2;

class FabrykaEkranow {
public:
    virtual ~FabrykaEkranow();

    // Pool ticket screen `Tb_info`: ticket `id` (-1 when the code has no number).
    virtual int b_info(int id, int timeout);
    // Work-time clock `Tr_info` of the employee at the station's clock; 1 = event saved.
    virtual int r_info(int id_pracownika, int rcp_zegar);
    // Gate entry and exit choice `Twejsc_info`.
    virtual WynikWejscia wejsc_info(const DaneWejscia& dane);
    // Patient information `Tk_info` of the patient open in DM1->IBKuracjusz.
    virtual int k_info(int timeout);
    // Canteen mode `Ttryb_stolowka` for the employee open in DM1->IBPracownik.
    virtual int tryb_stolowka();
    // Employee treatment screen `Tp_info` for the employee open in DM1->IBPracownik.
    virtual int p_info(int timeout);
    // Station settings `Tust`.
    virtual int ust();
};

// The factory in use; the default one, whose screens close at once, when none is set.
FabrykaEkranow& fabryka_ekranow();
// Installs a factory (not owned; null restores the default); returns the previous one.
FabrykaEkranow* ustaw_fabryke_ekranow(FabrykaEkranow* fabryka);
