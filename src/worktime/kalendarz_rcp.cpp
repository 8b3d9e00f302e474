/*
 * Turns calendar query rows and month data into what the work-time calendar paints: item texts and
 * colours, month bounds, and each day cell's fill and triangle. A month's days off travel as one
 * bar-delimited string, so malowanie_dnia tests a day with a plain substring search.
 */
#include "worktime/kalendarz_rcp.h"

#include "common/formatdaty.h"
#include "screens/ekran_karty.h"
#include "widgets/screenkit.h"

namespace kalendarz_rcp {

QStringList nazwy_miesiecy()
{
    return {QStringLiteral("styczeń"),  QStringLiteral("luty"),     QStringLiteral("marzec"),
            QStringLiteral("kwiecień"), QStringLiteral("maj"),      QStringLiteral("czerwiec"),
            QStringLiteral("lipiec"),   QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
            QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};
}

QString swieta_z_dni(const QList<QDate>& dni)
{
    // Every number is closed by a bar: days 1 and 11 give "|1|11|", so a search for "|1|" cannot
    // match 11.
    QString w = QStringLiteral("|");
    for (const QDate& d : dni)
        w += QString::number(d.day()) + QLatin1Char('|');
    return w;
}

QDateTime poczatek_miesiaca(const QDate& d)
{
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime koniec_miesiaca(const QDate& d)
{
    // daysInMonth gives the last day, 28 to 31 by month and leap year.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999));
}

std::optional<Pozycja> pozycja(const QString& rodzaj, const QDateTime& od, const QDateTime& do_, int id,
                               const QString& skrot)
{
    // Only the first character counts. An empty kind becomes 'N', which the switch rejects.
    const QChar r = rodzaj.isEmpty() ? QLatin1Char('N') : rodzaj.at(0);
    Pozycja p;
    p.rodzaj = r;
    p.od = od;
    p.do_ = do_;
    p.tag = id;
    switch (r.unicode()) {
    case 'C':
        p.tekst = QStringLiteral("CHOR.");
        p.kolor = kolor_z_bgr(0x2020FF);
        break;
    case 'L':
        // hours and minutes of the long time format, start and end
        p.tekst = formatuj_date(QStringLiteral("hh:nn:ss"), od).left(5) + QLatin1Char('-')
                  + formatuj_date(QStringLiteral("hh:nn:ss"), do_).left(5);
        p.kolor = kolor_z_bgr(0xFFFFCE);
        break;
    case 'U':
        p.tekst = QStringLiteral("URLOP\r\n") + skrot;
        p.kolor = kolor_z_bgr(0xFF80FF);
        break;
    // '#' keeps empty text and an invalid colour, which means the calendar's default colour.
    case '#':
        break;
    default:
        return std::nullopt;
    }
    return p;
}

QColor kolor_soboty()
{
    return kolor_z_bgr(0xCBFF97);
}

QColor kolor_swieta()
{
    return kolor_z_bgr(0x1717FF);
}

QColor kolor_weekendu()
{
    return kolor_z_bgr(0xD7D7FF);
}

Malowanie malowanie_dnia(const QDate& dzien, const QDate& miesiac, const QString& swieta,
                         const std::optional<QDate>& zastapiony)
{
    Malowanie m;
    const bool w_miesiacu = dzien.year() == miesiac.year() && dzien.month() == miesiac.month();
    if (w_miesiacu && dzien.dayOfWeek() == Qt::Saturday)
        m.wypelnienie = kolor_soboty();
    // Tested after Saturday, so a Saturday day off takes the day-off fill.
    if (w_miesiacu && swieta.contains(QLatin1Char('|') + QString::number(dzien.day()) + QLatin1Char('|')))
        m.wypelnienie = kolor_swieta();
    // Not limited to the month shown. A stood-for day that is a Saturday gives the Saturday
    // colour; anything else, invalid dates included, gives the weekend colour.
    if (zastapiony)
        m.trojkat = zastapiony->isValid() && zastapiony->dayOfWeek() == Qt::Saturday ? kolor_soboty() : kolor_weekendu();
    return m;
}

} // namespace kalendarz_rcp
