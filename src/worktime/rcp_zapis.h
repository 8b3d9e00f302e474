#pragma once

#include "worktime/okno_rcp.h"

#include <QDateTime>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace widgets {
class ClickLabel;
}

// The confirmation strip of one work-time event: the event in its colour with a
// countdown bar; cancel is possible for 1.7 s, then the event is written, replacing
// the employee's latest event when that lies inside the station's correction window.
// Result 1 = written, 2 = cancelled or the write failed.
class Tr_zapis : public OknoRcp {
    Q_OBJECT
public:
    explicit Tr_zapis(QWidget* parent = nullptr);

    int r_zapis_id_pracownika = -1;
    QString r_zapis_wybrane_zdarzenie;
    // The station's clock (written unchanged, -1 included) and correction window in minutes.
    int rcp_zegar = -1;
    int rcp_minut = 0;
    // "Now" of the correction window: the server's time.
    std::function<QDateTime()> czas;

    QLabel *rozpoczecie, *zakonczenie, *wyjscie_s, *wyjscie_p, *powrot, *wej_ob, *wyj_ob;
    QLabel* zdarzenie;
    widgets::ClickLabel* anulacja;
    QProgressBar* progress;
    QTimer* TimerZapis;    // 1700 ms, once
    QTimer* TimerProgress; // 10 ms

    void PokazZdarzenie();
    void TimerProgressTimer();
    void TimerZapisTimer();
    void anulacjaClick();
    // Delete (inside the window) and insert in one transaction; false and nothing
    // changed when either fails.
    bool ZapiszZdarzenie();

protected:
    void pokazane() override;

private:
    bool m_zapis = false; // the write has started: cancel is over
};
