#pragma once

#include <QChar>
#include <QString>
#include <QTime>

// Key under which the station keeps its settings, relative to "Software\LUMERA\".
inline const QString klucz_lumera = QStringLiteral("Software\\LUMERA\\");
inline const QString klucz_stacji = QStringLiteral("Software\\LUMERA\\lumera.kiosk");

// The station's mode of work, stored as one letter.
enum class TrybStacji {
    zabiegi,    // "Z" treatment room
    stolowka,   // "S" canteen
    basen,      // "B" pool
    brama,      // "W" gate
    czas_pracy, // "R" work-time clock
    nieznany,   // any other letter ("N" for an empty text): employees with right 218 get the settings
};

// The mode of a stored letter; a letter of no mode gives TrybStacji::nieznany.
TrybStacji tryb_z_litery(QChar litera);
// The letter of a mode ('N' for TrybStacji::nieznany).
QChar litera_trybu(TrybStacji tryb);

// The canteen's own settings in the station's key.
struct UstawieniaStolowki {
    int Stolowka = -1;  // the station's first canteen (object ID)
    int Stolowka2 = -1; // its second canteen
    int Wejscie = 0;    // entry number written with each meal
    // True allows confirming a meal for a patient of another canteen (despite its name).
    bool BlokowaniePotwierdzaniaInnejStolowki = false;

    // The canteen a confirmed meal is written with: the second canteen for its own
    // patients, else the first one when configured, else the second (never an unset -1
    // while one canteen is configured).
    int stolowka_wpisu(int stolowka_kuracjusza) const;
};

// The station's settings as the main form reads them at start-up from the settings store
// (key "Software\LUMERA\lumera.kiosk"). The main form owns the value; the route that
// opens a screen hands it over, and the settings dialog hands the saved values back through
// its route, so screens opened later (and a screen that keeps a pointer to the value and
// re-reads it) see the change.
struct UstawieniaStacji {
    TrybStacji tryb = TrybStacji::nieznany;
    QChar brama; // the gate's character
    int kuracjusz_timeout = 0; // seconds: patient and pool screens
    int pracownik_timeout = 0; // seconds: the employee treatment screen
    int rcp_zegar = 0;         // the station's work-time clock, -1 = none
    int rcp_minut = 0;
    int czas_przed = 0; // minutes a treatment may be confirmed before its planned time
    int czas_po = 0;    // ... and after it
    bool mpz = false;   // minimise the main form after the treatment screen; hide button shown
    bool klw = false;   // on-screen keyboard button shown
    bool wylacz = false; // the close button shown to switch the computer off
    bool sprawdzaj_czas = false;
    bool przyciski_statusu = false; // status buttons of the treatment screen enabled
    QString drukarka_potwierdzen;
    // The serial card reader; an empty port means cards come only from the wedge reader.
    QString port_czytnika;
    int predkosc_czytnika = 9600;
    UstawieniaStolowki stolowka;

    // Whether the present local time of day lies in the allowed window around the
    // planned time g (czas_przed minutes before, czas_po after); always with the check off.
    bool SprawdzCzas(const QTime& g) const;
};

// The settings a screen sees when it was handed none: the value's own defaults.
const UstawieniaStacji& ustawienia_albo_domyslne(const UstawieniaStacji* ustawienia);
