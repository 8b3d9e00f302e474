/*
 * Reads a picture configuration and its pictures from disk and decides which picture may be shown
 * at a given moment. parsuj_konfig turns the XML into a TDane whose TGrafika entries carry file
 * names and schedule fields. WczytajObrazy then loads every entry's file through
 * WczytywanieObrazow, a small thread pool that fills a vector indexed like the list and hands the
 * pictures over only when all of them loaded. Obraz keeps a JPEG as its raw bytes after checking
 * the header, so decoding waits until dekoduj is called. pokazywalny and WybierzObraz apply the
 * schedule, and small helpers read and rewrite konfig.cfg lines and check file names.
 */
#include "pictures/konfiguracja_obrazow.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Longest display time a timer can carry in milliseconds.
constexpr quint32 kNajdluzejSekund = std::numeric_limits<int>::max() / 1000;

// A missing seconds part counts as 0. Out-of-range parts such as 24:00 or 12:60 give an invalid
// QTime, which both callers check.
QTime czas_z(const QString& h, const QString& m, const QString& s)
{
    return QTime(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt());
}

} // namespace

// "." and ".." are refused because, joined to a folder, they would name that folder or its parent.
// The loop refuses C0 controls, DEL, the C1 range 0x80–0x9F and both path separators.
bool poprawna_nazwa_pliku(const QString& nazwa)
{
    if (nazwa.isEmpty() || nazwa == QLatin1String(".") || nazwa == QLatin1String(".."))
        return false;
    for (const QChar c : nazwa) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

QStringList czytaj_linie_cfg(const QByteArray& tresc)
{
    QString tekst = QString::fromUtf8(tresc);
    // The byte-order mark decodes to U+FEFF and would otherwise become part of the first name.
    if (tekst.startsWith(QChar(0xFEFF)))
        tekst.remove(0, 1);
    // CRLF comes first in the alternation, so "\r\n" is one line break rather than two.
    QStringList linie = tekst.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A trailing newline leaves one empty element, and only that one is dropped. Without this, a
    // rewritten file would gain a blank line.
    if (!linie.isEmpty() && linie.last().isEmpty())
        linie.removeLast();
    return linie;
}

QString wartosc_cfg(const QStringList& linie, const QString& nazwa)
{
    for (const QString& l : linie) {
        const int p = l.indexOf(QLatin1Char('='));
        // p > 0 skips lines without '=' and lines that start with it. The name is trimmed, but the
        // value is not: " Folder =abc" matches "folder" and gives "abc".
        if (p > 0 && l.left(p).trimmed().compare(nazwa, Qt::CaseInsensitive) == 0)
            return l.mid(p + 1);
    }
    return {};
}

void ustaw_wartosc_cfg(QStringList& linie, const QString& nazwa, const QString& wartosc)
{
    for (QString& l : linie) {
        const int p = l.indexOf(QLatin1Char('='));
        if (p > 0 && l.left(p).trimmed().compare(nazwa, Qt::CaseInsensitive) == 0) {
            // Only the first matching line changes. It is rewritten with the caller's spelling of
            // the name and loses its original spacing and case.
            l = nazwa + QLatin1Char('=') + wartosc;
            return;
        }
    }
    linie << nazwa + QLatin1Char('=') + wartosc;
}

QDateTime parsuj_date_czas(const QString& tekst)
{
    // The pattern is day, month and four-digit year, separated by '.', '-' or '/', optionally
    // followed by hours:minutes with optional seconds.
    static const QRegularExpression wzor(QStringLiteral(
        "^\\s*(\\d{1,2})[.\\-/](\\d{1,2})[.\\-/](\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = wzor.match(tekst);
    if (!m.hasMatch())
        return {};
    // QDate takes year, month and day, the reverse of the capture order. "31.02.2024" is an
    // invalid date, so the result is invalid.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return {};
    QTime t(0, 0);
    // Capture 4 is empty when the text has no time part, and then the time stays at midnight.
    if (m.capturedLength(4) > 0) {
        t = czas_z(m.captured(4), m.captured(5), m.captured(6));
        if (!t.isValid())
            return {};
    }
    return QDateTime(d, t);
}

QTime parsuj_godzine(const QString& tekst)
{
    static const QRegularExpression wzor(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = wzor.match(tekst);
    if (!m.hasMatch())
        return {};
    // "7:5" gives 07:05:00.
    const QTime t = czas_z(m.captured(1), m.captured(2), m.captured(3));
    // Midnight means "no bound", as does anything unreadable.
    if (!t.isValid() || t == QTime(0, 0))
        return {};
    return t;
}

TDane parsuj_konfig(const QByteArray& xml, const QString& folder)
{
    TDane dane;
    QXmlStreamReader r(xml);
    bool tlo_znalezione = false;
    // The depth counts open elements. A GRAFIKA counts only directly under a TLO that is directly
    // under the root KONFIG.
    int glebokosc = 0;
    bool w_konfig = false;
    bool w_tlo = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++glebokosc;
            const QStringView nazwa = r.name();
            if (glebokosc == 1) {
                w_konfig = nazwa == QLatin1String("KONFIG");
            } else if (glebokosc == 2 && w_konfig && nazwa == QLatin1String("TLO")) {
                w_tlo = true;
                // Domyslne is taken from the first TLO only, while later TLO elements still add
                // their GRAFIKA entries.
                if (!tlo_znalezione) {
                    tlo_znalezione = true;
                    dane.domyslneTloPlik = r.attributes().value(QLatin1String("Domyslne")).toString();
                }
            } else if (glebokosc == 3 && w_tlo && nazwa == QLatin1String("GRAFIKA")) {
                const QXmlStreamAttributes a = r.attributes();
                const auto atr = [&a](const char* n, const QString& def) {
                    return a.hasAttribute(QLatin1String(n)) ? a.value(QLatin1String(n)).toString() : def;
                };
                TGrafika g;
                g.plik = atr("Plik", {});
                // A missing Aktywny means active, and any value other than "T" means inactive.
                g.aktywna = atr("Aktywny", QStringLiteral("T")) == QLatin1String("T");
                bool ok = false;
                const qlonglong czas = atr("CzasWyswietlania", QStringLiteral("30")).trimmed().toLongLong(&ok);
                // For example, "abc" gives 30, "1" or "-5" gives 2, and anything above
                // kNajdluzejSekund is capped there.
                g.czasWyswietlania = !ok ? 30u : czas < 2 ? 2u : czas > kNajdluzejSekund ? kNajdluzejSekund : quint32(czas);
                g.dopasowanie = atr("Dopasowanie", QStringLiteral("N")) == QLatin1String("T");
                g.dni_tygodnia = atr("DniTygodnia", QStringLiteral("TTTTTTT"));
                // A shorter day string falls back to every day. A longer one is kept, and
                // pokazywalny reads only its first seven characters.
                if (g.dni_tygodnia.size() < 7)
                    g.dni_tygodnia = QStringLiteral("TTTTTTT");
                g.data_od = parsuj_date_czas(atr("DataOd", {}));
                g.data_do = parsuj_date_czas(atr("DataDo", {}));
                g.godz_od = parsuj_godzine(atr("GodzOd", {}));
                g.godz_do = parsuj_godzine(atr("GodzDo", {}));
                dane.listaTlo.push_back(std::move(g));
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (glebokosc == 2)
                w_tlo = false;
            --glebokosc;
        }
    }
    // On a parse error the entries read so far are discarded. The empty folder of the result marks
    // the configuration as not loaded.
    if (r.hasError())
        return {};
    dane.folder = folder;
    return dane;
}

TDane WczytajKonfig(const QString& scKonfig, const QString& folder, const QString& plik)
{
    // Both names are checked before joining, so neither can step outside scKonfig.
    if (!poprawna_nazwa_pliku(folder) || !poprawna_nazwa_pliku(plik))
        return {};
    QFile f(scKonfig + QLatin1Char('/') + folder + QLatin1Char('/') + plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parsuj_konfig(f.readAll(), folder);
}

Obraz Obraz::z_pliku(const QString& sciezka)
{
    QFile f(sciezka);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return z_danych(f.readAll());
}

Obraz Obraz::z_danych(QByteArray dane)
{
    // The content decides the format, not the file's name.
    QBuffer bufor(&dane);
    bufor.open(QIODevice::ReadOnly);
    QImageReader czytnik(&bufor);
    Obraz o;
    // QImageReader detects the format from the bytes and reports a JPEG as "jpeg".
    if (czytnik.format() == "jpeg") {
        // The header holds all a JPEG decoder refuses; damage past it decodes to grey.
        const QSize rozmiar = czytnik.size();
        if (!rozmiar.isValid() || rozmiar.isEmpty())
            return {};
        o.m_rozmiar = rozmiar;
        // The buffer is closed before the bytes it reads from are moved away.
        bufor.close();
        o.m_dane = std::move(dane);
        return o;
    }
    // Every other format is decoded now. A failed read gives a null QImage, whose empty size makes
    // isNull true.
    o.m_obraz = czytnik.read();
    o.m_rozmiar = o.m_obraz.size();
    return o;
}

QImage Obraz::dekoduj() const
{
    // An already decoded picture, or an empty Obraz, is returned as held.
    if (!m_obraz.isNull() || m_dane.isEmpty())
        return m_obraz;
    // QBuffer needs a non-const QByteArray, and this method is const. The copy shares its data
    // under Qt's implicit sharing.
    QByteArray dane = m_dane;
    QBuffer bufor(&dane);
    bufor.open(QIODevice::ReadOnly);
    QImageReader czytnik(&bufor, "jpeg");
    return czytnik.read();
}

// On failure the bytes stay, so isNull remains false and later dekoduj calls try again.
void Obraz::zdekoduj_od_razu()
{
    const QImage obraz = dekoduj();
    if (obraz.isNull())
        return;
    m_obraz = obraz;
    m_dane.clear();
}

void ZwolnijObrazy(TDane& dane)
{
    for (TGrafika& g : dane.listaTlo)
        g.obraz = Obraz();
}

// The thread count is idealThreadCount minus one, kept within 1..8 and not above the number of
// pictures. With 4 cores and 20 pictures that is 3 threads, with 16 cores it is 8, and with no
// pictures there are none.
WczytywanieObrazow::WczytywanieObrazow(size_t ile) : m_obrazy(ile)
{
    // One processor is left to the screen and to a transfer still running.
    const size_t watkow = std::min<size_t>(ile, size_t(std::clamp(QThread::idealThreadCount() - 1, 1, 8)));
    for (size_t i = 0; i < watkow; ++i)
        m_pula.emplace_back([this] { pracuj(); });
}

WczytywanieObrazow::~WczytywanieObrazow()
{
    {
        std::lock_guard l(m_mutex);
        // Workers finish the job in hand and then leave, because the queue is empty and m_koniec
        // is set.
        m_kolejka.clear(); // what was not started is not wanted any more
        m_koniec = true;
    }
    m_cv.notify_all();
    for (std::thread& t : m_pula)
        t.join();
}

void WczytywanieObrazow::dodaj(size_t indeks, const QString& sciezka, bool zdekoduj)
{
    {
        std::lock_guard l(m_mutex);
        // An index outside the list marks the whole load failed instead of queueing it.
        if (indeks >= m_obrazy.size()) {
            m_blad = true;
            return;
        }
        m_kolejka.push_back({indeks, sciezka, zdekoduj});
        // m_dodane is what zakoncz waits for.
        ++m_dodane;
    }
    m_cv.notify_one();
}

void WczytywanieObrazow::pracuj()
{
    for (;;) {
        Zadanie zadanie;
        {
            std::unique_lock l(m_mutex);
            m_cv.wait(l, [this] { return m_koniec || !m_kolejka.empty(); });
            // While the queue holds tasks, workers keep taking them even after m_koniec is set.
            if (m_kolejka.empty())
                return;
            zadanie = std::move(m_kolejka.front());
            m_kolejka.pop_front();
        }
        Obraz obraz;
        bool dalej = false;
        {
            std::lock_guard l(m_mutex);
            // After any failure the remaining tasks are skipped, but they are still counted below
            // so zakoncz does not wait forever.
            dalej = !m_blad;
        }
        if (dalej) {
            obraz = Obraz::z_pliku(zadanie.sciezka);
            if (zadanie.zdekoduj)
                obraz.zdekoduj_od_razu();
        }
        {
            std::lock_guard l(m_mutex);
            if (obraz.isNull())
                m_blad = true;
            else
                m_obrazy[zadanie.indeks] = std::move(obraz);
            // Every task is counted, whether it loaded or not, so that m_gotowe reaches m_dodane.
            ++m_gotowe;
        }
        // notify_all, because zakoncz and the idle workers wait on the same condition variable.
        m_cv.notify_all();
    }
}

bool WczytywanieObrazow::zakoncz(TDane& dane)
{
    std::unique_lock l(m_mutex);
    m_cv.wait(l, [this] { return m_gotowe == m_dodane; });
    // The old pictures are cleared first, so a failure leaves the list with none.
    ZwolnijObrazy(dane);
    if (m_blad || m_dodane != m_obrazy.size() || dane.listaTlo.size() != m_obrazy.size())
        return false;
    for (size_t i = 0; i < m_obrazy.size(); ++i) {
        // A slot can stay empty even without an error. For example, adding index 0 twice to a list
        // of two makes m_dodane 2 while slot 1 stays null.
        if (m_obrazy[i].isNull()) {
            // This also clears the pictures moved in by earlier iterations.
            ZwolnijObrazy(dane);
            return false;
        }
        dane.listaTlo[i].obraz = std::move(m_obrazy[i]);
    }
    return true;
}

bool WczytajObrazy(const QString& scKonfig, TDane& dane)
{
    ZwolnijObrazy(dane);
    const QString tlo = scKonfig + QLatin1Char('/') + dane.folder + QStringLiteral("/tlo/");
    const bool folder_ok = poprawna_nazwa_pliku(dane.folder);
    WczytywanieObrazow w(dane.listaTlo.size());
    for (size_t i = 0; i < dane.listaTlo.size(); ++i) {
        // Returning here destroys w, which drops the queued tasks and joins its threads; the list
        // was already cleared above.
        if (!folder_ok || !poprawna_nazwa_pliku(dane.listaTlo[i].plik))
            return false;
        // zdekoduj keeps its default of false, so JPEGs stay undecoded until shown.
        w.dodaj(i, tlo + dane.listaTlo[i].plik);
    }
    return w.zakoncz(dane);
}

bool pokazywalny(const TGrafika& g, const QDateTime& teraz)
{
    if (!g.aktywna)
        return false;
    const int dzien = teraz.date().dayOfWeek(); // 1 = Monday
    // Only 'N' excludes a day; any other character allows it.
    if (dzien >= 1 && dzien <= g.dni_tygodnia.size() && g.dni_tygodnia.at(dzien - 1) == QLatin1Char('N'))
        return false;
    // Both date bounds are inclusive: a moment equal to data_do is still showable.
    if (g.data_od.isValid() && teraz < g.data_od)
        return false;
    if (g.data_do.isValid() && teraz > g.data_do)
        return false;
    const QTime czas = teraz.time();
    // Both hour bounds compare the clock time alone and are inclusive.
    if (g.godz_od.isValid() && czas < g.godz_od)
        return false;
    if (g.godz_do.isValid() && czas > g.godz_do)
        return false;
    return true;
}

int WybierzObraz(const TDane& dane, int indeks, const QDateTime& teraz)
{
    const int n = int(dane.listaTlo.size());
    if (n == 0)
        return -1;
    if (indeks < 0 || indeks >= n)
        indeks = 0;
    const int start = indeks;
    // The search starts after indeks, wraps around and tries indeks itself last. With n = 3 and
    // indeks 1, it checks 2, 0 and then 1. An out-of-range indeks such as -2 becomes 0, so 1 is
    // tried first.
    do {
        indeks = (indeks + 1) % n;
        if (pokazywalny(dane.listaTlo[size_t(indeks)], teraz))
            return indeks;
    } while (indeks != start);
    return -1;
}
