#include "support/piksele.h"
#include "widgets/monthview.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using widgets::MonthView;

// Six weeks from the Monday on or before the 1st; days of both neighbouring months are shown.
TEST(MonthView, GridStartsOnTheMondayBeforeTheFirst)
{
    MonthView v;
    v.resize(700, 480);
    const struct {
        QDate dzien;
        QDate pierwszy;
    } przypadki[] = {
        {QDate(2026, 3, 15), QDate(2026, 2, 23)}, // the 1st is a Sunday
        {QDate(2026, 6, 30), QDate(2026, 6, 1)},  // the 1st is a Monday
        {QDate(2027, 2, 1), QDate(2027, 2, 1)},
    };
    for (const auto& p : przypadki) {
        v.setDate(p.dzien);
        EXPECT_EQ(v.firstShown(), p.pierwszy);
        EXPECT_TRUE(v.cellRect(p.pierwszy.addDays(41)).isValid());
        EXPECT_FALSE(v.cellRect(p.pierwszy.addDays(42)).isValid());
        EXPECT_EQ(v.dateAt(v.cellRect(p.dzien).center()), p.dzien);
    }
}

// A tap on a day or on a month button changes the date and reports the previous and new one;
// the same date reports nothing.
TEST(MonthView, DateChangesAreReportedWithThePreviousDate)
{
    MonthView v;
    v.resize(700, 480);
    v.setDate(QDate(2026, 3, 15));
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QSignalSpy spy(&v, &MonthView::dateChanged);
    v.setDate(QDate(2026, 3, 15));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(&v, Qt::LeftButton, {}, v.cellRect(QDate(2026, 3, 20)).center());
    QTest::mouseClick(v.nextButton(), Qt::LeftButton);
    QTest::mouseClick(&v, Qt::LeftButton, {}, v.cellRect(QDate(2026, 3, 30)).center()); // a March day shown in April
    QTest::mouseClick(v.previousButton(), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 4);
    const QList<std::pair<QDate, QDate>> oczekiwane = {{QDate(2026, 3, 15), QDate(2026, 3, 20)},
                                                       {QDate(2026, 3, 20), QDate(2026, 4, 20)},
                                                       {QDate(2026, 4, 20), QDate(2026, 3, 30)},
                                                       {QDate(2026, 3, 30), QDate(2026, 2, 28)}};
    for (int i = 0; i < spy.count(); ++i) {
        EXPECT_EQ(spy.at(i).at(0).toDate(), oczekiwane[i].first);
        EXPECT_EQ(spy.at(i).at(1).toDate(), oczekiwane[i].second);
    }
}

// Items show on each day from their start's date to their end's, at most maxItemsPerDay a day,
// in the order they were added.
TEST(MonthView, ItemsPerDay)
{
    MonthView v;
    v.setDate(QDate(2026, 3, 1));
    auto dodaj = [&](const char* od, const char* do_) {
        auto& it = v.addItem();
        it.start = QDateTime::fromString(QString::fromLatin1(od), Qt::ISODate);
        it.end = QDateTime::fromString(QString::fromLatin1(do_), Qt::ISODate);
        return &it - &v.items().first();
    };
    dodaj("2026-03-01T00:00:00", "2026-03-03T00:00:00");    // 0: three days
    dodaj("2026-03-02T22:00:00", "2026-03-03T06:00:00");    // 1: over midnight
    dodaj("2026-03-10T00:00:00", "2026-03-07T00:00:00");    // 2: end before start: its own day
    for (int i = 0; i < 4; ++i)
        dodaj("2026-03-03T07:00:00", "2026-03-03T15:00:00"); // 3..6
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 1)), (QList<int>{0}));
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 2)), (QList<int>{0, 1}));
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 3)), (QList<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 4)), (QList<int>{}));
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 10)), (QList<int>{2}));
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 8)), (QList<int>{}));
    v.setMaxItemsPerDay(2);
    EXPECT_EQ(v.itemsOn(QDate(2026, 3, 3)), (QList<int>{0, 1}));
    v.clearItems();
    EXPECT_TRUE(v.itemsOn(QDate(2026, 3, 3)).isEmpty());
}


// At the work-time clock's size (cells about 71 by 70 pixels) the month buttons are touch
// buttons of 50 pixels inside the caption, the day numbers and an item's text are read at
// arm's length: digits at least 11 and 9 pixels high (12-pixel numbers and 9-pixel items
// stand 9 and 7), and a schedule's hours keep all their figures in the cell.
TEST(MonthView, TouchSizedButtonsAndReadableText)
{
    MonthView v;
    v.resize(500, 500);
    v.setDate(QDate(2026, 12, 2));
    v.setToday(QDate(2026, 12, 30));
    const QDate dzien(2026, 12, 9); // a Wednesday
    auto& it = v.addItem();
    it.start = QDateTime(dzien, QTime(7, 0));
    it.end = QDateTime(dzien, QTime(15, 0));
    it.text = QStringLiteral("07:00-15:00");
    it.color = QColor(0xCE, 0xFF, 0xFF);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    for (QToolButton* b : {v.previousButton(), v.nextButton()}) {
        EXPECT_GE(b->width(), 50) << b->objectName().toStdString();
        EXPECT_GE(b->height(), 50) << b->objectName().toStdString();
        EXPECT_TRUE(v.rect().contains(b->geometry()));
        EXPECT_LT(b->geometry().bottom(), v.cellRect(v.firstShown()).top()) << "a month button over the days";
    }
    const QImage img = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect komorka = v.cellRect(dzien);
    const QRect numer(komorka.left(), komorka.top() + 1, komorka.width(), 22);
    EXPECT_GE(testy::najwyzszy_napis(img, numer), 11) << "the day number";
    const QRect pozycja = komorka.adjusted(2, 24, -2, -2);
    EXPECT_GE(testy::najwyzszy_napis(img, pozycja), 9) << "the item's text";
    // Nothing of the text is cut at the item's sides: the columns next to its edges are free
    // of dark pixels.
    for (int x : {komorka.left() + 3, komorka.right() - 3})
        EXPECT_EQ(testy::najwyzszy_napis(img, QRect(x, pozycja.top(), 1, pozycja.height())), 0) << "text cut at x " << x;
}

TEST(MonthView, CaptionUsesTheGivenMonthNames)
{
    MonthView v;
    v.setDate(QDate(2026, 10, 5));
    QStringList nazwy;
    for (int m = 1; m <= 12; ++m)
        nazwy << QStringLiteral("m%1").arg(m);
    v.setMonthNames(nazwy);
    EXPECT_EQ(v.caption(), QStringLiteral("m10 2026"));
}

} // namespace
