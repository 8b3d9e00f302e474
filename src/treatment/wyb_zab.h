#pragma once

#include <QDialog>

class QLabel;
class QTimer;
class QWidget;
class TDBAdvStringGrid;

namespace widgets {
class ClickLabel;
}

// Choice of one of a card person's treatments due today (p_info->IBQuery2, positioned on its
// first record by the caller). Result 1: the query's current record is the chosen one; 2: cancel.
class Tli_wyb : public QDialog {
    Q_OBJECT
public:
    explicit Tli_wyb(QWidget* parent = nullptr);
    ~Tli_wyb() override;

    bool wysoki_kontrast = false;

    QLabel* Label1;
    QLabel* DBText1;
    QWidget* PanelSrodek;
    QWidget* PanelDol;
    TDBAdvStringGrid* lista;
    QLabel* Czas;
    QTimer* Zegarek;
    widgets::ClickLabel *Image7, *Image8, *Image3, *Image2;

    void UstawKolory();
    void PokazStrzalki();
    void listaClickCell(int row, int col);
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* e) override;
public:
    // The choice list covers its display when shown, with or without a window manager.
    void setVisible(bool visible) override;
protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ZegarekTimer();
    void pokaz_nazwe();
};
