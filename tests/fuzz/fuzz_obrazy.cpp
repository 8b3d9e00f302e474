// libFuzzer target: the picture configuration reader (the XML and "konfig.cfg") on arbitrary
// bytes. Whatever it reads, a configuration is either empty or complete, its display times
// fit the timer, its weekday strings hold seven letters, and the schedule picks an index
// inside the list or -1.
#include "pictures/konfiguracja_obrazow.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void sprawdz(bool warunek)
{
    if (!warunek)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray wejscie(reinterpret_cast<const char*>(data), qsizetype(size));

    const TDane d = parsuj_konfig(wejscie, QStringLiteral("daneA"));
    if (d.folder.isEmpty())
        sprawdz(d.listaTlo.empty() && d.domyslneTloPlik.isEmpty());
    for (const TGrafika& g : d.listaTlo) {
        sprawdz(g.czasWyswietlania >= 2);
        sprawdz(qint64(g.czasWyswietlania) * 1000 <= std::numeric_limits<int>::max());
        sprawdz(g.dni_tygodnia.size() >= 7);
        sprawdz(!g.godz_od.isValid() || g.godz_od != QTime(0, 0));
        sprawdz(g.obraz.isNull());
    }
    const int n = int(d.listaTlo.size());
    int indeks = -2;
    const QDateTime chwile[] = {QDateTime(QDate(2026, 12, 7), QTime(0, 0)), QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59))};
    for (const QDateTime& t : chwile) {
        for (int k = 0; k < 3; ++k) {
            indeks = WybierzObraz(d, indeks, t);
            sprawdz(indeks == -1 || (indeks >= 0 && indeks < n));
        }
    }

    // The same bytes as konfig.cfg: a value read back is what was set.
    QStringList linie = czytaj_linie_cfg(wejscie);
    // A folder value that names anything but a plain name is never loaded from.
    const QString folder = wartosc_cfg(linie, QStringLiteral("folder"));
    if (!poprawna_nazwa_pliku(folder))
        sprawdz(WczytajKonfig(QStringLiteral("/nonexistent"), folder, QStringLiteral("k.xml")).folder.isEmpty());
    ustaw_wartosc_cfg(linie, QStringLiteral("folder"), QStringLiteral("daneB"));
    sprawdz(wartosc_cfg(linie, QStringLiteral("folder")) == QStringLiteral("daneB"));
    const QStringList ponownie = czytaj_linie_cfg(linie.join(QStringLiteral("\r\n")).toUtf8());
    sprawdz(wartosc_cfg(ponownie, QStringLiteral("folder")) == QStringLiteral("daneB"));

    // Dates and times never yield a moment that is half read.
    const QString tekst = QString::fromUtf8(wejscie.left(64));
    const QDateTime dt = parsuj_date_czas(tekst);
    sprawdz(!dt.isValid() || dt.date().isValid());
    const QTime godz = parsuj_godzine(tekst);
    sprawdz(!godz.isValid() || godz != QTime(0, 0));
    return 0;
}
