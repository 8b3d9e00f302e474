#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// Pages are recorded in one logical unit, a tenth of a millimetre, with fonts sized in that
// unit too: replayed on a screen, a printer or a PDF at the device's scale, a page keeps the
// size it had in the preview.
constexpr double kUnitsPerMm = 10.0;

// One piece of text on a page, kept beside the picture for search and text export.
struct TextRun {
    QRectF rectMm;
    QString text;
    bool operator==(const TextRun&) const = default;
};

struct Page {
    QPicture picture; // in tenths of a millimetre
    QSizeF sizeMm;    // paper size of this page
    QList<TextRun> texts;

    // Draws the page scaled to fill `target` (device pixels) on an open painter. Text keeps
    // its size only on a device of recordingDpi(): a picture scales its fonts by the device's
    // resolution, so files and printouts are made at that resolution (vectors lose nothing).
    void paint(QPainter& p, const QRectF& target) const;
    // The page as an image of the given width in pixels (height keeps the paper's proportion).
    QImage toImage(int widthPx) const;
    // Whether the page holds `text` (in one run, or across the page's runs read in order).
    bool contains(const QString& text, bool matchCase) const;
    QString plainText() const;
};

// Records one page: the painter works in millimetres (scaled to the logical unit).
class PageCanvas {
public:
    explicit PageCanvas(Page& page);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    QPainter& painter() { return m_painter; }
    QSizeF sizeMm() const { return m_page.sizeMm; }

    // A font of `points` in the logical unit (never a point size the device would rescale).
    static QFont font(const QString& family, double points, bool bold = false);

    // Text in a rectangle given in millimetres; recorded for search.
    void text(const QRectF& rectMm, int flags, const QString& text, const QFont& font,
              const QColor& colour = Qt::black);
    // Text that shrinks from `points` down to `minPoints` until it fits the rectangle's width.
    void fittedText(const QRectF& rectMm, int flags, const QString& text, const QString& family, double points,
                    double minPoints, bool bold = false);
    void line(const QPointF& fromMm, const QPointF& toMm, double widthMm = 0.2);
    void image(const QRectF& rectMm, const QImage& image);
    void rect(const QRectF& rectMm, const QBrush& brush);

private:
    Page& m_page;
    QPainter m_painter;
};

// The resolution pages are recorded and replayed at.
int recordingDpi();

// Paper sizes known by their number (the printer-settings codes).
enum PaperSize { Letter = 1, Legal = 5, A3 = 8, A4 = 9, A5 = 11, A2 = 66 };
QSizeF paperSizeMm(int paperSize);

} // namespace report
