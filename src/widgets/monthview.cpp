/*
 * Draws a six-week calendar: a caption with the month, year and two month buttons, a row of day
 * names, then 42 day cells, each filled, optionally painted by onDayDraw, outlined, numbered and
 * topped with its items. firstShown() anchors the grid, and cellRect() and dateAt() derive days
 * and pixels from it, so painting and clicks agree. Setters only store state and call update(),
 * and paintEvent reads it all back. Each day's items are found by scanning the list in insertion
 * order, and their text shrinks step by step until it fits the cell.
 */
#include "widgets/monthview.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace widgets {

namespace {
// Month buttons as large as the touch buttons of the screens, in a caption that holds them.
constexpr int kButton = 50;
// The buttons sit at y = 3 and are 50 high, which leaves 3 pixels below them inside this 56-pixel
// caption.
constexpr int kCaption = kButton + 6;
constexpr int kDayNames = 24;
constexpr int kWeeks = 6;
// Day names and numbers; items take the largest size that fits their cell, down to the least.
constexpr int kDayText = 16;
constexpr int kItemText = 14;
constexpr int kLeastItemText = 9;

// An item's lines as drawn at a font: a line wider than the room breaks after a hyphen
// ("07:00-15:00" as "07:00-" over "15:00").
QStringList itemLines(const QString& text, const QFontMetrics& fm, int width)
{
    QString t = text;
    // CR LF becomes LF first, so splitting on LF alone leaves no stray CR at line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (const QString& line : t.split(QLatin1Char('\n'))) {
        // Only the first hyphen counts, and only when it has characters on both sides:
        // "07:00-15:00" has it at 5, giving "07:00-" and "15:00". A line without such a hyphen
        // stays whole even when too wide, and the caller's fit test then rejects the size.
        const qsizetype hyphen = line.indexOf(QLatin1Char('-'));
        if (fm.horizontalAdvance(line) > width && hyphen > 0 && hyphen < line.size() - 1) {
            lines << line.left(hyphen + 1) << line.mid(hyphen + 1);
        } else {
            lines << line;
        }
    }
    return lines;
}
} // namespace

