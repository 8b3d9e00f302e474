#pragma once

#include "worktime/okno_rcp.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace widgets {
class ClickLabel;
}

// One message for the employee. It confirms itself after 100 ticks of 50 ms unless
// the restart picture starts the count over; nothing but confirming dismisses it, so the
// result is always 1.
class Tr_wiad : public OknoRcp {
    Q_OBJECT
public:
    explicit Tr_wiad(QWidget* parent = nullptr);

    QLabel* zdarzenie;               // title "WIADOMOŚĆ"
    QLabel* wiadomosc;               // the message
    widgets::ClickLabel* Image1;     // restart the countdown
    widgets::ClickLabel* potwierdz;  // confirm
    QProgressBar* progress;
    QTimer* TimerProgress;           // 50 ms

    void TimerProgressTimer();
    void Image1Click();
    void potwierdzClick();

protected:
    void pokazane() override;
};
