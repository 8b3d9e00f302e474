#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace fb {

// Fixed-point number as the database stores NUMERIC/DECIMAL: units * 10^-scale.
// Money is kept this way, never as double.
struct Decimal {
    qint64 units = 0;
    int scale = 0; // number of decimal places (0..18)

    static Decimal fromString(const QString& text, bool* ok = nullptr); // "1234.5", "-0,25"
    static Decimal fromDouble(double v, int scale);
    Decimal rescaled(int newScale) const; // rounds half away from zero
    double toDouble() const;
    QString toString() const; // "1234.5000" with '.' and all scale digits
    bool operator==(const Decimal& o) const;
    bool operator<(const Decimal& o) const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
};

void registerDecimalType();

} // namespace fb

Q_DECLARE_METATYPE(fb::Decimal)
