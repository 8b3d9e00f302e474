/*
 * Checks formatuj_date, which turns a pattern and a date or date-time into Polish text, against
 * tables of pattern, moment and expected result, each row run under SCOPED_TRACE so a failure
 * names its pattern. The tables fix which letter runs are fields and when a month name after a day
 * number takes the genitive form. They also fix how quoted text, the short, long and default forms
 * are written, and that an invalid date gives empty text. DateTimeToString_pl is checked to
 * overwrite its output argument with the same text.
 */
#include "common/formatdaty.h"

#include <gtest/gtest.h>

namespace {

// Thursday, 10 December 2026.
const QDateTime czwartek(QDate(2026, 12, 10), QTime(14, 5, 9, 7));
// A second moment whose day, hour, minute and second are all one digit, so the cases can tell "d"
// from "dd" and "h" from "hh".
const QDateTime piaty(QDate(2026, 12, 5), QTime(9, 3, 4, 7));

// One table row: a UTF-8 pattern, the moment to format and the UTF-8 text expected; both strings
// go through QString::fromUtf8 so Polish letters compare exactly.
struct Przypadek {
    const char* format;
    QDateTime kiedy;
    const char* wynik;
};

TEST(FormatujDate, ProgramPatterns)
{
    // Patterns as the calls below use them; "/" is expected to come out as a dot, and both "HH"
    // and "hh" give the two-digit hour while "mm" right after the hour gives minutes.
    const Przypadek przypadki[] = {
        // clock labels: genitive only for the month after the day number
        {"dddd | d MMMM yyyy | hh:nn:ss", czwartek, "czwartek | 10 grudnia 2026 | 14:05:09"},
        // lower-case mmmm is not the letter date
        {"dddd | d mmmm yyyy | hh:nn:ss", czwartek, "czwartek | 10 grudzień 2026 | 14:05:09"},
        {"yyyy-mm-dd hh:nn:ss ", czwartek, "2026-12-10 14:05:09 "},
        {"dd MMMM yyyy", piaty, "05 grudnia 2026"},
        {"d MMMM yyyy", piaty, "5 grudnia 2026"},
        {"dddd d MMMM yyyy", czwartek, "czwartek 10 grudnia 2026"},
        {"hh:nn", piaty, "09:03"},
        {"dd/MM/yyyy hh:mm", czwartek, "10.12.2026 14:05"},
        {"dd/MM/yyyy HH:mm", piaty, "05.12.2026 09:03"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.format);
        EXPECT_EQ(formatuj_date(QString::fromUtf8(p.format), p.kiedy), QString::fromUtf8(p.wynik));
    }
}

TEST(FormatujDate, OnlyTheFirstDayAndMonthAtAWordStart)
{
    // The genitive goes only to the first "d MMMM" that starts a word: the second in "d MMMM, d
    // MMMM" stays nominative, and so does one preceded by a letter or by a comma with no blank. "d
    // MMMMM" splits into "MMMM" and "M", giving the genitive name followed by the month number 12.
    const Przypadek przypadki[] = {
        // day name, blank, month: no day number, so nominative
        {"dddd MMMM", czwartek, "czwartek grudzień"},
        // "ddddd" is the short date; the "d MMMM" inside it is not at a word start
        {"ddddd MMMM", czwartek, "10.12.2026 grudzień"},
        {"MMMM yyyy", czwartek, "grudzień 2026"},
        {"d MMMM, d MMMM", czwartek, "10 grudnia, 10 grudzień"},
        {"xd MMMM", czwartek, "x10 grudzień"},
        {"'Dziś:' d MMMM", czwartek, "Dziś: 10 grudnia"},
        {"d MMMMM", czwartek, "10 grudnia12"},
        {"d MMM", czwartek, "10 gru"},
        {"dddd,d MMMM", czwartek, "czwartek,10 grudzień"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.format);
        EXPECT_EQ(formatuj_date(QString::fromUtf8(p.format), p.kiedy), QString::fromUtf8(p.wynik));
    }
}

TEST(FormatujDate, PatternLetters)
{
    // Every field except the year and the 45 milliseconds has one digit, so padding shows: "z"
    // gives 45 and "zzz" gives 045.
    const QDateTime rano(QDate(2005, 1, 3), QTime(7, 8, 9, 45));
    // Runs are read greedily, so "hhh" gives the same as "hh", and a quote that is never closed
    // runs to the end of the pattern. "c" and the empty pattern both give the short date with the
    // long time, and "c" drops the time at midnight.
    const Przypadek przypadki[] = {
        {"d.m.yy", rano, "3.1.05"},
        {"dd.mm.y", rano, "03.01.05"},
        {"yyyy", rano, "2005"},
        {"ddd, mmm", rano, "pon., sty"},
        {"mmmm MMMM", rano, "styczeń styczeń"},
        {"Mmmm", rano, "1sty"}, // a run is one letter in one case
        {"h:n:s.z", rano, "7:8:9.45"},
        {"hh:nn:ss.zzz", rano, "07:08:09.045"},
        {"hhh", rano, "07"},
        {"hh:mm:ss", rano, "07:08:09"},       // m after h is minutes
        {"mm hh mm mm", rano, "01 07 08 01"}, // only directly after h
        {"hh 'h' mm", rano, "07 h 08"},       // literals do not break the rule
        {"'dd' \"mm\" dd", rano, "dd mm 03"},
        {"'nie zamknięty", rano, "nie zamknięty"},
        {"t", rano, "07:08"},
        {"tt", rano, "07:08:09"},
        {"c", rano, "03.01.2005 07:08:09"},
        {"", rano, "03.01.2005 07:08:09"},
        {"c", QDateTime(QDate(2005, 1, 3), QTime(0, 0)), "03.01.2005"},
        {"dddddd", rano, "3 stycznia 2005"},
        {"[x] # ż", rano, "[x] # ż"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.format);
        EXPECT_EQ(formatuj_date(QString::fromUtf8(p.format), p.kiedy), QString::fromUtf8(p.wynik));
    }
}

TEST(FormatujDate, EveryWeekdayAndMonth)
{
    // Indexed by weekday from Monday, matching i stepping from a Monday through the following
    // Sunday.
    const char* const dni[] = {"poniedziałek", "wtorek", "środa", "czwartek",
                               "piątek",       "sobota", "niedziela"};
    // 7 December 2026 is a Monday.
    for (int i = 0; i < 7; ++i) {
        const QDate d(2026, 12, 7 + i);
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(formatuj_date(u"dddd"_qs, d), QString::fromUtf8(dni[i]));
    }
    const char* const mian[] = {"styczeń", "luty",     "marzec",   "kwiecień",
                                "maj",     "czerwiec", "lipiec",   "sierpień",
                                "wrzesień", "październik", "listopad", "grudzień"};
    // mian holds the forms expected for "MMMM" alone, dop the forms expected after a day number,
    // both indexed by month minus one.
    const char* const dop[] = {"stycznia", "lutego",  "marca",    "kwietnia",
                               "maja",     "czerwca", "lipca",    "sierpnia",
                               "września", "października", "listopada", "grudnia"};
    for (int m = 1; m <= 12; ++m) {
        const QDate d(2026, m, 1);
        SCOPED_TRACE(m);
        EXPECT_EQ(formatuj_date(u"MMMM"_qs, d), QString::fromUtf8(mian[m - 1]));
        EXPECT_EQ(formatuj_date(u"d MMMM"_qs, d), u"1 "_qs + QString::fromUtf8(dop[m - 1]));
    }
}

TEST(FormatujDate, InvalidDateGivesEmptyText)
{
    // Default-constructed QDateTime and QDate are invalid; the name lookups also give empty text
    // for day 0 and for months 0 and 13.
    EXPECT_EQ(formatuj_date(u"dddd | d MMMM yyyy"_qs, QDateTime()), QString());
    EXPECT_EQ(formatuj_date(u"dd.mm.yyyy"_qs, QDate()), QString());
    EXPECT_EQ(nazwa_dnia(0), QString());
    EXPECT_EQ(nazwa_miesiaca(13), QString());
    EXPECT_EQ(nazwa_miesiaca_dopelniacz(0), QString());
}

TEST(DateTimeToStringPl, WritesTheResult)
{
    // The output starts with other text, so the first check proves it is replaced and the
    // invalid-date call proves it is cleared rather than left as it was.
    QString wynik = u"poprzedni"_qs;
    DateTimeToString_pl(wynik, u"dddd | d MMMM yyyy | hh:nn:ss"_qs, czwartek);
    EXPECT_EQ(wynik, u"czwartek | 10 grudnia 2026 | 14:05:09"_qs);
    DateTimeToString_pl(wynik, u"hh:nn"_qs, QDateTime());
    EXPECT_EQ(wynik, QString());
}

} // namespace
