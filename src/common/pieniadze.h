#pragma once

#include <QString>

#include "fb/decimal.h"

// Money and quantities in the Polish way, from fixed-point values only.
namespace pieniadze {

// "1 234,50 zł": rounded half away from zero to grosze, blanks between thousands,
// a minus only in front of a non-zero amount.
QString kwota(const fb::Decimal& d);

// The "0.####" picture: up to `miejsca` decimals after a comma, trailing zeros dropped.
QString liczba(const fb::Decimal& d, int miejsca = 4);

// Exact quantity × price (scale = sum of the scales; rounded only beyond 18 places).
// Throws std::overflow_error when the product does not fit.
fb::Decimal iloczyn(const fb::Decimal& a, const fb::Decimal& b);

// A running total of amounts of any scale, exact to 8 decimal places and far
// beyond the 64-bit range of a single value, so a long list cannot overflow midway.
class Suma {
public:
    void dodaj(const fb::Decimal& d);
    void dodaj_iloczyn(const fb::Decimal& ilosc, const fb::Decimal& cena);
    // The total with 4 decimals; std::overflow_error when it does not fit a Decimal.
    fb::Decimal wynik() const;

private:
    __int128 m_jednostki = 0; // at scale 8
};

} // namespace pieniadze