MonthView::MonthView(QWidget* parent) : QWidget(parent)
{
    m_date = QDate::currentDate();
    m_today = m_date;
    m_prev = new QToolButton(this);
    m_prev->setObjectName(QStringLiteral("previousMonth"));
    m_prev->setText(QStringLiteral("◀"));
    m_prev->setAutoRaise(true);
    m_prev->setFocusPolicy(Qt::NoFocus);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("nextMonth"));
    m_next->setText(QStringLiteral("▶"));
    m_next->setAutoRaise(true);
    m_next->setFocusPolicy(Qt::NoFocus);
    // QDate::addMonths keeps the day where it can and otherwise uses the last day of the target
    // month, so 31 January steps to the end of February.
    connect(m_prev, &QToolButton::clicked, this, [this] { setDate(m_date.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { setDate(m_date.addMonths(1)); });
    setMinimumSize(280, 220);
}

void MonthView::setDate(const QDate& date)
{
    // An invalid or unchanged date is ignored, so dateChanged is only emitted for a real change,
    // with the old date kept for it.
    if (!date.isValid() || date == m_date)
        return;
    const QDate previous = m_date;
    m_date = date;
    update();
    emit dateChanged(previous, m_date);
}

void MonthView::setToday(const QDate& d)
{
    m_today = d;
    update();
}

void MonthView::setFirstDayOfWeek(Qt::DayOfWeek d)
{
    m_firstDay = d;
    update();
}

void MonthView::setMonthNames(const QStringList& names)
{
    m_monthNames = names;
    update();
}

QString MonthView::caption() const
{
    const int m = m_date.month();
    // Custom names apply only when there are exactly twelve; month m (1..12) reads index m - 1.
    const QString name = m_monthNames.size() == 12 ? m_monthNames.at(m - 1)
                                                     : QLocale().standaloneMonthName(m, QLocale::LongFormat);
    return name + QLatin1Char(' ') + QString::number(m_date.year());
}

void MonthView::setMaxItemsPerDay(int n)
{
    // Negative counts become 0, and then itemsOn() returns nothing.
    m_maxItems = qMax(0, n);
    update();
}

void MonthView::clearItems()
{
    m_items.clear();
    update();
}

MonthViewItem& MonthView::addItem()
{
    m_items.append(MonthViewItem{});
    update();
    return m_items.last();
}

QList<int> MonthView::itemsOn(const QDate& day) const
{
    QList<int> shown;
    // Collection stops once m_maxItems indices are found, so later matching items are not shown.
    // An end before the start counts as the start's day; an item with an invalid start is never
    // shown.
    for (int i = 0; i < m_items.size() && shown.size() < m_maxItems; ++i) {
        const QDate a = m_items[i].start.date();
        const QDate b = qMax(a, m_items[i].end.date());
        if (a.isValid() && day >= a && day <= b)
            shown.append(i);
    }
    return shown;
}

QDate MonthView::firstShown() const
{
    const QDate first(m_date.year(), m_date.month(), 1);
    // Qt numbers Monday 1 to Sunday 7. If the 1st is a Wednesday (3) and weeks start on Monday
    // (1), back = (3 - 1 + 7) % 7 = 2, so the grid starts two days earlier; a month beginning on
    // the first weekday gets back = 0.
    const int back = (first.dayOfWeek() - int(m_firstDay) + 7) % 7;
    return first.addDays(-back);
}

QRect MonthView::captionRect() const
{
    return QRect(0, 0, width(), kCaption);
}

QRect MonthView::gridRect() const
{
    return QRect(0, kCaption + kDayNames, width(), height() - kCaption - kDayNames);
}

QRect MonthView::cellRect(const QDate& day) const
{
    const qint64 n = firstShown().daysTo(day);
    if (n < 0 || n >= 7 * kWeeks)
        return {};
    const QRect g = gridRect();
    const int col = int(n % 7), row = int(n / 7);
    // Edges come from col * width / 7, so cells tile the grid without rounding drift: at width
    // 700, column 2 spans 200..299 and column 3 starts at 300.
    const int x0 = g.left() + col * g.width() / 7, x1 = g.left() + (col + 1) * g.width() / 7;
    const int y0 = g.top() + row * g.height() / kWeeks, y1 = g.top() + (row + 1) * g.height() / kWeeks;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QDate MonthView::dateAt(const QPoint& p) const
{
    const QRect g = gridRect();
    // Points in the caption or day-name row give an invalid date, and an empty grid avoids
    // dividing by zero below.
    if (!g.contains(p) || g.width() <= 0 || g.height() <= 0)
        return {};
    const int col = qBound(0, (p.x() - g.left()) * 7 / g.width(), 6);
    const int row = qBound(0, (p.y() - g.top()) * kWeeks / g.height(), kWeeks - 1);
    return firstShown().addDays(row * 7 + col);
}

void MonthView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Placed on every resize so the next button follows the right edge, 4 pixels in.
    m_prev->setGeometry(4, 3, kButton, kButton);
    m_next->setGeometry(width() - kButton - 4, 3, kButton, kButton);
}

void MonthView::mousePressEvent(QMouseEvent* e)
{
    // A day of the neighbouring month shown in the grid becomes the date, which moves the view to
    // that month.
    const QDate d = dateAt(e->position().toPoint());
    if (d.isValid())
        setDate(d);
    QWidget::mousePressEvent(e);
}

void MonthView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);

    const QRect c = captionRect();
    QLinearGradient grad(c.topLeft(), c.bottomLeft());
    grad.setColorAt(0, captionColor);
    grad.setColorAt(1, captionColorTo);
    p.fillRect(c, grad);
    QFont cf(QStringLiteral("Tahoma"));
    cf.setBold(true);
    cf.setPixelSize(24);
    p.setFont(cf);
    p.setPen(Qt::black);
    p.drawText(c, Qt::AlignCenter, caption());

    QFont df = font();
    df.setPixelSize(kDayText);
    p.setFont(df);
    const QRect g = gridRect();
    for (int i = 0; i < 7; ++i) {
        // Maps column i to a weekday from m_firstDay: with Sunday (7) first, i = 0 gives (6 + 0) %
        // 7 + 1 = 7 and i = 1 gives 1.
        const int dow = (int(m_firstDay) - 1 + i) % 7 + 1;
        const QRect r(g.left() + i * g.width() / 7, kCaption, g.width() / 7, kDayNames);
        p.drawText(r, Qt::AlignCenter, QLocale().dayName(dow, QLocale::ShortFormat));
    }
    const QDate first = firstShown();
    for (int n = 0; n < 7 * kWeeks; ++n) {
        const QDate d = first.addDays(n);
        paintDay(p, d, cellRect(d));
    }
}

