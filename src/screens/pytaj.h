#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class TTimeOut;

// The question box: the only yes/no question and message box of the program.
// Modal results: 1 = yes / OK, 2 = no (button, Esc or time-out).
class Tpytanie : public QDialog {
    Q_OBJECT
public:
    explicit Tpytanie(QWidget* parent = nullptr);

    QLabel* tresc;
    QPushButton* Image3; // no
    QPushButton* Image4; // yes / OK
    TTimeOut* TimeOut1;  // 180 s without input answers no

    void Image3Click();
    void Image4Click();
    // 180 s by default; tests shorten it.
    void ustaw_czas_oczekiwania(int ms);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// Asks `tekst` with font size `rozmiar`; with `taknie` false only the OK button is
// shown. True only for yes / OK. The active card edit is restored afterwards.
bool pytaj(const QString& tekst, int rozmiar, bool taknie = true);

// Replaces the dialog (tests, unattended runs); an empty function restores it.
using ZastepstwoPytaj = std::function<bool(const QString& tekst, int rozmiar, bool taknie)>;
void ustaw_zastepstwo_pytaj(ZastepstwoPytaj zastepstwo);
