#pragma once

#include "canteen/ustawienia_stolowki.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <memory>

class QLabel;
class TDBAdvStringGrid;

namespace fb {
class Dataset;
}
namespace widgets {
class ClickLabel;
class PictureContainer;
}

// The short name of a meal in the room list's header ("Śn.", "Ob.", ...).
QString SkrotPosilku(const QString& jak_posilek);
// Column 0's text of a row state: 0 not marked, 1 marked, 2 not confirmable, 3 confirmed.
QString tekst_stanu(int stan);

// The room meal confirmation: the occupants of one room with the portions of the meal
// still due; marked rows are confirmed together in one transaction. Result 1 when
// meals were confirmed, 2 on close.
class Tstol_pok_info : public QDialog {
    Q_OBJECT
public:
    // The station's settings are read once, when the screen is made.
    explicit Tstol_pok_info(const UstawieniaStolowki& ustawienia, QWidget* parent = nullptr);
    ~Tstol_pok_info() override;

    QString jak_posilek;
    QString pokoj;
    int idstolowki = -1;
    int idstolowki2 = -1;
    int wejscie = 0;
    bool innastolowka = false;
    int id_pracownika = -1; // the employee who opened canteen mode

    QLabel* Label1;
    widgets::ClickLabel* Czas;
    TDBAdvStringGrid* lista;
    widgets::ClickLabel *Image7, *Image8; // scroll up, down
    widgets::ClickLabel* zaznacz_odznacz;
    widgets::ClickLabel* potw_pos;
    widgets::ClickLabel* Image2; // close
    fb::Dataset* IBOsoby;

    // Reloads the occupants; returns their number. Database errors leave by exception.
    int odswiez_liste();
    void FormShow();
    void listaClickCell(int row, int col);
    void zaznacz_odznaczClick();
    void potw_posClick();
    void PokazStrzalki();
    void ZegarekTimer();

    // The state of a grid row (1-based), from its column-0 tag; -1 outside the list.
    int stan_wiersza(int wiersz) const;

    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void IBOsobyAfterOpen();
    void ustaw_stan(int rekord, int stan);
    std::unique_ptr<fb::Dataset> m_osoby;
    std::unique_ptr<widgets::PictureContainer> m_kontener;
    QHash<int, int> m_stany; // record (0-based) -> state
};
