/*
 * Turns a date-time into text with the program's pattern letters and Polish day and month names.
 * The public formatuj_date first rewrites a leading "d MMMM" or "dd MMMM" into a quoted genitive
 * letter date. formatuj_zwykle then hands the pattern to dopisz, which walks it left to right and
 * appends to one shared result string. The composite letters ddddd, t and c recurse into dopisz
 * with the fixed formats below. Six or more d's go back through formatuj_date, so the long format
 * gets the genitive month too. An empty pattern means "c".
 */
#include "common/formatdaty.h"

#include <QStringList>

namespace {

const char16_t* const dni[7] = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                u"czwartek",  u"piątek",       u"sobota"};
const char16_t* const dni_krotkie[7] = {u"niedz.", u"pon.", u"wt.", u"śr.",
                                        u"czw.",   u"pt.",  u"sob."};
const char16_t* const miesiace[12] = {u"styczeń", u"luty",     u"marzec",      u"kwiecień",
                                      u"maj",     u"czerwiec", u"lipiec",      u"sierpień",
                                      u"wrzesień", u"październik", u"listopad", u"grudzień"};
const char16_t* const miesiace_dop[12] = {u"stycznia",  u"lutego",      u"marca",    u"kwietnia",
                                          u"maja",      u"czerwca",     u"lipca",    u"sierpnia",
                                          u"września", u"października", u"listopada", u"grudnia"};
const char16_t* const miesiace_krotkie[12] = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                              u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};

// The Polish station's short and long formats, date separator and time separator.
const QString krotka_data = QStringLiteral("dd/mm/yyyy");
const QString dluga_data = QStringLiteral("d MMMM yyyy");
const QString krotki_czas = QStringLiteral("hh:nn");
const QString dlugi_czas = QStringLiteral("hh:nn:ss");
constexpr QChar separator_daty = u'.';
constexpr QChar separator_czasu = u':';

// Left-pads with zeros to at least `cyfr` digits and never cuts a longer number, so liczba(2024,
// 2) stays "2024".
QString liczba(int n, int cyfr)
{
    return QString::number(n).rightJustified(cyfr, u'0');
}

// 1 = Sunday, as the program's day numbers go.
int dzien_tygodnia(const QDate& d)
{
    // Qt counts Monday as 1 and Sunday as 7. Sunday gives 7 % 7 + 1 = 1 and Monday gives 1 % 7 + 1
    // = 2, which matches the tables that start at niedziela.
    return d.dayOfWeek() % 7 + 1;
}

