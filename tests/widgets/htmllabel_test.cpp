// The HTML label: shows its text and reacts to taps like a button.

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/htmllabel.h"
#include "widgets/picturecontainer.h"
#include "support/piksele.h"

using namespace widgets;

namespace {

// Counts strongly red pixels: red above 200, green and blue below 60.
int countRed(const QImage& img)
{
    return testy::policz_piksele(img, [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
}

}  // namespace

TEST(HtmlLabelTest, DrawsItsTextAndPictures)
{
    HtmlLabel label;
    label.resize(200, 60);
    label.setHtml(QStringLiteral("<p align=\"right\"><font color=\"clRed\" size=\"16\"><b>Zapisz</b></font></p>"));
    EXPECT_EQ(label.html(), QStringLiteral("<p align=\"right\"><font color=\"clRed\" size=\"16\"><b>Zapisz</b></font></p>"));
    const QImage img = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Right alignment: red text appears in the right half of the 200-pixel width, and none appears
    // in the first 60 columns.
    EXPECT_GT(countRed(img.copy(100, 0, 100, 60)), 20);
    EXPECT_EQ(countRed(img.copy(0, 0, 60, 60)), 0);

    // A check box label shows its named picture from the sources it was given.
    QImage ticked(24, 24, QImage::Format_ARGB32);
    ticked.fill(Qt::red);
    PictureContainer box;
    box.add(QStringLiteral("ZAZNACZONY"), ticked);
    PictureSources src;
    src.containers = {&box};
    label.setHtml(QStringLiteral("<p align=\"center\"><img src=\"ZAZNACZONY\"><!--[@JEST:T]--></p>"));
    // Without picture sources the named picture draws nothing. Once sources are set, exactly 24×24
    // red pixels appear, so the picture is drawn once at its own size.
    EXPECT_EQ(countRed(label.grab().toImage().convertToFormat(QImage::Format_ARGB32)), 0);
    label.setPictureSources(src);
    EXPECT_EQ(countRed(label.grab().toImage().convertToFormat(QImage::Format_ARGB32)), 24 * 24);
}

TEST(HtmlLabelTest, SizeFollowsTheText)
{
    HtmlLabel label;
    label.setHtml(QStringLiteral("Ala"));
    const QSize small = label.sizeHint();
    label.setHtml(QStringLiteral("<font size=\"30\">Ala ma kota</font><br>i psa"));
    const QSize big = label.sizeHint();
    EXPECT_GT(big.width(), small.width());
    EXPECT_GT(big.height(), small.height());
    // A narrow width wraps the text into more lines, so the height at 40 pixels exceeds the height
    // at 1000.
    EXPECT_GT(label.heightForWidth(40), label.heightForWidth(1000));
}

TEST(HtmlLabelTest, TapsAndDoubleTaps)
{
    HtmlLabel label;
    label.resize(120, 40);
    label.setHtml(QStringLiteral("Tak"));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &HtmlLabel::clicked);
    QSignalSpy doubled(&label, &HtmlLabel::doubleClicked);

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    // The right button does not count as a tap.
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);

    // Pressed on the label but released off it: no tap.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(clicked.count(), 1);

    // A double-click emits `doubleClicked` once.
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(doubled.count(), 1);
}
