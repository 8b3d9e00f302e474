#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QTableWidget>
#include <memory>

#include "screens/ekran_karty.h"
#include "screens/ekrany.h"

class QLabel;
class QTabWidget;
class TDBAdvStringGrid;
class TTimeOut;

namespace fb {
class Dataset;
class Transaction;
}

namespace widgets {
class ClickLabel;
}

// A plain grid whose cells hold mini-HTML, with a background colour per row.
class TPlanGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TPlanGrid(QWidget* parent = nullptr);
    QString Cells(int c, int r) const;
    void setCells(int c, int r, const QString& text);
    QColor RowColor(int r) const;
    void setRowColor(int r, const QColor& kolor);
    void MergeRow(int r);          // one cell across the whole row
    bool IsMerged(int r) const;
};

// Patient information: the stay, the day plan, the basket and the payment history of
// the patient open in DM1->IBKuracjusz. Any card closes it; an employee's card first
// records help to a treatment when the patient needs such help.
class Tk_info : public TEkranKarty {
    Q_OBJECT
public:
    explicit Tk_info(QWidget* parent = nullptr);
    ~Tk_info() override;

    widgets::ClickLabel* Image2; // closes the screen
    QLabel* zdjecie;             // the patient's photo, hidden when there is none
    QLabel* imienazwisko;
    QLabel* Label3;              // stay type
    QLabel* Label4;              // stay dates
    QLabel* Label5;              // duty room
    QLabel* Label6;              // its caption
    QTabWidget* pc1;
    QWidget* plandnia;
    QWidget* koszyk;
    QWidget* historia;
    TPlanGrid* AdvStringGrid1;
    TDBAdvStringGrid* DBAdvGrid1;       // basket
    TDBAdvStringGrid* DBAdvStringGrid1; // payment history
    QLabel* rzmkoszlabel;
    QLabel* rzmhistlabel;
    widgets::ClickLabel* Image3; // previous page
    widgets::ClickLabel* Image4; // next page
    widgets::ClickLabel* Image7; // up
    widgets::ClickLabel* Image8; // down
    TTimeOut* TimeOut1;

    std::unique_ptr<fb::Transaction> IBTr1;
    fb::Dataset* IBPlanDnia;
    fb::Dataset* IBKoszyk;
    fb::Dataset* IBHistoria;

    // Shows the outcome of an employee's card on the main screen once this screen closes
    // (empty: not shown).
    std::function<void(const QString& tekst, const QColor& kolor)> komunikat_glowny;

    // Fills the screen from the open patient; database errors reach the caller.
    void FormShow();
    void WypelnijPlan();
    void Image3Click();
    void Image4Click();
    void Image7Click();
    void Image8Click();

    // Row colours of the day plan ($FFE0CB light blue, $E7E7E7 light grey).
    static QColor kolor_planu_1();
    static QColor kolor_planu_2();

protected:
    void kartaWczytana(const QString& kod) override;
    QString zacheta() const override;

private:
    void dodaj_pola(fb::Dataset* ds, const QString& pole_jm, bool jm_male);
    static void ustaw_kolumny(TDBAdvStringGrid* grid);

    std::unique_ptr<fb::Dataset> m_plan, m_koszyk, m_historia;
    int m_id_kuracjusza = -1;
    QString m_wpwdnz;
};
