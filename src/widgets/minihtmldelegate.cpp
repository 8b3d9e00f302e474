/*
 * Paints a cell's Qt::DisplayRole text as mini-HTML in the cell rectangle less the margin, over
 * its Qt::BackgroundRole brush when it has one, and can size cells to the text's unwrapped size.
 */
#include "widgets/minihtmldelegate.h"

#include "widgets/minihtml.h"

#include <QBrush>
#include <QPainter>

namespace widgets {

MiniHtmlDelegate::MiniHtmlDelegate(QObject* parent, Options options) : QStyledItemDelegate(parent), m_options(options)
{
}

void MiniHtmlDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    p->save();
    const QVariant tlo = i.data(Qt::BackgroundRole);
    if (tlo.isValid())
        p->fillRect(o.rect, tlo.value<QBrush>());
    const QString html = i.data(Qt::DisplayRole).toString();
    const int m = m_options.margin;
    QRect r = o.rect.adjusted(m, m, -m, -m);
    // Measures the text wrapped to the inner width and lowers the top only when the text is
    // shorter, so a taller text still starts at the top and is clipped.
    if (m_options.bottom) {
        const QSize s = miniHtmlSize(html, r.width(), {}, o.font);
        if (s.height() < r.height())
            r.setTop(r.bottom() - s.height());
    }
    if (m_options.keptLayouts)
        paintKeptMiniHtml(p, r, html, {}, o.font);
    else
        paintMiniHtml(p, r, html, {}, o.font);
    p->restore();
}

QSize MiniHtmlDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    if (!m_options.textSize)
        return QStyledItemDelegate::sizeHint(o, i);
    const int m = m_options.margin;
    return miniHtmlSize(i.data(Qt::DisplayRole).toString(), 0, {}, o.font) + QSize(2 * m, 2 * m);
}

}  // namespace widgets
