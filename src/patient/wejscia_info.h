#pragma once

#include "screens/ekran_karty.h"
#include "screens/ekrany.h"
#include "screens/ustawienia_stacji.h"

#include <QString>
#include <functional>

class QLabel;

namespace widgets {
class ClickLabel;
}

// Gate entry and exit choice: the gate operator records what the patient does.
// Every choice needs a gate operator; the window has no time-out and stays until
// a choice succeeds (modal result 1, also for cancel).
class Twejsc_info : public TEkranKarty {
    Q_OBJECT
public:
    // operator_bramy: the gate operator's log-in that the choices check and change (none: every
    // choice asks for a confirmation); ustawienia: the station's settings (null: the defaults).
    explicit Twejsc_info(QWidget* parent = nullptr, OperatorBramy* operator_bramy = nullptr,
                         const UstawieniaStacji* ustawienia = nullptr);

    int wybrana_opcja = -2; // -2 none, -1 cancel, 0 entry, 1 exit

    QWidget* PanelKuracjusz;
    QLabel* zdjecie;
    QLabel* nazwiskoimie;
    QLabel* pobyt;
    QLabel* pobyt_oddo;
    QLabel* nrpokoju;
    QLabel* obiekt;
    QWidget* PanelPotw;
    QLabel* uwaga1;
    QLabel* uwaga2;
    widgets::ClickLabel* wyjscie;
    widgets::ClickLabel* wejscie;
    widgets::ClickLabel* anulacja;

    // Fills the window as the opener does.
    void ustaw(const DaneWejscia& dane);

    // The employee card confirmation; result 1 = confirmed (DM1->IBPracownik open).
    // Shows Tpodaj_haslo unless replaced (tests).
    std::function<int()> potwierdzenie;
    // Shows a refused confirmation on the main screen (empty: not shown).
    std::function<void(const QString& tekst, const QColor& kolor)> komunikat_glowny;

    bool AutoryzujPracownika(bool wymus);
    void wejscieClick(bool wymus = false);
    void wyjscieClick(bool wymus = false);
    void anulacjaClick(bool wymus = false);

protected:
    void kartaWczytana(const QString& kod) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void wybierz(int opcja, bool wymus);
    OperatorBramy* m_operator;
    UstawieniaStacji m_ustawienia;
};
