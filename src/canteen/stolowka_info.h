#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QLabel;
class TTimeOut;

namespace widgets {
class ClickLabel;
}

// The meal code's name as meal tables and captions show it (" - " for an unknown code).
QString domyslna_nazwa_posilku(QChar kod);
// A picture of the canteen screens, drawn at the size: "potwierdz", "anuluj", "bez_zdjecia".
QPixmap obraz_stolowki(const QString& nazwa, int rozmiar);

// The meal check of one patient: who the patient is and whether the meal being served
// may be given. It writes nothing; result 1 when the employee confirmed, 2 otherwise.
class Tstol_info : public QDialog {
    Q_OBJECT
public:
    explicit Tstol_info(QWidget* parent = nullptr);

    // Set by the opener.
    int idKuracjusza = -1;
    int idStolowki = -1;
    int idStolowki2 = -1;
    QChar aktPosilek = QLatin1Char('S');
    bool innastolowka = false;
    // Read back: the patient's own canteen (0 when none).
    int kurIdStolowki = 0;

    QLabel* zdjecie;
    QLabel* nazwiskoimie;
    QLabel *nrpokoju, *obiekt, *pobyt, *dieta, *posilek, *tura, *nrstolika;
    QWidget* PanelPotw;
    QLabel* uwaga;
    QLabel* pytanie;
    QLabel* status;
    widgets::ClickLabel* Image4; // confirm
    widgets::ClickLabel* Image3; // cancel
    TTimeOut* TimeOut1;

    // Loads the patient and lays the labels out; false when no such patient was found
    // (the window is then not to be shown). Database errors leave by exception.
    bool FormShow();
    bool PokazPosilek();
    void Image4Click();
    void Image3Click();

    void reject() override { Image3Click(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rozmiesc();
};
