#pragma once

#include "screens/ekran_karty.h"

#include <QString>

class TDBAdvStringGrid;
class QWidget;

namespace widgets {
class ClickLabel;
}

// The batch list of the card road: patients' cards add their due treatments, an employee's
// card ends it with result 1. Column 0 of each data row carries the treatment's hidden tags.
class Tlista_do_zatw : public TEkranKarty {
    Q_OBJECT
public:
    explicit Tlista_do_zatw(QWidget* parent = nullptr);

    bool wysoki_kontrast = false;

    QWidget* PanelSrodek;
    QWidget* PanelDol;
    QWidget* Klaw;
    widgets::ClickLabel* Image2; // on-screen keyboard
    widgets::ClickLabel* Image4; // close without confirming
    widgets::ClickLabel *Image7, *Image8;
    TDBAdvStringGrid* lista_w;   // not bound to data: its own cells

    // Puts one treatment on the list, or selects it when it is there already.
    void Dodaj(const QString& godzina_pokoj, const QString& opis, const QString& uwagi);
    void UstawKolory();
    void PokazKomunikat(const QString& tekst);
    void lista_wClickCell(int row, int col);

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;
    bool zatrzymuje_klawisze_listy() const override { return true; }
    QWidget* lista_kart() const override;
    void showEvent(QShowEvent* e) override;

private:
    void okno_info_wiersza(int row);

    bool auto_uwagi = false;
    // The screen's employee when the list opened: a patient's card must not take it away.
    QString m_kod_pracownika;
    int m_id_pracownika = -1;
};
