/*
 * Gathers helpers shared across the program. They cover tag lookup in texts, a printer choice
 * stored per role, Polish plural forms with spelled-out periods and ages, sex read from a PESEL
 * number, and building SQL IN conditions. The printer functions accept an optional printer list
 * and settings store, falling back to the system printers and the user store. warunek_in splits
 * long value lists into IN groups joined by "or" and adds LIKE terms for values with wildcards.
 */
#include "common/wspolne.h"

#include "platform/network.h"
#include "platform/power.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QPrinterInfo>

namespace {

// The number of values in one IN group; the next value starts a new "or pole in (" group.
constexpr int wartosci_na_liste = 251;

QStringList drukarki_systemu(const QStringList* drukarki)
{
    return drukarki ? *drukarki : QPrinterInfo::availablePrinterNames();
}

QString klucz_drukarki(const QString& klucz, const QString& rola)
{
    QString k = klucz;
    // A backslash is added only between a non-empty key and the subkey: key "A" with role "B"
    // gives "A\Drukarka\B", and an empty key gives "Drukarka\B".
    if (!k.isEmpty() && !k.endsWith(u'\\'))
        k += u'\\';
    return k + QStringLiteral("Drukarka\\") + rola;
}

int indeks_bez_wielkosci(const QStringList& lista, const QString& nazwa)
{
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].compare(nazwa, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QString nazwa_wartosci_drukarki = QStringLiteral("NazwaDrukarki");

QString podwoj_apostrofy(QString s)
{
    return s.replace(u'\'', QStringLiteral("''"));
}

} // namespace

// Returns the text from after the first occurrence of the tag up to the next ']', so tag "[ID=" in
// "x[ID=42]y" gives "42". A missing tag or a missing closing bracket gives an empty text.
QString wartosc_znacznika(const QString& tekst, const QString& znacznik)
{
    if (znacznik.isEmpty())
        return {};
    const qsizetype p = tekst.indexOf(znacznik);
    if (p < 0)
        return {};
    const qsizetype od = p + znacznik.size();
    const qsizetype koniec = tekst.indexOf(u']', od);
    if (koniec < 0)
        return {};
    return tekst.mid(od, koniec - od);
}

// Only each line's first occurrence of the tag is compared. An empty wartosc also matches a line
// without the tag, because such a line yields an empty text.
int indeks_znacznika(const QStringList& lista, const QString& znacznik, const QString& wartosc)
{
    for (int i = 0; i < lista.size(); ++i)
        if (wartosc_znacznika(lista[i], znacznik) == wartosc)
            return i;
    return -1;
}

int indeks_drukarki(const QString& nazwa, const QStringList* drukarki)
{
    return indeks_bez_wielkosci(drukarki_systemu(drukarki), nazwa);
}

void wczytaj_drukarki(QComboBox* lista, const QString& rola, const QString& klucz,
                      const QStringList* drukarki, const platform::SettingsStore* magazyn)
{
    if (!lista)
        return;
    const QStringList nazwy = drukarki_systemu(drukarki);
    lista->clear();
    lista->addItems(nazwy);
    const platform::SettingsStore& m = magazyn ? *magazyn : platform::SettingsStore::user();
    const QString zapisana = m.readString(klucz_drukarki(klucz, rola), nazwa_wartosci_drukarki);
    const int i = indeks_bez_wielkosci(nazwy, zapisana);
    // If the saved name is not found (case ignored), the first printer is selected, or nothing
    // when the list is empty.
    lista->setCurrentIndex(i >= 0 ? i : (nazwy.isEmpty() ? -1 : 0));
}

bool zapisz_drukarke(QComboBox* lista, const QString& rola, const QString& klucz,
                     platform::SettingsStore* magazyn)
{
    if (!lista)
        return false;
    platform::SettingsStore& m = magazyn ? *magazyn : platform::SettingsStore::user();
    // Saves the displayed text, which is empty when nothing is selected.
    return m.writeString(klucz_drukarki(klucz, rola), nazwa_wartosci_drukarki, lista->currentText());
}

int obiekt_wybranego(QComboBox* lista, int domyslny)
{
    if (!lista || lista->currentIndex() < 0)
        return domyslny;
    // Items with no data read as 0, not domyslny.
    return lista->itemData(lista->currentIndex()).toInt();
}

QChar znak_lub(const QString& tekst, int pozycja, QChar domyslny)
{
    // pozycja is 1-based: position 1 of "abc" gives 'a', and 0 or a position past the end gives
    // domyslny.
    if (pozycja < 1 || pozycja > tekst.size())
        return domyslny;
    return tekst[pozycja - 1];
}

QString odmiana(int n, const QString& jeden, const QString& dwa_cztery, const QString& piec)
{
    // Unsigned so that the lowest integer has an absolute value too.
    const unsigned int m = n < 0 ? 0u - unsigned(n) : unsigned(n);
    // Only exactly 1 takes the singular, and 11 to 19 take piec. Otherwise a last digit of 2 to 4
    // takes dwa_cztery, so 22 gives dwa_cztery while 12 and 21 give piec.
    if (m == 1)
        return jeden;
    if (m >= 11 && m <= 19)
        return piec;
    const unsigned int cyfra = m % 10;
    if (cyfra >= 2 && cyfra <= 4)
        return dwa_cztery;
    return piec;
}

QString okres_slownie(const QDate& od_dnia, const QDate& do_dnia)
{
    if (!od_dnia.isValid() || !do_dnia.isValid() || od_dnia >= do_dnia)
        return {};
    const int y1 = od_dnia.year(), m1 = od_dnia.month(), d1 = od_dnia.day();
    int y2 = do_dnia.year(), m2 = do_dnia.month();
    const int d2 = do_dnia.day();
    int dni;
    // From 31 January to 1 March in a common year, the end day 1 is smaller than 31, so February
    // is borrowed. That gives 1 + max(0, 28 − 31) = 1 day, leaving 1 month.
    if (d2 >= d1) {
        dni = d2 - d1;
    } else {
        // Borrow the month before the end date; January borrows 31 days.
        --m2;
        if (m2 >= 1)
            dni = d2 + qMax(0, QDate(y2, m2, 1).daysInMonth() - d1);
        else
            dni = d2 - d1 + 31;
    }
    // When the end month falls before the start month, a year is borrowed.
    if (m2 < m1) {
        --y2;
        m2 += 12;
    }
    const int miesiecy = m2 - m1;
    const int lat = y2 - y1;

    QString s;
    // Zero parts are left out. When the day count is zero, the text ends with the blank that
    // follows the last part.
    if (lat > 0)
        s += QString::number(lat) + u' ' + odmiana(lat, u"rok"_qs, u"lata"_qs, u"lat"_qs) + u' ';
    if (miesiecy > 0)
        s += QString::number(miesiecy) + u' '
            + odmiana(miesiecy, u"miesiąc"_qs, u"miesiące"_qs, u"miesięcy"_qs) + u' ';
    if (dni > 0)
        s += QString::number(dni) + u' ' + odmiana(dni, u"dzień"_qs, u"dni"_qs, u"dni"_qs);
    return s;
}

QString okres_do_dzis_slownie(const QDate& data, const QDate& dzis)
{
    // An invalid dzis means today. An empty period gives just ".".
    return okres_slownie(data, dzis.isValid() ? dzis : QDate::currentDate()) + u'.';
}

int wiek(const QDate& data_urodzenia, const QDate& na_dzien)
{
    if (!data_urodzenia.isValid() || !na_dzien.isValid())
        return -1;
    int lat = na_dzien.year() - data_urodzenia.year();
    if (na_dzien.month() < data_urodzenia.month()
        || (na_dzien.month() == data_urodzenia.month() && na_dzien.day() < data_urodzenia.day()))
        --lat;
    // An age outside 0 to 109 counts as unknown (-1), like an invalid date; reaching the same
    // month and day counts as a full year.
    return lat < 0 || lat >= 110 ? -1 : lat;
}

QString wiek_slownie(const QDate& data_urodzenia, const QDate& na_dzien)
{
    const int w = wiek(data_urodzenia, na_dzien);
    if (w < 0)
        return {};
    return QString::number(w) + u' ' + odmiana(w, u"rok"_qs, u"lata"_qs, u"lat"_qs);
}

QChar plec_z_pesel(const QString& pesel)
{
    const QString p = pesel.trimmed();
    if (p.size() != 11)
        return u'N';
    // The tenth digit gives the sex: odd gives 'M' and even gives 'K'. Any length other than 11
    // after trimming, or a non-digit in that place, gives 'N'.
    const QChar c = p[9];
    if (c < u'0' || c > u'9')
        return u'N';
    return (c.unicode() - u'0') % 2 ? u'M' : u'K';
}

QString polacz_teksty(const QString& pierwszy, const QString& separator, const QString& drugi)
{
    // The separator appears only when both sides are non-empty.
    if (!pierwszy.isEmpty() && !drugi.isEmpty())
        return pierwszy + separator + drugi;
    return pierwszy + drugi;
}

void warunek_in(const QString& pole, const QStringList& wartosci, QString& wynik,
                bool z_wzorcami, bool w_apostrofach)
{
    // An empty list gives "1=0", which is never true, so the query returns no rows instead of
    // containing "in ()".
    if (wartosci.isEmpty()) {
        wynik = QStringLiteral("1=0");
        return;
    }
    QString listy = u'(' + pole + QStringLiteral(" in (");
    QString wzorce;
    int w_liscie = 0;
    int wszystkich = 0;
    for (const QString& w : wartosci) {
        if (w.trimmed().isEmpty())
            continue;
        // With z_wzorcami, a value containing % becomes a LIKE term and is always quoted, whatever
        // w_apostrofach says.
        if (z_wzorcami && w.contains(u'%')) {
            wzorce += QStringLiteral(" or ") + pole + QStringLiteral(" like '") + podwoj_apostrofy(w)
                + u'\'';
            continue;
        }
        if (w_liscie == wartosci_na_liste) {
            listy += QStringLiteral(") or ") + pole + QStringLiteral(" in (");
            w_liscie = 0;
        } else if (w_liscie > 0) {
            listy += u',';
        }
        // With w_apostrofach false the value is inserted as given, which the integer overload
        // relies on.
        listy += w_apostrofach ? u'\'' + podwoj_apostrofy(w) + u'\'' : w;
        ++w_liscie;
        ++wszystkich;
    }
    // Two numbers plus the pattern a% give "(f in (1,2) or f like 'a%')". With patterns only,
    // mid(4) drops the leading " or ", giving "(f like 'a%')".
    if (wszystkich == 0 && wzorce.isEmpty())
        wynik = QStringLiteral("1=0");
    else if (wzorce.isEmpty())
        wynik = listy + QStringLiteral("))");
    else if (wszystkich > 0)
        wynik = listy + u')' + wzorce + u')';
    else
        wynik = u'(' + wzorce.mid(4) + u')';
}

QString warunek_in(const QString& pole, const QList<int>& wartosci)
{
    QStringList teksty;
    teksty.reserve(wartosci.size());
    for (int w : wartosci)
        teksty << QString::number(w);
    QString wynik;
    warunek_in(pole, teksty, wynik, false, false);
    return wynik;
}

QString adres_mac()
{
    return platform::firstAdapterAddress();
}

void nie_usypiaj()
{
    platform::keepAwake();
}
