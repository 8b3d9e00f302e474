#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace report {

class ReportPrinter;

// Shows one page of a report printer at a zoom, with fit-to-page and fit-to-width modes.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPrinter(ReportPrinter* printer);
    ReportPrinter* printer() const { return m_printer; }

    int pageNumber() const { return m_page; }
    void setPageNumber(int number); // kept within 1..pages

    int zoom() const { return m_zoom; } // percent of the paper's real size
    void setZoom(int percent);          // leaves the fit modes
    void zoomToFit();
    void zoomToWidth();
    void updateZoom(); // recomputes a fit mode for the present size

    // The page's rectangle in viewport pixels.
    QRect pageRect() const;

signals:
    void pageChanged(int number);
    void zoomChanged(int percent);
    void clicked();
    void painted(); // a frame with a page was painted

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Mode { Zoom, Fit, Width };
    QSizeF pageSizeMm() const;
    double pixelsPerMm() const;
    void updateScrollBars();

    QPointer<ReportPrinter> m_printer;
    int m_page = 1;
    int m_zoom = 100;
    Mode m_mode = Mode::Zoom;
};

} // namespace report