void MonthView::paintDay(QPainter& p, const QDate& day, const QRect& r)
{
    // Saturday and Sunday are the weekend whatever the first weekday; the today colour overrides
    // the weekend colour.
    const bool weekend = day.dayOfWeek() >= 6;
    const bool inMonth = day.month() == m_date.month() && day.year() == m_date.year();
    QColor bg = Qt::white;
    if (weekend)
        bg = weekendColor;
    if (day == m_today)
        bg = todayColor;
    p.fillRect(r, bg);
    // save() and restore() keep the callback's pen, brush and clip changes from reaching the
    // border, number and items.
    if (onDayDraw) {
        p.save();
        onDayDraw(p, r, day);
        p.restore();
    }
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);

    QFont nf = font();
    nf.setPixelSize(kDayText);
    nf.setBold(day == m_today);
    p.setFont(nf);
    p.setPen(!inMonth ? otherMonthTextColor : weekend ? weekendTextColor : QColor(Qt::black));
    // The number's line height is kept so the item area starts below it.
    const int numberHeight = QFontMetrics(nf).height();
    p.drawText(r.adjusted(2, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, QString::number(day.day()));

    const QList<int> shown = itemsOn(day);
    if (shown.isEmpty())
        return;
    const QRect area = r.adjusted(2, numberHeight + 1, -2, -2);
    // The largest text at which every item's lines fit the cell; below the least size the
    // items are shrunk alike instead.
    QFont itf = font();
    QList<QStringList> lines;
    QList<int> heights;
    int total = 0;
    // Sizes run from 14 down to 9 pixels, stopping at the first where every line fits the width
    // and the items fit the height. If none fits, the 9-pixel lines and heights stay.
    for (int px = kItemText; px >= kLeastItemText; --px) {
        itf.setPixelSize(px);
        const QFontMetrics fm(itf);
        lines.clear();
        heights.clear();
        total = 0;
        bool fits = true;
        for (int i : shown) {
            // An empty text still counts as one blank line, so its item gets a bar of one line's
            // height.
            const QStringList l = m_items[i].text.isEmpty() ? QStringList{QString()} : itemLines(m_items[i].text, fm, area.width() - 4);
            for (const QString& line : l)
                fits = fits && fm.horizontalAdvance(line) <= area.width() - 4;
            lines.append(l);
            // Each item takes its line count times the font height plus 2 pixels: two 17-pixel
            // lines give 36.
            heights.append(int(l.size()) * fm.height() + 2);
            total += heights.last();
        }
        if (fits && total <= area.height())
            break;
    }
    p.setFont(itf);
    // When even the least size overflows, all items shrink by the same factor: an area of 90
    // against a total of 120 gives 0.75, so a 36-pixel item gets 27.
    const double scale = total > area.height() && total > 0 ? double(area.height()) / total : 1.0;
    p.setRenderHint(QPainter::Antialiasing, true);
    double y = area.top();
    for (int k = 0; k < shown.size(); ++k) {
        const MonthViewItem& it = m_items[shown[k]];
        const double h = heights[k] * scale;
        // y stays fractional and each height is int(y + h) - int(y), so rounding never
        // accumulates. The minus 1 leaves a pixel between bars, and a bar is never under 2 pixels
        // high.
        const QRect ir(area.left(), int(y), area.width(), qMax(2, int(y + h) - int(y) - 1));
        y += h;
        const QColor from = it.color.isValid() ? it.color : itemColor;
        const QColor to = it.colorTo.isValid() ? it.colorTo : from;
        QLinearGradient ig(ir.topLeft(), ir.bottomLeft());
        ig.setColorAt(0, from);
        ig.setColorAt(1, to);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(ig);
        p.drawRoundedRect(ir, 3, 3);
        if (!it.text.isEmpty()) {
            const QString t = lines[k].join(QLatin1Char('\n'));
            p.setPen(Qt::black);
            p.save();
            // The clip keeps text taller than a shrunk bar from running onto its neighbours.
            p.setClipRect(ir);
            p.drawText(ir.adjusted(2, 0, -2, 0), Qt::AlignCenter, t);
            p.restore();
        }
    }
    // The same painter draws the next cell, whose fill and border are meant without antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace widgets
