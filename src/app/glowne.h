#pragma once

#include <QChar>
#include <QColor>
#include <QTime>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "common/wspolne.h"
#include "screens/ekran_karty.h"
#include "screens/ekrany.h"
#include "screens/ustawienia_stacji.h"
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
    // The station's settings, read by FormCreate; the routes hand them to the screens.
    UstawieniaStacji ustawienia;

    // The gate operator's log-in.
    OperatorBramy wejscia;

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
    // The values the settings dialog saved; the gate and the work-time clock keep theirs
    // until the next start.
    void ZmienUstawienia(const UstawieniaStacji& nowe);
    void ustaw_id_stacji(platform::SettingsStore& magazyn);
    void wczytaj_drukarke(platform::SettingsStore& magazyn);

    void PolaczZBaza();

    // Komunikat(text, colour) is TEkranKarty's: white text on the colour for 3 s.

    // What a card code does (Enter in Edit1 or the on-screen keyboard); obsluz_karte by default.
    std::function<void(const QString& kod)> obsluga_karty;
    // The screens by route. The main form registers the logo route (employee-card
    // confirmation, rights, settings), run inside an open request with the database
    // connected, AktywnyEdit null and restored afterwards; start-up adds the subsystems'.
    // The version label's double-click opens the remote-support route.
    RejestrEkranow ekrany;

    // Text typed on the on-screen keyboard (masked); empty when cancelled.
    std::function<QString()> klawiatura_kodu;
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
