#pragma once

#include <QChar>
#include <QColor>
#include <QTime>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "screens/ekran_karty.h"
#include "widgets/clicklabel.h"
#include <functional>

class PokazObrazow;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QTimer;

namespace platform {
class SettingsStore;
}

// The program's version as shown on the screens and sent to the update service.
inline const QString wersja_programu = QStringLiteral("2.0.6");

// Key under which the station keeps its settings, relative to "Software\LUMERA\".
inline const QString klucz_lumera = QStringLiteral("Software\\LUMERA\\");
inline const QString klucz_stacji = QStringLiteral("Software\\LUMERA\\lumera.kiosk");

// One-time move of the older folder layout under the application-data folder:
// "lumera_pl/ValmorentaKiosk" to "lumera_pl/lumera.kiosk", its "Konfig" to "reklama".
// Returns the failure text, empty when nothing failed.
QString migruj_folder_konfiguracji(const QString& dane_aplikacji);
// One-time move of the older "Software\LUMERA\Valmorenta" key layout.
// Returns the failure text, empty when nothing failed.
QString migruj_rejestr(platform::SettingsStore& magazyn);

// The main form: the screen shown whenever no other screen is open.
class TValmorentaKiosk_lumera : public TEkranKarty {
    Q_OBJECT
public:
    explicit TValmorentaKiosk_lumera(QWidget* parent = nullptr);
    ~TValmorentaKiosk_lumera() override;

    QString sc; // the program's folder with a trailing separator
    QChar tryb;
    QChar brama;
    int kuracjusz_timeout = 0;
    int pracownik_timeout = 0;
    int rcp_zegar = 0;
    int rcp_minut = 0;
    int czas_przed = 0;
    int czas_po = 0;
    bool mpz = false;
    bool klw = false;
    bool sprawdzaj_czas = false;
    bool przyciski_statusu = false;
    QString drukarka_potwierdzen;
    // The serial card reader; an empty port means cards come only from the wedge reader.
    QString port_czytnika;
    int predkosc_czytnika = 9600;

    // Gate operator: -1 = nobody logged in; an invalid time = no log-in.
    int wejscia_id_pracownika = -1;
    QString wejscia_nazwisko_pracownika;
    QDateTime wejscia_logowanie_pracownika;

    // Edit1, Tresc, Czas, Komunikat_t and Zegarek come from TEkranKarty.
    QWidget* PanelGora;
    widgets::ClickLabel* Zamknij; // close (Image3Click)
    widgets::ClickLabel* Ukryj;   // minimise (Image2Click)
    widgets::ClickLabel* Klaw;    // on-screen keyboard (Image4Click)
    QLabel* Obrazek;              // background picture
    QWidget* PanelDol;
    widgets::ClickLabel* wersja;
    widgets::ClickLabel* Image1;  // logo
    QTimer* Aktualizacja;         // update check, 60 s
    PokazObrazow* pokaz_obrazow = nullptr; // the background picture show in Obrazek

    // Source of the adapter address for the station identifier (tests replace it).
    std::function<QString()> adres_karty;
    // Joins the picture configuration once it is loadable ("folder", "nazwaKonfig" of konfig.cfg).
    std::function<void(const QString& folder, const QString& nazwaKonfig)> wczytaj_konfig_obrazow;
    // Joins the serial reader: called with the port and speed when a port is set.
    std::function<void(const QString& port, int predkosc)> otworz_czytnik;

    // Prepares the station; a failing step is logged and the rest still run.
    void FormCreate(platform::SettingsStore& magazyn);
    void FormCreate();

    void wczytaj_ustawienia(platform::SettingsStore& magazyn);
    void wczytaj_czytnik(platform::SettingsStore& magazyn);
    void ustaw_id_stacji(platform::SettingsStore& magazyn);
    void wczytaj_drukarke(platform::SettingsStore& magazyn);

    void PolaczZBaza();

    // Komunikat(text, colour) is TEkranKarty's: white text on the colour for 3 s.

    // Whether the present local time of day lies in the allowed window around the
    // planned time g (czas_przed minutes before, czas_po after); always with the check off.
    bool SprawdzCzas(const QTime& g) const;

    // What a card code does (Enter in Edit1 or the on-screen keyboard); obsluz_karte by default.
    std::function<void(const QString& kod)> obsluga_karty;
    // The logo route (employee-card confirmation, rights, settings); run inside an open
    // request with the database connected, AktywnyEdit null and restored afterwards.
    std::function<void()> trasa_logo;
    // Text typed on the on-screen keyboard (masked); empty when cancelled.
    std::function<QString()> klawiatura_kodu;
    // Remote support start (version label double-click).
    std::function<void()> serwis_zdalny;
    // Update service: whether an update of this version waits, and starting it.
    std::function<bool(const QString& wersja)> sprawdz_aktualizacje;
    std::function<bool()> uruchom_aktualizacje;

    void ZegarekTimer() override;
    void CzasClick();          // at a gate: logs the gate operator out
    void AktualizacjaTimer();
    void Image1DblClick();     // logo
    void Image4Click();        // keyboard button
    void wersjaDblClick();
    void wyloguj_operatora();

    void Image2Click(); // hide
    void Image3Click(); // close, optionally powering off

    QString folder_konfiguracji() const { return scKonfig; }
    QString folderKonfig() const { return m_folderKonfig; }
    QString nazwaKonfig() const { return m_nazwaKonfig; }

    bool restart_aktualizacji() const { return update_restart; }
    void ustaw_restart_aktualizacji(bool wartosc) { update_restart = wartosc; }

protected:
    void kartaWczytana(const QString& kod) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void przygotuj_folder_konfiguracji();
    bool wylacz_komputer() const;

    QString scKonfig;
    QString m_folderKonfig;
    QString m_nazwaKonfig;
    bool update_restart = false;
    platform::SettingsStore* m_magazyn = nullptr;
};

extern TValmorentaKiosk_lumera* ValmorentaKiosk_lumera;
