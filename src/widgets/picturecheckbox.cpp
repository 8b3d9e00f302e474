/*
 * Draws its two check pictures once, stores them in its own picture container under the names its
 * img tags use, and hands that container to the HtmlLabel as the picture source. Each change of
 * state or text rebuilds the whole markup through refresh, so the picture, the escaped text and
 * the hidden state comment follow m_checked and m_text. A label click toggles the state.
 */
#include "widgets/picturecheckbox.h"

#include <QPainter>

namespace widgets {

namespace {

// The img source names in the markup; they must match the keys added to m_pictures.
const QString kTicked = QStringLiteral("zaznaczony1");
const QString kEmpty = QStringLiteral("niezaznaczony1");

// The text is shown as given, so markup characters in it must not open tags.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Example: "a<b & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'&')
            out += QStringLiteral("&amp;");
        else
            out += c;
    }
    return out;
}

}  // namespace

PictureCheckBox::PictureCheckBox(const QString& text, QWidget* parent, int pictureSize)
    : HtmlLabel(parent), m_text(text)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Sizes under 8, zero and negative ones included, are drawn at 8.
    const int size = qMax(8, pictureSize);
    m_pictures.add(kTicked, picture(true, size));
    m_pictures.add(kEmpty, picture(false, size));
    PictureSources sources;
    sources.containers << &m_pictures;
    setPictureSources(sources);
    connect(this, &HtmlLabel::clicked, this, &PictureCheckBox::toggle);
    refresh();
}

void PictureCheckBox::setChecked(bool checked)
{
    // Without this, setting the same state again would repaint and emit toggled again.
    if (checked == m_checked)
        return;
    m_checked = checked;
    refresh();
    emit toggled(m_checked);
}

void PictureCheckBox::setText(const QString& text)
{
    m_text = text;
    refresh();
}

void PictureCheckBox::refresh()
{
    setHtml(itemText(m_checked, m_text));
}

QString PictureCheckBox::stateTag(bool checked)
{
    return checked ? QStringLiteral("[@JEST:T]") : QStringLiteral("[@JEST:N]");
}

QString PictureCheckBox::itemText(bool checked, const QString& text)
{
    return QStringLiteral("<p><img src=\"") + (checked ? kTicked : kEmpty) + QStringLiteral("\" valign=\"middle\"> ")
           + escaped(text) + QStringLiteral("<!--") + stateTag(checked) + QStringLiteral("--></p>");
}

QImage PictureCheckBox::picture(bool checked, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A sixteenth of the size, but at least 1.5: 24 gives 1.5 and 48 gives 3. The box is inset by
    // this width.
    const qreal edge = qMax<qreal>(1.5, s / 16);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), edge));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(edge, edge, s - 2 * edge, s - 2 * edge), s / 8, s / 8);
    if (checked) {
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), qMax<qreal>(2, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(s * 0.23, s * 0.51), QPointF(s * 0.43, s * 0.74));
        p.drawLine(QPointF(s * 0.43, s * 0.74), QPointF(s * 0.8, s * 0.26));
    }
    return img;
}

}  // namespace widgets
