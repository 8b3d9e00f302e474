#include "report/reportpage.h"

#include <QFontMetricsF>

namespace report {

void Page::paint(QPainter& p, const QRectF& target) const
{
    if (sizeMm.isEmpty())
        return;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / (sizeMm.width() * kUnitsPerMm), target.height() / (sizeMm.height() * kUnitsPerMm));
    p.drawPicture(0, 0, picture);
    p.restore();
}

QImage Page::toImage(int widthPx) const
{
    if (sizeMm.isEmpty() || widthPx <= 0)
        return {};
    const int h = qRound(widthPx * sizeMm.height() / sizeMm.width());
    QImage img(widthPx, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(recordingDpi() / 0.0254));
    img.setDotsPerMeterY(img.dotsPerMeterX());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(p, QRectF(0, 0, widthPx, h));
    return img;
}

QString Page::plainText() const
{
    QStringList lines;
    for (const TextRun& r : texts)
        lines << r.text;
    return lines.join(QLatin1Char('\n'));
}

bool Page::contains(const QString& text, bool matchCase) const
{
    if (text.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TextRun& r : texts)
        if (r.text.contains(text, cs))
            return true;
    // A phrase may run over two pieces that sit side by side.
    QStringList parts;
    for (const TextRun& r : texts)
        parts << r.text;
    return parts.join(QLatin1Char(' ')).contains(text, cs);
}

PageCanvas::PageCanvas(Page& page) : m_page(page)
{
    m_page.picture = QPicture();
    m_page.texts.clear();
    m_painter.begin(&m_page.picture);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.scale(kUnitsPerMm, kUnitsPerMm);
    // The picture's bounds are the whole paper, whatever is drawn on it.
    m_page.picture.setBoundingRect(
        QRect(0, 0, qRound(page.sizeMm.width() * kUnitsPerMm), qRound(page.sizeMm.height() * kUnitsPerMm)));
}

PageCanvas::~PageCanvas()
{
    m_painter.end();
    m_page.picture.setBoundingRect(
        QRect(0, 0, qRound(m_page.sizeMm.width() * kUnitsPerMm), qRound(m_page.sizeMm.height() * kUnitsPerMm)));
}

QFont PageCanvas::font(const QString& family, double points, bool bold)
{
    QFont f(family);
    // Points to millimetres: the painter's unit is the millimetre at recording time, so a
    // pixel size here is in millimetres; the font engine wants whole pixels, hence the
    // painter scale below keeps fractional sizes by drawing in tenths.
    f.setPixelSize(qMax(1, qRound(points * 25.4 / 72.0 * kUnitsPerMm)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // Letter spacing turns ligatures off, so "fi" stays two letters for search and text export.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02); // the least the font engine keeps
    return f;
}

namespace {
// Runs `draw` with the painter in the logical unit (tenths of a millimetre).
template <typename F>
void in_units(QPainter& p, F&& draw)
{
    p.save();
    p.scale(1.0 / kUnitsPerMm, 1.0 / kUnitsPerMm);
    draw();
    p.restore();
}
QRectF to_units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}
} // namespace

void PageCanvas::text(const QRectF& rectMm, int flags, const QString& s, const QFont& f, const QColor& colour)
{
    in_units(m_painter, [&] {
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(to_units(rectMm), flags, s);
    });
    if (!s.isEmpty())
        m_page.texts.append(TextRun{rectMm, s});
}

void PageCanvas::fittedText(const QRectF& rectMm, int flags, const QString& s, const QString& family, double points,
                            double minPoints, bool bold)
{
    double pt = points;
    QFont f = font(family, pt, bold);
    while (pt > minPoints) {
        const QFontMetricsF fm(f);
        if (fm.horizontalAdvance(s) <= rectMm.width() * kUnitsPerMm)
            break;
        pt = qMax(minPoints, pt - 0.5);
        f = font(family, pt, bold);
    }
    text(rectMm, flags, s, f);
}

void PageCanvas::line(const QPointF& fromMm, const QPointF& toMm, double widthMm)
{
    QPen pen(Qt::black);
    pen.setWidthF(widthMm);
    m_painter.setPen(pen);
    m_painter.drawLine(fromMm, toMm);
}

void PageCanvas::image(const QRectF& rectMm, const QImage& img)
{
    if (img.isNull())
        return;
    m_painter.drawImage(rectMm, img);
}

void PageCanvas::rect(const QRectF& rectMm, const QBrush& brush)
{
    m_painter.fillRect(rectMm, brush);
}

int recordingDpi()
{
    static const int dpi = QPicture().logicalDpiY();
    return dpi;
}

QSizeF paperSizeMm(int paperSize)
{
    switch (paperSize) {
    case Letter: return {215.9, 279.4};
    case Legal: return {215.9, 355.6};
    case A3: return {297, 420};
    case A5: return {148, 210};
    case A2: return {420, 594};
    default: return {210, 297};
    }
}

} // namespace report
