#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

// Closes the form it sits on after a period without keyboard or mouse input anywhere
// in the program. Time comes from zegary::tick(), so tests can drive it with tik().
class TTimeOut : public QObject {
    Q_OBJECT
public:
    explicit TTimeOut(QWidget* owner);
    ~TTimeOut() override;

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    QString Caption;      // put in front of the countdown
    int TimeOut = 600;    // seconds
    int TimeOutMsg = 60;  // countdown in the caption during the last seconds
    int TimeOutFlash = 10; // window flashes during the last seconds
    // Called at zero instead of closing the form.
    std::function<void()> OnTimeOut;

    // Replaces TimeOut by a limit in milliseconds (short waits in tests); 0 = TimeOut again.
    void ustaw_limit_ms(int ms);
    // One step of the count, normally every 200 ms.
    void tik();
    // Input happened now.
    void aktywnosc();
    // Seconds left at the last step.
    int pozostalo() const { return m_pozostalo; }

signals:
    void miganie();

private:
    QWidget* formularz() const;
    qint64 limit_ms() const;

    QPointer<QWidget> m_owner;
    QTimer* m_timer;
    bool m_enabled = true;
    quint32 m_last = 0;
    QString m_lastCaption;
    int m_captionLength = 0;
    int m_limitMs = 0;
    int m_pozostalo = 0;
};

// The window that was shown or activated last and is still visible: our own notion
// of the front-most form, kept also while the program has no active window.
QWidget* przednie_okno();
// Starts tracking windows (done by the first TTimeOut; callable earlier).
void sledz_okna();
