// The views' mini-HTML cells: background, margin, bottom alignment and the size they ask for.

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include "widgets/minihtml.h"
#include "widgets/minihtmldelegate.h"

using namespace widgets;

namespace {

QFont testFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    return f;
}

bool dark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

// The rows holding dark (text) pixels, first and last; -1 when none.
std::pair<int, int> textRows(const QImage& img)
{
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dark(img.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// The columns holding dark pixels, first and last.
std::pair<int, int> textColumns(const QImage& img)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (dark(img.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

TEST(MiniHtmlDelegateTest, CellsAreDrawnOverTheirBackgroundAtTopOrBottom)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("<b>IIII</b>"));
    model.setData(model.index(0, 0), QColor(0xC0, 0xE0, 0xFF), Qt::BackgroundRole);
    const QRect cell(10, 10, 180, 100);

    const struct {
        const char* name;
        MiniHtmlDelegate::Options options;
        bool atBottom;
    } cases[] = {{"plain", {}, false},
                 {"margin", {.margin = 6}, false},
                 {"bottom", {.bottom = true}, true},
                 {"kept", {.margin = 2, .keptLayouts = true}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiniHtmlDelegate delegate(nullptr, c.options);
        QImage img(200, 120, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QStyleOptionViewItem o;
            o.rect = cell;
            o.font = testFont();
            delegate.paint(&p, o, model.index(0, 0));
        }
        // The background fills the cell and nothing outside it.
        EXPECT_EQ(img.pixel(cell.right() - 1, cell.top() + 1), QColor(0xC0, 0xE0, 0xFF).rgb());
        EXPECT_EQ(img.pixel(cell.left() - 2, cell.top() + 1), QColor(Qt::white).rgb());
        const QImage inside = img.copy(cell);
        const auto [top, bottom] = textRows(inside);
        ASSERT_GE(top, 0) << "the text is drawn";
        const int m = c.options.margin;
        EXPECT_GE(textColumns(inside).first, m);
        EXPECT_GE(top, m);
        if (c.atBottom)
            EXPECT_GT(top, cell.height() / 2);
        else
            EXPECT_LT(bottom, cell.height() / 2);
        EXPECT_LT(bottom, cell.height() - m);
    }
}

TEST(MiniHtmlDelegateTest, SizeHintIsTheTextsWhenAsked)
{
    QStandardItemModel model(1, 1);
    const QString html = QStringLiteral("<font size=\"20\">Masaż klasyczny</font><br>12");
    model.setData(model.index(0, 0), html);
    QStyleOptionViewItem o;
    o.font = testFont();
    const QSize text = miniHtmlSize(html, 0, {}, testFont());
    EXPECT_EQ(MiniHtmlDelegate(nullptr, {.textSize = true}).sizeHint(o, model.index(0, 0)), text);
    EXPECT_EQ(MiniHtmlDelegate(nullptr, {.margin = 3, .textSize = true}).sizeHint(o, model.index(0, 0)),
              text + QSize(6, 6));
    EXPECT_NE(MiniHtmlDelegate(nullptr, {}).sizeHint(o, model.index(0, 0)), text)
        << "without the option the view's own measure of the plain value stands";
}
