#pragma once

#include "screens/ekran_karty.h"
#include "screens/ustawienia_stacji.h"

#include <QString>
#include <functional>

class QLabel;

namespace widgets {
class ClickLabel;
}

// Confirmation of an operation by an employee's card instead of a typed password.
// Modal result 1: an employee was recognised (open in DM1->IBPracownik);
// 2: closed by Image2. No inactivity time-out and no Esc.
class Tpodaj_haslo : public TEkranKarty {
    Q_OBJECT
public:
    // ustawienia: the station's settings (keyboard button, gate in the clock line); null: the defaults.
    explicit Tpodaj_haslo(QWidget* parent = nullptr, const UstawieniaStacji* ustawienia = nullptr);

    widgets::ClickLabel* Image2; // close
    QWidget* Klaw;               // the keyboard button's panel
    widgets::ClickLabel* Image4; // on-screen keyboard
    QWidget* PanelSrodek;
    QLabel* Image1;      // logo
    QLabel* wersja;

    // Card recognition; DM1->RozpoznajKod unless replaced (tests).
    using Rozpoznanie = std::function<int(const QString& kod, bool k, bool p, int gdzie, QString& blad)>;
    Rozpoznanie rozpoznaj;

    void Image4Click();
    void Image2Click();

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    QString tekst_zegara() const override;
    bool zatrzymuje_klawisze_listy() const override { return true; }
    bool czysc_przy_wejsciu() const override { return false; }

private:
    UstawieniaStacji m_ustawienia;
};

using Thaslo = Tpodaj_haslo;
