#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;
class QToolButton;

namespace widgets {

// One read-only item of the month view: shown on every day from its start's date
// to its end's date (the start's day only when the end lies before it).
struct MonthViewItem {
    QDateTime start;
    QDateTime end;
    QString text;       // lines separated by CR LF or LF
    QColor color;       // invalid: the view's default item colour
    QColor colorTo;     // gradient end; invalid: flat in `color`
    int tag = 0;
};

// A month of day cells, six weeks of seven days, browsed month by month with two
// buttons; each day shows at most maxItemsPerDay items. The program may paint into
// each cell (onDayDraw) between the cell's background and its number and items.
class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Emits dateChanged(previous, new) when the date differs.
    void setDate(const QDate& date);
    // The day the view marks as today (tests fix it).
    QDate today() const { return m_today; }
    void setToday(const QDate& d);

    // First day of the week, Qt::Monday by default.
    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDay; }
    void setFirstDayOfWeek(Qt::DayOfWeek d);
    // Twelve names in the nominative; empty: the locale's stand-alone names.
    void setMonthNames(const QStringList& names);
    QString caption() const; // the month's name and the year
    int maxItemsPerDay() const { return m_maxItems; }
    void setMaxItemsPerDay(int n);

    QToolButton* previousButton() const { return m_prev; }
    QToolButton* nextButton() const { return m_next; }

    QColor weekendColor = QColor(0xFF, 0xD7, 0xD7);
    QColor weekendTextColor = QColor(0x7D, 0xA2, 0xCE);
    QColor todayColor = QColor(0xDC, 0xEB, 0xFC);
    QColor captionColor = QColor(0xDC, 0xEB, 0xFC);
    QColor captionColorTo = QColor(0xC1, 0xDB, 0xFC);
    QColor itemColor = QColor(0xF0, 0xF0, 0xF0);
    QColor otherMonthTextColor = QColor(0xA0, 0xA0, 0xA0);

    void clearItems();
    MonthViewItem& addItem();
    const QList<MonthViewItem>& items() const { return m_items; }
    // Indices of the items shown on a day, in the order they were added (at most maxItemsPerDay).
    QList<int> itemsOn(const QDate& day) const;

    // The first day of the six weeks shown, and a day's cell (empty when not shown).
    QDate firstShown() const;
    QRect cellRect(const QDate& day) const;
    QDate dateAt(const QPoint& p) const;

    std::function<void(QPainter& painter, const QRect& cell, const QDate& day)> onDayDraw;

    QSize sizeHint() const override { return {480, 360}; }

signals:
    void dateChanged(const QDate& previous, const QDate& current);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QRect captionRect() const;
    QRect gridRect() const;
    void paintDay(QPainter& p, const QDate& day, const QRect& r);

    QDate m_date;
    QDate m_today;
    Qt::DayOfWeek m_firstDay = Qt::Monday;
    QStringList m_monthNames;
    int m_maxItems = 5;
    QList<MonthViewItem> m_items;
    QToolButton* m_prev;
    QToolButton* m_next;
};

} // namespace widgets
