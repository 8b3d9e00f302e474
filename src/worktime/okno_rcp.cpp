/*
 * Sets up the frameless, fixed-size modal dialog under the work-time windows and gives subclasses
 * helpers for the title and the countdown bar. On its first non-spontaneous show it centres itself
 * on its screen and only then calls pokazane, once.
 */
#include "worktime/okno_rcp.h"

#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>

OknoRcp::OknoRcp(const QString& nazwa, const QSize& rozmiar, QWidget* parent) : QDialog(parent)
{
    setObjectName(nazwa);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(rozmiar);
    setAutoFillBackground(true);
}

void OknoRcp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Later shows, and spontaneous ones such as a restore by the window system, skip the centring
    // and pokazane.
    if (m_pokazany || e->spontaneous())
        return;
    m_pokazany = true;
    if (QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    pokazane();
}

void OknoRcp::styl_tytulu(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(35);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
}

QProgressBar* OknoRcp::nowy_pasek()
{
    auto* pasek = new QProgressBar(this);
    pasek->setObjectName(QStringLiteral("progress"));
    pasek->setTextVisible(false);
    pasek->setFixedHeight(16);
    return pasek;
}

QString OknoRcp::styl_paska(const QColor& kolor)
{
    return QStringLiteral("QProgressBar { background: white; border: none; }"
                          "QProgressBar::chunk { background: %1; }")
        .arg(kolor.name());
}
