#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "screens/ekran_karty.h"
#include "screens/ekrany.h"
#include "screens/ustawienia_stacji.h"
#include "widgets/picturecontainer.h"

class QLabel;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class QWidget;
class TDBAdvStringGrid;
class TTimeOut;

namespace fb {
class Dataset;
class Transaction;
}

namespace widgets {
class ClickLabel;
}

namespace komorki_zabiegow {
struct Kontekst;
}

enum class Twyk { wykonane, nie_wykonane };

// The employee's working screen of a treatment room: the day's treatments of the
// station's treatment group, performed or not, with counters and status buttons.
// Confirmation, printouts, call-up, notes window, day picker and statistics join
// through the hooks below.
class Tp_info : public TEkranKarty {
    Q_OBJECT
public:
    // ustawienia: the station's settings, kept by the caller for the screen's life and read
    // again after the settings dialog; null: the defaults.
    explicit Tp_info(QWidget* parent = nullptr, const UstawieniaStacji* ustawienia = nullptr);
    void setVisible(bool visible) override;
    ~Tp_info() override;

    QWidget* PanelGora;
    QWidget* PanelDol;
    widgets::ClickLabel* Image2;  // close
    QWidget* Klaw;                // on-screen keyboard button panel
    widgets::ClickLabel* Image11;
    QLabel* wersja;
    widgets::ClickLabel* Image1;  // logo: station settings
    QTabWidget* pc1;
    QWidget* zabiegi;
    QWidget* udw;
    widgets::ClickLabel* Image3a; // previous page
    widgets::ClickLabel* Image4a; // next page
    widgets::ClickLabel* dzien;   // the shown day; dzien_tag is its day number
    QWidget* PanelSrodek;
    QLabel* DBText1;
    TDBAdvStringGrid* lista;
    widgets::ClickLabel *p11, *p12, *p21, *p22;
    widgets::ClickLabel* kolory;
    widgets::ClickLabel* drukuj;
    widgets::ClickLabel* Image4;  // confirm
    widgets::ClickLabel* Image3;  // mark not performed
    widgets::ClickLabel *Image7, *Image9, *Image13, *Image8, *Image10, *Image12;
    QTableWidget* tabs;
    QLabel* rzmkoszlabel;
    TTimeOut* TimeOut1;

    std::unique_ptr<fb::Transaction> IBTransaction1;
    fb::Dataset* IBlista;
    fb::Dataset* ibsumile;
    fb::Dataset* IBQuery2;
    widgets::PictureContainer kontener;
    // Where the logo finds the settings dialog and the version label remote support (none:
    // they open nothing); the dialog's saved values go to `zmien_ustawienia`.
    const RejestrEkranow* ekrany = nullptr;
    std::function<void(const UstawieniaStacji&)> zmien_ustawienia;
    const UstawieniaStacji& ustawienia_stacji() const { return ustawienia_albo_domyslne(m_ustawienia); }

    // Settings (read on creation and after the settings dialog).
    Twyk wyk = Twyk::nie_wykonane;
    QString grupa;
    bool nwdu = false, nwpz = false, nwnp = false, kzgz = false;
    bool czy_drukowac_potw = false;
    bool wysoki_kontrast = false;
    int ktory_wydruk_potw = 0;
    int urz_zew_id = -1;

    // The shown day.
    QDate dzien_tag;

    void FormShow();
    void FormClose();
    void WczytajUstawienia();
    void UstawKolory();
    void PokazDzien();
    void OdswiezListe();
    void PokazLiczniki();
    void PokazKomunikat(const QString& tekst);
    void PokazPrzyciskiStatusu();
    void p11Click();
    void p21Click();
    void pc1Change();
    void Image3aClick();
    void Image4aClick();
    void koloryClick();
    void Image1DblClick();
    void listaClickCell(int row, int col);
    // Another day (the day picker's result): shown and listed when it differs.
    void zmien_dzien(const QDate& dzien);
    // Opens IBQuery2 for the card code in Edit1 (its parameters first).
    void IBQuery2Otworz();
    // Notes window of the current row (empty zrodlo or id <= 0) or of that row.
    void pokaz_okno_info(const QString& zrodlo, int id);
    // Closing also runs FormClose once.
    void done(int r) override;

    // Parameters GRUPA, ZAB, SPA (and DT1, WYKONANO where the query has them).
    void ustaw_parametry(fb::Dataset* ds) const;
    // GRUPA as sent: the setting as a number, -1 when it is not one.
    int grupa_nr() const;
    static QString tytul_kolumny(const QString& nazwa, bool kontrast);

    // Hooks that the rest of the treatment room fills (null: nothing happens).
    std::function<void(const QString& kod)> OnKarta;        // card confirmation
    std::function<void()> OnWykonaj, OnNieWykonaj, OnDrukuj; // status buttons, printout
    std::function<void()> OnWyborDnia;                       // day picker
    std::function<void()> OnStatystyka;                      // statistics page
    std::function<void(int id)> OnPrzywolaj;                 // call-up of the current row
    std::function<void(fb::Dataset& ds)> OnOknoInfo;         // notes window on the located record

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    bool zatrzymuje_klawisze_listy() const override { return true; }
    QWidget* lista_kart() const override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // The constructor's build steps, in this order.
    void zbuduj_gorny_pasek(QVBoxLayout* glowny);
    void zbuduj_zakladki(QVBoxLayout* glowny);
    void zbuduj_strone_zabiegow();
    void zbuduj_strone_statystyki();
    void zbuduj_dolny_pasek(QVBoxLayout* glowny);
    void przygotuj_zapytania(); // the screen's transaction, queries and calculated fields
    void przygotuj_liste();     // the list grid over the day's treatments
    void polacz_przyciski();

    komorki_zabiegow::Kontekst kontekst() const;
    void ustaw_przelacznik(bool wykonane);

    std::unique_ptr<fb::Dataset> m_lista, m_sumile, m_query2;
    const UstawieniaStacji* m_ustawienia = nullptr;
    bool m_pokazany = false;
    bool m_zamkniety = false;
};

// The screen shown at the moment (other treatment-room forms use its Edit1, IBQuery2
// and kontener), null when none.
extern Tp_info* p_info;

// Settings values of the screen, read from the station's key.
inline const QString kZabiegiWysokiKontrast = QStringLiteral("ZabiegiWysokiKontrast");
