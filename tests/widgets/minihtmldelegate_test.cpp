// The views' mini-HTML cells: background, margin, bottom alignment and the size they ask for.

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include "widgets/minihtml.h"
#include "widgets/minihtml_rysunek.h"
#include "widgets/minihtmldelegate.h"

using namespace widgets;

namespace {

// The box around the text's dark pixels; empty when nothing is drawn.
QRect darkBox(const QImage& img)
{
    // Only pixels below 100 on all three channels count. This excludes both the white canvas and
    // the light blue cell background.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

}  // namespace

TEST(MiniHtmlDelegateTest, CellsAreDrawnOverTheirBackgroundAtTopOrBottom)
{
    QStandardItemModel model(1, 1);
    // The cell holds bold "IIII" over a light blue BackgroundRole.
    model.setData(model.index(0, 0), QStringLiteral("<b>IIII</b>"));
    model.setData(model.index(0, 0), QColor(0xC0, 0xE0, 0xFF), Qt::BackgroundRole);
    // The cell is inset by 10 pixels in the 200 × 120 canvas, so there is white around it on every
    // side.
    const QRect cell(10, 10, 180, 100);

    const struct {
        const char* name;
        MiniHtmlDelegate::Options options;
        bool atBottom;
    } cases[] = {{"plain", {}, false},
                 {"margin", {.margin = 6}, false},
                 {"bottom", {.bottom = true}, true},
                 {"kept", {.margin = 2, .keptLayouts = true}, false}};
    // Each case uses a fresh delegate with its own options; SCOPED_TRACE names the failing one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiniHtmlDelegate delegate(nullptr, c.options);
        QImage img = minihtml_rysunek::canvas(QSize(200, 120));
        {
            QPainter p(&img);
            QStyleOptionViewItem o;
            o.rect = cell;
            o.font = minihtml_rysunek::testFont();
            delegate.paint(&p, o, model.index(0, 0));
        }
        // The background fills the cell and nothing outside it.
        EXPECT_EQ(img.pixel(cell.right() - 1, cell.top() + 1), QColor(0xC0, 0xE0, 0xFF).rgb());
        EXPECT_EQ(img.pixel(cell.left() - 2, cell.top() + 1), QColor(Qt::white).rgb());
        // The text box is measured in cell coordinates, so it compares directly with the margin
        // and the cell height.
        const QRect text = darkBox(img.copy(cell));
        ASSERT_FALSE(text.isEmpty()) << "the text is drawn";
        const int m = c.options.margin;
        EXPECT_GE(text.left(), m);
        EXPECT_GE(text.top(), m);
        // Bottom-aligned text must start below the middle of the 100-pixel cell, and top-aligned
        // text must end above it.
        if (c.atBottom)
            EXPECT_GT(text.top(), cell.height() / 2);
        else
            EXPECT_LT(text.bottom(), cell.height() / 2);
        EXPECT_LT(text.bottom(), cell.height() - m);
    }
}

TEST(MiniHtmlDelegateTest, SizeHintIsTheTextsWhenAsked)
{
    QStandardItemModel model(1, 1);
    const QString html = QStringLiteral("<font size=\"20\">Masaż klasyczny</font><br>12");
    model.setData(model.index(0, 0), html);
    QStyleOptionViewItem o;
    o.font = minihtml_rysunek::testFont();
    // A width of 0 gives the text's unwrapped size, which is the reference for the size hint.
    const QSize text = miniHtmlSize(html, 0, {}, minihtml_rysunek::testFont());
    EXPECT_EQ(MiniHtmlDelegate(nullptr, {.textSize = true}).sizeHint(o, model.index(0, 0)), text);
    // The margin applies on every side, so a margin of 3 adds 6 to both width and height.
    EXPECT_EQ(MiniHtmlDelegate(nullptr, {.margin = 3, .textSize = true}).sizeHint(o, model.index(0, 0)),
              text + QSize(6, 6));
    EXPECT_NE(MiniHtmlDelegate(nullptr, {}).sizeHint(o, model.index(0, 0)), text)
        << "without the option the view's own measure of the plain value stands";
}
