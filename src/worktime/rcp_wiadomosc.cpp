/*
 * Shows one message to the employee in an orange window with a title, a restart picture, a confirm
 * picture, the message text and a progress bar. Once shown, the bar counts down from 100 by 1
 * every 50 ms, and reaching the bottom confirms as the confirm picture does. The restart picture
 * only refills the bar while the timer keeps running. Confirming stops the timer and ends the
 * dialog with 1.
 */
#include "worktime/rcp_wiadomosc.h"

#include "screens/ekran_karty.h"
#include "widgets/clicklabel.h"
#include "worktime/zdarzenia_rcp.h"
#include "widgets/screenkit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

Tr_wiad::Tr_wiad(QWidget* parent) : OknoRcp(QStringLiteral("r_wiad"), QSize(661, 320), parent)
{
    const QColor pomaranczowy = kolor_z_bgr(0x0078F0);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, pomaranczowy);
        setPalette(p);
    }

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(8, 8, 8, 8);
    auto* gora = new QHBoxLayout;
    zdarzenie = new QLabel(QStringLiteral("WIADOMOŚĆ"), this);
    zdarzenie->setObjectName(QStringLiteral("zdarzenie"));
    styl_tytulu(zdarzenie);
    gora->addWidget(zdarzenie, 1);
    Image1 = new widgets::ClickLabel(QString(), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(zdarzenia_rcp::obraz_odnow(64));
    Image1->setFixedSize(64, 64);
    potwierdz = new widgets::ClickLabel(QString(), this);
    potwierdz->setObjectName(QStringLiteral("potwierdz"));
    potwierdz->setPixmap(zdarzenia_rcp::obraz_potwierdz(64));
    potwierdz->setFixedSize(64, 64);
    gora->addWidget(Image1);
    gora->addWidget(potwierdz);
    uklad->addLayout(gora);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, Qt::white);
        panel->setPalette(p);
    }
    auto* wnetrze = new QVBoxLayout(panel);
    wiadomosc = new QLabel(panel);
    wiadomosc->setObjectName(QStringLiteral("wiadomosc"));
    wiadomosc->setWordWrap(true);
    // Plain text, so any markup in the stored message is shown as written.
    wiadomosc->setTextFormat(Qt::PlainText);
    wiadomosc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QFont f = wiadomosc->font();
        f.setPixelSize(20);
        wiadomosc->setFont(f);
        QPalette p = wiadomosc->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        wiadomosc->setPalette(p);
    }
    wnetrze->addWidget(wiadomosc);
    uklad->addWidget(panel, 1);

    progress = nowy_pasek();
    progress->setStyleSheet(styl_paska(pomaranczowy));
    uklad->addWidget(progress);

    TimerProgress = new QTimer(this);
    TimerProgress->setObjectName(QStringLiteral("TimerProgress"));
    TimerProgress->setInterval(50);
    connect(TimerProgress, &QTimer::timeout, this, &Tr_wiad::TimerProgressTimer);
    connect(Image1, &widgets::ClickLabel::clicked, this, &Tr_wiad::Image1Click);
    connect(potwierdz, &widgets::ClickLabel::clicked, this, &Tr_wiad::potwierdzClick);
}

// Each showing restarts the count at a full 100.
void Tr_wiad::pokazane()
{
    progress->setRange(0, 100);
    progress->setValue(100);
    TimerProgress->start();
}

// After 100 ticks of 50 ms, about 5 seconds, the bar reaches 0 and the message confirms itself.
void Tr_wiad::TimerProgressTimer()
{
    progress->setValue(progress->value() - 1);
    if (progress->value() <= progress->minimum())
        potwierdzClick();
}

// Refills the bar, and the running timer then counts the full 5 seconds again.
void Tr_wiad::Image1Click()
{
    progress->setValue(progress->maximum());
}

// The timer is stopped first, so no later tick calls this again after the dialog has ended.
void Tr_wiad::potwierdzClick()
{
    TimerProgress->stop();
    done(1);
}
