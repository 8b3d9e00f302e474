// The touch screens' check box: its picture and tag follow its state; a tap toggles it.

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "widgets/picturecheckbox.h"
#include "support/piksele.h"

using namespace widgets;

namespace {

// Counts pixels that are clearly green with little red or blue, the colour used to find the tick
// in a grab.
int countGreen(const QImage& img)
{
    return testy::policz_piksele(img, [](const QColor& c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; });
}

}  // namespace

TEST(PictureCheckBoxTest, StateShowsAsPictureAndTag)
{
    PictureCheckBox box(QStringLiteral("wyłącz komputer"), nullptr, 24);
    box.resize(box.sizeHint());
    EXPECT_FALSE(box.isChecked());
    // The picture name and the tag follow the state; the tag also sits in an HTML comment after
    // the text, N when unchecked.
    EXPECT_EQ(box.html(), QStringLiteral("<p><img src=\"niezaznaczony1\" valign=\"middle\"> wyłącz komputer<!--[@JEST:N]--></p>"));
    EXPECT_EQ(box.tag(), QStringLiteral("[@JEST:N]"));
    // Unchecked, the box shows no green at all.
    EXPECT_EQ(countGreen(box.grab().toImage().convertToFormat(QImage::Format_ARGB32)), 0);
    QSignalSpy spy(&box, &PictureCheckBox::toggled);
    box.setChecked(true);
    // Setting the already-set state again must emit no second toggled.
    box.setChecked(true);
    ASSERT_EQ(spy.count(), 1) << "setting the same state again says nothing";
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(box.html(), QStringLiteral("<p><img src=\"zaznaczony1\" valign=\"middle\"> wyłącz komputer<!--[@JEST:T]--></p>"));
    EXPECT_EQ(box.tag(), QStringLiteral("[@JEST:T]"));
    // The tick is drawn, inside the picture at the left.
    const QImage img = box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The tick's green lies within the leftmost 30 pixels, none beyond.
    EXPECT_GT(countGreen(img.copy(0, 0, 30, img.height())), 10);
    EXPECT_EQ(countGreen(img.copy(30, 0, img.width() - 30, img.height())), 0);
}

TEST(PictureCheckBoxTest, TapOnPictureOrTextToggles)
{
    PictureCheckBox box(QStringLiteral("pokazuj klawiaturę ekranową"));
    box.resize(box.sizeHint());
    box.show();
    // Taps must not take keyboard focus.
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    // A tap at x 5 hits the picture, one at width minus 5 hits the text; each flips the state.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 5, box.height() / 2));
    EXPECT_FALSE(box.isChecked());
    // A press that slides off the box is no tap.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    // Released 20 pixels past the right edge, so the state stays unchecked.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(box.width() + 20, 5));
    EXPECT_FALSE(box.isChecked());
}

TEST(PictureCheckBoxTest, TextIsShownAsWritten)
{
    PictureCheckBox box(QStringLiteral("a<b> & <!--[@JEST:T]-->"));
    // Markup and the tag-like text are escaped, so the only real tag is the trailing N one; text()
    // still returns the string as given.
    EXPECT_TRUE(box.html().endsWith(QStringLiteral("a&lt;b&gt; &amp; &lt;!--[@JEST:T]--&gt;<!--[@JEST:N]--></p>")));
    EXPECT_EQ(box.text(), QStringLiteral("a<b> & <!--[@JEST:T]-->"));
}
