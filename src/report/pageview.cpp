/*
 * Draws the current page of a ReportPrinter on the scroll area's viewport, centred when it is
 * narrower than the viewport and kept kMargin pixels from the top. The zoom is a percentage of the
 * paper's real size at the screen's logical DPI. updateZoom recomputes the zoom in the fit modes
 * and then sets the scroll bar ranges. pageRect derives the page position from the same size and
 * the scroll values, so painting and scrolling agree.
 */
#include "report/pageview.h"

#include "report/report.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {
constexpr int kMargin = 10;
}

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setPrinter(ReportPrinter* printer)
{
    // The old printer's signals to this view are dropped, so its pages no longer repaint this
    // view.
    if (m_printer)
        disconnect(m_printer, nullptr, this, nullptr);
    m_printer = printer;
    if (m_printer)
        connect(m_printer, &ReportPrinter::pageAvailable, this, [this](int n) {
            // Only pages up to one past the shown page refresh the view.
            if (n <= m_page + 1) {
                updateZoom();
                viewport()->update();
            }
        });
    m_page = 1;
    updateZoom();
    viewport()->update();
}

void PageView::setPageNumber(int number)
{
    const int pages = m_printer ? m_printer->pageCount() : 0;
    // With no printer or no pages the number stays 1, and asking for 7 in a 5-page report gives 5.
    const int n = qBound(1, number, qMax(1, pages));
    if (n == m_page)
        return;
    m_page = n;
    updateZoom();
    viewport()->update();
    emit pageChanged(m_page);
}

QSizeF PageView::pageSizeMm() const
{
    if (m_printer)
        if (const Page* p = m_printer->page(m_page))
            return p->sizeMm;
    if (m_printer)
        return m_printer->settings.pageSizeMm();
    return paperSizeMm(A4);
}

double PageView::pixelsPerMm() const
{
    // At 96 dpi and 100% this is 96 / 25.4 ≈ 3.78 pixels per millimetre, so the 210 mm width of A4
    // takes about 794 pixels.
    return logicalDpiX() / 25.4 * m_zoom / 100.0;
}

void PageView::setZoom(int percent)
{
    m_mode = Mode::Zoom;
    m_zoom = qBound(5, percent, 1000);
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PageView::zoomToFit()
{
    m_mode = Mode::Fit;
    updateZoom();
}

void PageView::zoomToWidth()
{
    m_mode = Mode::Width;
    updateZoom();
}

void PageView::updateZoom()
{
    const QSizeF mm = pageSizeMm();
    const double real = logicalDpiX() / 25.4;
    const QSize vp = viewport()->size();
    int z = m_zoom;
    if (m_mode == Mode::Fit && !mm.isEmpty())
        z = int(qMin((vp.width() - 2 * kMargin) / (mm.width() * real), (vp.height() - 2 * kMargin) / (mm.height() * real)) * 100);
    else if (m_mode == Mode::Width && !mm.isEmpty())
        z = int((vp.width() - 2 * kMargin - verticalScrollBar()->sizeHint().width()) / (mm.width() * real) * 100);
    z = qBound(5, z, 1000);
    const bool changed = z != m_zoom;
    m_zoom = z;
    updateScrollBars();
    viewport()->update();
    if (changed)
        emit zoomChanged(m_zoom);
}

void PageView::updateScrollBars()
{
    const QSizeF mm = pageSizeMm();
    // The content is the page plus a margin on each side, and only its excess over the viewport
    // can be scrolled.
    const int w = qRound(mm.width() * pixelsPerMm()) + 2 * kMargin;
    const int h = qRound(mm.height() * pixelsPerMm()) + 2 * kMargin;
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, w - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, qMax(0, h - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
}

QRect PageView::pageRect() const
{
    const QSizeF mm = pageSizeMm();
    const int w = qRound(mm.width() * pixelsPerMm());
    const int h = qRound(mm.height() * pixelsPerMm());
    const int x = qMax(kMargin, (viewport()->width() - w) / 2) - horizontalScrollBar()->value();
    const int y = kMargin - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const Page* page = m_printer ? m_printer->page(m_page) : nullptr;
    if (!page)
        return;
    const QRect r = pageRect();
    p.fillRect(r.translated(3, 3), Qt::black);
    p.fillRect(r, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(r);
    page->paint(p, r);
    p.end();
    emit painted();
}

void PageView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateZoom();
}

void PageView::mousePressEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mousePressEvent(e);
    emit clicked();
}

// pageRect reads the scroll values itself, so a repaint is all a scroll needs.
void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace report