// Every pattern letter except inside quotes; "m" after "h" means minutes.
void dopisz(QString& wynik, const QString& format, const QDateTime& dt)
{
    const QDate data = dt.date();
    const QTime czas = dt.time();
    const qsizetype n = format.size();
    // Only letters update this, so in "hh:mm" the colon does not reset it and "mm" still reads as
    // minutes.
    QChar ostatni; // last letter token, upper case
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        QChar token = c;
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            token = QChar(c.unicode() - 32);
        if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
            if (token == u'M' && ostatni == u'H')
                token = u'N';
            ostatni = token;
        }
        // Counts the run of the character exactly as typed, so case matters and "Dd" is two runs
        // of one. It also moves i past the run, and each counting case calls it once.
        auto ile = [&] {
            qsizetype j = i;
            while (j < n && format[j] == c)
                ++j;
            const int k = int(j - i);
            i = j;
            return k;
        };
        switch (token.unicode()) {
        case 'Y': {
            const int k = ile();
            // Two or fewer y's give the last two digits (2024 gives "24"); three or more give all
            // four.
            wynik += k <= 2 ? liczba(data.year() % 100, 2) : liczba(data.year(), 4);
            break;
        }
        case 'M': {
            const int k = ile();
            // m and mm give the number, mmm the short name, and four or more the nominative name;
            // the genitive comes only from formatuj_date's rewrite.
            if (k <= 2)
                wynik += liczba(data.month(), k);
            else if (k == 3)
                wynik += QString::fromUtf16(miesiace_krotkie[data.month() - 1]);
            else
                wynik += nazwa_miesiaca(data.month());
            break;
        }
        case 'D': {
            const int k = ile();
            // d or dd gives the day number, ddd the short weekday, dddd the full weekday, ddddd
            // the short date, and six or more the long date.
            if (k <= 2)
                wynik += liczba(data.day(), k);
            else if (k == 3)
                wynik += QString::fromUtf16(dni_krotkie[dzien_tygodnia(data) - 1]);
            else if (k == 4)
                wynik += nazwa_dnia(dzien_tygodnia(data));
            else if (k == 5)
                dopisz(wynik, krotka_data, dt);
            else
                wynik += formatuj_date(dluga_data, dt);
            break;
        }
        case 'H':
            // Longer runs are capped at two-digit padding, so "hhh" at 9 o'clock gives "09".
            wynik += liczba(czas.hour(), qMin(ile(), 2));
            break;
        case 'N':
            wynik += liczba(czas.minute(), qMin(ile(), 2));
            break;
        case 'S':
            wynik += liczba(czas.second(), qMin(ile(), 2));
            break;
        case 'Z':
            // Padding is capped at three digits, so "zzz" at 5 ms gives "005".
            wynik += liczba(czas.msec(), qMin(ile(), 3));
            break;
        case 'T':
            // A single t gives the short time; tt or a longer run gives the long time.
            dopisz(wynik, ile() == 1 ? krotki_czas : dlugi_czas, dt);
            break;
        case 'C':
            // c advances one character at a time, so "cc" prints the date-time twice. The time is
            // appended only when it is not exactly midnight.
            ++i;
            dopisz(wynik, krotka_data, dt);
            if (czas != QTime(0, 0)) {
                wynik += u' ';
                dopisz(wynik, dlugi_czas, dt);
            }
            break;
        case '/':
            ++i;
            wynik += separator_daty;
            break;
        case ':':
            ++i;
            wynik += separator_czasu;
            break;
        case '\'':
        case '"': {
            // An unclosed quote runs to the end of the pattern.
            const qsizetype koniec = format.indexOf(c, i + 1);
            const qsizetype do_ = koniec < 0 ? n : koniec;
            // A doubled quote yields nothing rather than a quote mark. Otherwise the text between
            // the marks is copied as typed, with no letter read as a pattern.
            wynik += format.mid(i + 1, do_ - i - 1);
            i = koniec < 0 ? n : koniec + 1;
            break;
        }
        default:
            // Any other character, including digits and blanks, is copied unchanged.
            wynik += c;
            ++i;
            break;
        }
    }
}

QString formatuj_zwykle(const QString& format, const QDateTime& dt)
{
    QString wynik;
    dopisz(wynik, format.isEmpty() ? QStringLiteral("c") : format, dt);
    return wynik;
}

} // namespace

QString nazwa_dnia(int dzien_tygodnia)
{
    // An out-of-range number gives an empty text; the two month lookups below do the same.
    if (dzien_tygodnia < 1 || dzien_tygodnia > 7)
        return {};
    return QString::fromUtf16(dni[dzien_tygodnia - 1]);
}

QString nazwa_miesiaca(int miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        return {};
    return QString::fromUtf16(miesiace[miesiac - 1]);
}

QString nazwa_miesiaca_dopelniacz(int miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        return {};
    return QString::fromUtf16(miesiace_dop[miesiac - 1]);
}

QString formatuj_date(const QString& format, const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    // Only the first "d MMMM" counts; it becomes a quoted letter date when it
    // starts the pattern or follows a blank ("dddd MMMM" is left alone).
    QString s = format;
    qsizetype i = s.indexOf(QLatin1String("d MMMM"));
    if (i >= 0) {
        qsizetype dlugosc = 6;
        bool dwie_cyfry = false;
        // A 'd' just before the match widens it to "dd MMMM" and pads the day, so on 5 December
        // "dd MMMM yyyy" becomes "\"05 grudnia\" yyyy".
        if (i > 0 && s[i - 1] == u'd') {
            --i;
            dlugosc = 7;
            dwie_cyfry = true;
        }
        // In "ddd MMMM" the widened match is preceded by another 'd', not a blank, so the rewrite
        // is skipped.
        if (i == 0 || s[i - 1] == u' ') {
            const QDate d = dt.date();
            const QString tekst = liczba(d.day(), dwie_cyfry ? 2 : 1) + u' '
                + nazwa_miesiaca_dopelniacz(d.month());
            s.replace(i, dlugosc, u'"' + tekst + u'"');
        }
    }
    return formatuj_zwykle(s, dt);
}

QString formatuj_date(const QString& format, const QDate& data)
{
    // A bare date is formatted as midnight, so the "c" pattern prints the date alone.
    return formatuj_date(format, data.startOfDay());
}

void DateTimeToString_pl(QString& wynik, const QString& format, const QDateTime& dt)
{
    wynik = formatuj_date(format, dt);
}
