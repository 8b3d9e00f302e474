/*
 * Formats and multiplies fixed-point fb::Decimal values, each an integer count of units at a
 * decimal scale. The work is done in 128-bit integers, so rescaling and products do not overflow
 * 64 bits along the way. przeskaluj is the one rounding point, and every conversion rounds half
 * away from zero. Suma keeps its running total at scale 8 and drops to scale 4 only in wynik.
 */
#include "common/pieniadze.h"

#include <limits>
#include <stdexcept>

namespace pieniadze {

namespace {

using i128 = __int128;

constexpr int kSkalaSumy = 8;

i128 potega10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Moves a value from scale `z` to scale `na`, rounding half away from zero.
i128 przeskaluj(i128 v, int z, int na)
{
    if (na >= z)
        return v * potega10(na - z);
    // 1.235 at scale 3 moved to scale 2 gives q = 123, r = 5, and 2·5 ≥ 10, so the result is 124.
    // For -1.235 the remainder is -5 and q moves down to -124.
    const i128 dziel = potega10(z - na);
    i128 q = v / dziel;
    const i128 r = v % dziel;
    if (2 * (r < 0 ? -r : r) >= dziel)
        q += v < 0 ? -1 : 1;
    return q;
}

bool miesci_sie(i128 v)
{
    return v >= i128(std::numeric_limits<qint64>::min()) && v <= i128(std::numeric_limits<qint64>::max());
}

QString cyfry(i128 v) // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

QString kwota(const fb::Decimal& d)
{
    const i128 grosze = przeskaluj(d.units, d.scale, 2);
    const bool ujemna = grosze < 0;
    const i128 abs = ujemna ? -grosze : grosze;
    const QString calosc = cyfry(abs / 100);
    QString grupy;
    for (qsizetype i = 0; i < calosc.size(); ++i) {
        // A blank goes before each digit whose count of remaining digits is a multiple of three,
        // so "1234567" becomes "1 234 567".
        if (i > 0 && (calosc.size() - i) % 3 == 0)
            grupy += QLatin1Char(' ');
        grupy += calosc[i];
    }
    const int reszta = int(abs % 100);
    // The sign is taken from the rounded grosze, so -0.004 prints as "0,00 zł" with no minus.
    return (ujemna ? QStringLiteral("-") : QString()) + grupy + QLatin1Char(',')
           + QStringLiteral("%1").arg(reszta, 2, 10, QLatin1Char('0')) + QStringLiteral(" zł");
}

QString liczba(const fb::Decimal& d, int miejsca)
{
    const i128 v = przeskaluj(d.units, d.scale, miejsca);
    const bool ujemna = v < 0;
    const i128 abs = ujemna ? -v : v;
    const i128 dziel = potega10(miejsca);
    QString wynik = cyfry(abs / dziel);
    if (miejsca > 0) {
        QString ulamek = cyfry(abs % dziel).rightJustified(miejsca, QLatin1Char('0'));
        // Trailing zeros are dropped after rounding: 2.50 at 4 places gives "2,5", and 3.00001
        // gives "3".
        while (!ulamek.isEmpty() && ulamek.endsWith(QLatin1Char('0')))
            ulamek.chop(1);
        if (!ulamek.isEmpty())
            wynik += QLatin1Char(',') + ulamek;
    }
    return (ujemna ? QStringLiteral("-") : QString()) + wynik;
}

fb::Decimal iloczyn(const fb::Decimal& a, const fb::Decimal& b)
{
    i128 v = i128(a.units) * i128(b.units);
    int skala = a.scale + b.scale;
    // Drops one place at a time, with rounding, until the scale is at most 18 and the value fits a
    // qint64. Scale 0 is the floor; a value that still does not fit then throws.
    while (skala > 0 && (skala > 18 || !miesci_sie(v))) {
        v = przeskaluj(v, skala, skala - 1);
        --skala;
    }
    if (!miesci_sie(v))
        throw std::overflow_error("pieniadze::iloczyn");
    return fb::Decimal{qint64(v), skala};
}

void Suma::dodaj(const fb::Decimal& d)
{
    m_jednostki += przeskaluj(d.units, d.scale, kSkalaSumy);
}

void Suma::dodaj_iloczyn(const fb::Decimal& ilosc, const fb::Decimal& cena)
{
    const i128 v = i128(ilosc.units) * i128(cena.units);
    // The product is kept at full 128-bit precision until the single rounding to scale 8.
    m_jednostki += przeskaluj(v, ilosc.scale + cena.scale, kSkalaSumy);
}

fb::Decimal Suma::wynik() const
{
    const i128 v = przeskaluj(m_jednostki, kSkalaSumy, 4);
    if (!miesci_sie(v))
        throw std::overflow_error("pieniadze::Suma");
    return fb::Decimal{qint64(v), 4};
}

} // namespace pieniadze
