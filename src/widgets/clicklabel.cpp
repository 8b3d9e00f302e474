/*
 * Turns a QLabel into a touch button: a left press starts a tap, a release inside the label emits
 * clicked, and a left double-click emits doubleClicked.
 */
#include "widgets/clicklabel.h"

#include <QMouseEvent>

namespace widgets {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    // Taps leave the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::setColors(const QColor& background, const QColor& foreground)
{
    // Without automatic filling, QLabel does not paint the Window colour behind its text.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, foreground);
    setPalette(pal);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // Every press is accepted, so none reaches the parent.
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that slides off the label is no tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release so a later stray release cannot count as a tap.
    m_pressed = false;
    event->accept();
    if (tap)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

} // namespace widgets
