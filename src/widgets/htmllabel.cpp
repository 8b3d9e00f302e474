/*
 * Draws a mini-HTML string with paintMiniHtml and turns left-button taps into the clicked and
 * doubleClicked signals. The setters store the text or the picture sources, then ask for a new
 * layout and a repaint. Size hints come from miniHtmlSize with the widget's font. Press and
 * release share m_pressed, so a click needs a left press on the label followed by a left release
 * inside its rectangle.
 */
#include "widgets/htmllabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace widgets {

HtmlLabel::HtmlLabel(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height depends on width, so layouts call heightForWidth for wrapped text instead of using
    // only sizeHint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HtmlLabel::setHtml(const QString& mini)
{
    // An unchanged text skips the relayout and the repaint.
    if (mini == m_html)
        return;
    m_html = mini;
    updateGeometry();
    update();
}

QString HtmlLabel::html() const
{
    return m_html;
}

void HtmlLabel::setPictureSources(const PictureSources& src)
{
    m_sources = src;
    updateGeometry();
    update();
}

QSize HtmlLabel::sizeHint() const
{
    // Width -1 lays the text out unwrapped, which gives its one-line width; expandedTo keeps an
    // empty text at 1x1 or larger.
    return miniHtmlSize(m_html, -1, m_sources, font()).expandedTo(QSize(1, 1));
}

QSize HtmlLabel::minimumSizeHint() const
{
    return QSize(0, 0);
}

int HtmlLabel::heightForWidth(int width) const
{
    return miniHtmlSize(m_html, width, m_sources, font()).height();
}

void HtmlLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    paintMiniHtml(&painter, rect(), m_html, m_sources, font());
}

void HtmlLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // Accepting keeps the press from reaching the parent widget.
    event->accept();
}

void HtmlLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap counts when it is released over the label, as with a button.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void HtmlLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;  // the release that follows is a click too
        emit doubleClicked();
    }
    event->accept();
}

}  // namespace widgets
