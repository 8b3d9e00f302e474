#pragma once

#include <QDialog>

class QCalendarWidget;

namespace widgets {
class ClickLabel;
}

// Day picker of the treatment screen. Result 1: cv's selected day is the one to show; 2: cancel.
class Tdata_zmiana : public QDialog {
    Q_OBJECT
public:
    explicit Tdata_zmiana(QWidget* parent = nullptr);

    QCalendarWidget* cv;
    widgets::ClickLabel* Image4; // accept
    widgets::ClickLabel* Image3; // cancel

    void Image4Click();
    void reject() override { done(2); }
};

// Shows the picker on the screen's day and switches the screen to the chosen one.
class Tp_info;
void wybierz_dzien(Tp_info& ekran);
