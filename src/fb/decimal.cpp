/*
 * Parses, rounds, formats, compares and adds fixed-point values held as an integer count of units
 * at a decimal scale. Every binary operator first brings both operands to the larger of their two
 * scales through rescaled, so values written with different numbers of places still line up.
 * registerDecimalType teaches QVariant to turn a Decimal into double, text and integers, and its
 * conversions run only after it has been called.
 */
#include "fb/decimal.h"

#include <cmath>

namespace fb {
namespace {
// Returns 1 for zero or a negative n.
qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}
} // namespace

Decimal Decimal::fromString(const QString& text, bool* ok)
{
    Decimal d;
    // A comma decimal separator is accepted by turning it into a dot before parsing.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // Example "-0,25" becomes "0.25" with neg set, so whole is "0" and frac is "25". Input with no
    // digits at all, such as "." or "-", fails, and so does a second dot, because it stays inside
    // frac and is no digit.
    bool good = !t.isEmpty() && (whole.size() + frac.size()) > 0 && frac.size() <= 18 && whole.size() <= 18;
    for (QChar c : whole + frac)
        good = good && c.isDigit();
    if (good) {
        d.scale = int(frac.size());
        // For "12.5" the scale is 1 and units are 12*10+5=125; a missing whole part such as ".5"
        // counts as 0.
        d.units = (whole.isEmpty() ? 0 : whole.toLongLong()) * pow10(d.scale) + (frac.isEmpty() ? 0 : frac.toLongLong());
        if (neg)
            d.units = -d.units;
    }
    if (ok)
        *ok = good;
    return good ? d : Decimal{};
}

Decimal Decimal::fromDouble(double v, int scale)
{
    // std::llround rounds halves away from zero, so 0.125 at scale 2 becomes 13 units.
    return Decimal{qint64(std::llround(v * double(pow10(scale)))), scale};
}

Decimal Decimal::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale)
        return Decimal{units * pow10(newScale - scale), newScale};
    const qint64 div = pow10(scale - newScale);
    qint64 q = units / div;
    const qint64 r = units % div;
    // Integer division truncates toward zero, so the dropped remainder decides the rounding.
    // Example: units -1250 at scale 3 to scale 1 gives div 100, q -12, r -50, and 2*50 >= 100
    // moves q to -13.
    if (2 * (r < 0 ? -r : r) >= div)
        q += units < 0 ? -1 : 1;
    return Decimal{q, newScale};
}

double Decimal::toDouble() const
{
    return double(units) / double(pow10(scale));
}

QString Decimal::toString() const
{
    const qint64 div = pow10(scale);
    // The magnitude is built from units+1 so the most negative qint64 can be negated without
    // overflowing.
    const quint64 a = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    QString s = QString::number(a / quint64(div));
    if (scale > 0)
        s += QLatin1Char('.') + QString::number(a % quint64(div)).rightJustified(scale, QLatin1Char('0'));
    return units < 0 ? QLatin1Char('-') + s : s;
}

bool Decimal::operator==(const Decimal& o) const
{
    const int s = std::max(scale, o.scale);
    return rescaled(s).units == o.rescaled(s).units;
}

bool Decimal::operator<(const Decimal& o) const
{
    const int s = std::max(scale, o.scale);
    return rescaled(s).units < o.rescaled(s).units;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const int s = std::max(scale, o.scale);
    return Decimal{rescaled(s).units + o.rescaled(s).units, s};
}

Decimal Decimal::operator-(const Decimal& o) const
{
    const int s = std::max(scale, o.scale);
    return Decimal{rescaled(s).units - o.rescaled(s).units, s};
}

void registerDecimalType()
{
    static const bool done = [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        // Integer conversions round through rescaled(0), so 2.5 becomes 3.
        QMetaType::registerConverter<Decimal, qlonglong>([](const Decimal& d) { return d.rescaled(0).units; });
        QMetaType::registerConverter<Decimal, int>([](const Decimal& d) { return int(d.rescaled(0).units); });
        return true;
    }();
    (void)done;
}

} // namespace fb
