/*
 * Maps mode letters to TrybStacji and back, picks the canteen a confirmed meal is written with,
 * and checks the present local time against a treatment's allowed window. It also keeps one shared
 * default settings value for screens that were handed none.
 */
#include "screens/ustawienia_stacji.h"

#include "data/zegary.h"

namespace {

// Milliseconds as whole minutes, halves to even.
int minuty_zaokraglone(int ms)
{
    // Example: 90000 ms gives q 1 and r 30000 with q odd, so 2 minutes; 150000 ms gives q 2 and r
    // 30000 with q even, so it stays 2.
    int q = ms / 60000;
    const int r = ms % 60000;
    if (r > 30000 || (r == 30000 && (q % 2) == 1))
        ++q;
    return q;
}

} // namespace

int UstawieniaStolowki::stolowka_wpisu(int stolowka_kuracjusza) const
{
    // Example: with Stolowka 5 and Stolowka2 7, a patient of 7 gets 7 and any other patient gets
    // 5; with Stolowka -1 every patient gets 7.
    if (Stolowka2 > 0 && stolowka_kuracjusza == Stolowka2)
        return Stolowka2;
    if (Stolowka > 0)
        return Stolowka;
    return Stolowka2;
}

TrybStacji tryb_z_litery(QChar litera)
{
    switch (litera.unicode()) {
    case 'Z':
        return TrybStacji::zabiegi;
    case 'S':
        return TrybStacji::stolowka;
    case 'B':
        return TrybStacji::basen;
    case 'W':
        return TrybStacji::brama;
    case 'R':
        return TrybStacji::czas_pracy;
    default:
        return TrybStacji::nieznany;
    }
}

QChar litera_trybu(TrybStacji tryb)
{
    switch (tryb) {
    case TrybStacji::zabiegi:
        return QLatin1Char('Z');
    case TrybStacji::stolowka:
        return QLatin1Char('S');
    case TrybStacji::basen:
        return QLatin1Char('B');
    case TrybStacji::brama:
        return QLatin1Char('W');
    case TrybStacji::czas_pracy:
        return QLatin1Char('R');
    case TrybStacji::nieznany:
        break;
    }
    return QLatin1Char('N');
}

bool UstawieniaStacji::SprawdzCzas(const QTime& g) const
{
    if (!sprawdzaj_czas)
        return true;
    const int teraz = zegary::lokalny().time().msecsSinceStartOfDay();
    const int plan = g.msecsSinceStartOfDay();
    // Within one day, no wrap: a planned 23:55 at 00:05 is 1430 minutes ahead.
    const bool przed = plan >= teraz;
    const int minuty = minuty_zaokraglone(przed ? plan - teraz : teraz - plan);
    return minuty <= (przed ? czas_przed : czas_po);
}

const UstawieniaStacji& ustawienia_albo_domyslne(const UstawieniaStacji* ustawienia)
{
    // A function-local static is built once on first use, so the returned reference stays valid
    // for the whole run.
    static const UstawieniaStacji domyslne;
    return ustawienia ? *ustawienia : domyslne;
}
