#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <map>

// The screens that the main screen's card dispatch opens, found by route. Each
// subsystem registers the screens of its routes with the main form's registry at
// start-up; a route nobody registered answers "closed" at once. An opened screen is
// created, given its values, shown modally and destroyed; its result is what the
// dispatch reads back.

enum class Trasa {
    informacja_kuracjusza, // patient information `Tk_info` of the patient open in DM1->IBKuracjusz
    bilet_basenu,          // pool ticket `Tb_info`: ticket `id` (-1 when the code has no number)
    wybor_bramy,           // gate entry and exit choice `Twejsc_info`
    zabiegi_pracownika,    // employee treatment screen `Tp_info` for the employee in DM1->IBPracownik
    czas_pracy,            // work-time clock `Tr_info` of employee `id` at clock `zegar_rcp`; 1 = event saved
    tryb_stolowki,         // canteen mode `Ttryb_stolowka` for the employee in DM1->IBPracownik
    ustawienia,            // station settings `Tust`
    logo,                  // the main screen's logo: employee-card confirmation, then the settings
    serwis_zdalny,         // remote support (the version label)
};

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

// The gate operator's log-in, kept by the main form and changed by the gate choice.
struct OperatorBramy {
    int id_pracownika = -1; // -1 = nobody logged in
    QString nazwisko_pracownika;
    QDateTime logowanie_pracownika; // invalid = no log-in
};

// Modal results as the screens return them.
inline constexpr int ekran_ok = 1;
inline constexpr int ekran_anuluj = 2;

class RejestrEkranow;
struct UstawieniaStacji;

// What the dispatch hands the screen of a route.
struct ZadanieEkranu {
    int id = -1;        // pool ticket; employee at the work-time clock
    int zegar_rcp = -1; // the station's work-time clock
    int timeout = 0;    // seconds of inactivity before the screen closes
    DaneWejscia wejscie;
    // The station's settings (the main form's value; null: the defaults).
    const UstawieniaStacji* ustawienia = nullptr;
    // Takes the values the settings dialog saved into the station's value (may be empty);
    // the gate, the work-time clock and its window keep theirs until the next start.
    std::function<void(const UstawieniaStacji&)> zmien_ustawienia;
    // The gate operator's log-in (may be null).
    OperatorBramy* operator_bramy = nullptr;
    // Shows a banner on the main screen (may be empty).
    std::function<void(const QString& tekst, const QColor& kolor)> komunikat;
    // The registry the screen was found in, for the routes it opens itself (may be null).
    const RejestrEkranow* ekrany = nullptr;
};

// Modal result and, for the gate choice, the chosen option (-1 anulacja, 0 wejscie, 1 wyjscie).
struct WynikEkranu {
    int wynik = ekran_anuluj;
    int wybrana_opcja = -1;
};

class RejestrEkranow {
public:
    using Ekran = std::function<WynikEkranu(const ZadanieEkranu&)>;

    // Registers the screen of a route, replacing the one registered before.
    void zarejestruj(Trasa trasa, Ekran ekran);
    bool zarejestrowana(Trasa trasa) const;
    // Opens the screen of the route; an unregistered route answers closed (ekran_anuluj).
    WynikEkranu otworz(Trasa trasa, const ZadanieEkranu& zadanie = {}) const;

private:
    std::map<Trasa, Ekran> m_ekrany;
};

// Shows a prepared screen modally; a subsystem's routes take another one from tests
// that look at the screen while it is shown.
template <typename E>
using PokazEkranu = std::function<int(E&)>;

template <typename E>
int pokaz_modalnie(E& ekran)
{
    ekran.showMaximized();
    return ekran.exec();
}
