// Canteen service sales under load: N station processes sell services to the same patients at
// once, each patient with a tight basket limit and the stock short of what all would buy.
// Afterwards: no basket beyond its limit, no stock below zero, every basket row with exactly
// the positions its service takes and the stock moved by exactly those, no lock left; and the
// sales per second.
// Usage: sprzedaz_bench DATABASE [stations=4] [patients=50] [attempts per station=300]
//        (DATABASE in server form, e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "platform/timezone.h"
#include "canteen/st_usluga.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "screens/pytaj.h"
#include "obciazenie.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Demo services: tea (plain), coffee with milk (items 4301 + 4302), juice (2 of item 4303),
// iced coffee (item 4301 + 2 of item 4309, two stores).
const QString kUslugi = QStringLiteral("4301,4302,4303,4309");
// Test patients take IDs from this value up to this value plus the patient count minus 1.
constexpr int kPierwszy = 60001;

using obciazenie::liczba;
using obciazenie::wartosc_arg;
using obciazenie::wykonaj;

// Unlike the confirmation benchmark, the station keeps one connection for its whole run.
int stacja(const QString& baza, int nr, int pacjenci, int proby)
{
    TDM1 dm;
    DM1 = &dm;
    // Two-digit zero-padded station number; main keeps stations within 1 to 99.
    ustaw_id_stacji_lokalnej(QStringLiteral("5A-1E-00-00-01-%1").arg(nr, 2, 10, QLatin1Char('0')));
    try {
        obciazenie::otworz(*dm.IBBaza, baza);
    } catch (const std::exception&) {
        std::fprintf(stderr, "station %d: no connection\n", nr);
        return 1;
    }
    QString blad;
    // Any recognition result other than 2 stops the station with exit code 1.
    if (dm.RozpoznajKod(QStringLiteral("$$1"), false, true, 558, blad) != 2) {
        std::fprintf(stderr, "station %d: card: %s\n", nr, qPrintable(blad));
        return 1;
    }
    // Every question the sale asks is answered yes without a dialog; the override is removed after
    // the run.
    ustaw_zastepstwo_pytaj([](const QString&, int, bool) { return true; });
    UstawieniaSprzedazy u;
    u.uslugi_dostepne = kUslugi;
    // Each station gets its own series B followed by the station number.
    u.seria = QStringLiteral("B%1").arg(nr);
    int sprzedane = 0, zajety = 0, limit = 0, towar = 0, magazyn = 0, inne = 0;
    QElapsedTimer czas;
    {
        Tst_usluga ekran(u);
        ekran.show();
        // A fixed seed per station gives each one its own repeatable run.
        QRandomGenerator los(quint32(1000 + nr));
        // Rows 1 to RowCount() - 1 are chosen: bounded(wierszy) gives 0 to wierszy - 1, plus 1.
        const int wierszy = ekran.lista_u->RowCount() - 1;
        czas.start();
        for (int i = 0; i < proby; ++i) {
            ekran.pokaz_kuracjusza(kPierwszy + int(los.bounded(pacjenci)));
            QString k;
            // Refusals are sorted by the screen's message text, so these strings must match the
            // messages exactly.
            if (ekran.DodajUsluge(1 + int(los.bounded(wierszy)), k))
                ++sprzedane;
            else if (k.startsWith(QStringLiteral("Kuracjusz obsługiwany")))
                ++zajety;
            else if (k == QStringLiteral("Przekroczony limit kwoty w koszyku!"))
                ++limit;
            else if (k == QStringLiteral("Nie ma wystarczającej ilości towarów!") || k.startsWith(QStringLiteral("Błąd zmiany stanu")))
                ++towar;
            else if (k == QStringLiteral("Wystąpił nieoczekiwany błąd!"))
                ++magazyn; // the store was locked by another station's sale (no waiting)
            else if (++inne <= 3)
                std::fprintf(stderr, "station %d: %s\n", nr, qPrintable(k));
        }
    }
    const double ms = double(czas.nsecsElapsed()) / 1e6;
    ustaw_zastepstwo_pytaj({});
    dm.IBBaza->close();
    DM1 = nullptr;
    // Eight fields (the tag, six counters, ms), matching the 8 that main reads.
    std::printf("STACJA %d %d %d %d %d %d %.1f\n", sprzedane, zajety, limit, towar, magazyn, inne, ms);
    std::fflush(stdout);
    return 0;
}

// All patients and stock levels go in one transaction, committed before any station starts.
void przygotuj(fb::Connection* c, int pacjenci)
{
    fb::Transaction t(c, fb::TransactionKind::ReadCommitted);
    t.start();
    for (int k = 0; k < pacjenci; ++k) {
        // limits of 20 to 40 zł: a few sales each
        wykonaj(t, QStringLiteral("insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DATA_WYJAZDU, TYP_POBYTU, LIMIT_KOSZYKA) values "
                                  "(%1, 'Stołówka', 'Pacjent%2', current_date - 1, current_date + 10, 1, %3)")
                       .arg(kPierwszy + k)
                       .arg(k)
                       .arg(20 + (k % 5) * 5));
        // Each patient occupies room 1 for the whole stay, from yesterday to ten days on.
        wykonaj(t, QStringLiteral("insert into POKOJE_ZAJETOSC (ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values "
                                  "(1, 'K', %1, current_date - 1, current_date + 10)")
                       .arg(kPierwszy + k));
    }
    // short of what the limits would buy, so stock runs out during the run
    wykonaj(t, "update MAGAZYN set ILOSC = 60 where ID = 4301");
    wykonaj(t, "update MAGAZYN set ILOSC = 25 where ID = 4302");
    wykonaj(t, "update MAGAZYN set ILOSC = 41 where ID = 4303");
    wykonaj(t, "update MAGAZYN set ILOSC = 30 where ID = 4309");
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Station mode: argv[2] is the station number, argv[3] the database, argv[4] the patient count
    // and argv[5] the attempts; fewer than 6 arguments exits with 2.
    if (argc >= 2 && QByteArray(argv[1]) == "--stacja") {
        // --stacja S DATABASE PATIENTS ATTEMPTS
        if (argc < 6)
            return 2;
        return stacja(QString::fromLocal8Bit(argv[3]), wartosc_arg(argc, argv, 2, 1), wartosc_arg(argc, argv, 4, 50),
                      wartosc_arg(argc, argv, 5, 300));
    }
    const QString baza = pomiary::baza_z_argumentow(argc, argv, " [stations=4] [patients=50] [attempts=300]");
    if (baza.isEmpty())
        return 2;
    const int stacje = wartosc_arg(argc, argv, 2, 4);
    const int pacjenci = wartosc_arg(argc, argv, 3, 50);
    const int proby = wartosc_arg(argc, argv, 4, 300);
    if (stacje < 1 || stacje > 99 || pacjenci < 1 || pacjenci > 1000 || proby < 0) {
        std::fprintf(stderr, "bad counts\n");
        return 2;
    }

    auto c = obciazenie::polacz(baza);
    przygotuj(c.get(), pacjenci);
    const QString towary = QStringLiteral("4301,4302,4303,4309");
    // The sum is scaled by 10000 and cast to bigint, so fractional stock compares as an exact
    // integer.
    const qint64 stan_przed = liczba(c.get(), "select cast(sum(ILOSC) * 10000 as bigint) from MAGAZYN where ID in (" + towary + ")");

    QElapsedTimer zegar;
    zegar.start();
    auto procesy = obciazenie::uruchom(stacje, [&](int) { return QStringList{baza, QString::number(pacjenci), QString::number(proby)}; });
    int sprzedane = 0, zajety = 0, limit = 0, towar = 0, magazyn = 0, inne = 0;
    double najdluzej = 0;
    // Each station line must have 8 fields; skonczone goes into the verdict.
    const bool skonczone = obciazenie::zbierz(procesy, 8, [&](const QStringList& f) {
        sprzedane += f[1].toInt();
        zajety += f[2].toInt();
        limit += f[3].toInt();
        towar += f[4].toInt();
        magazyn += f[5].toInt();
        inne += f[6].toInt();
        najdluzej = qMax(najdluzej, f[7].toDouble());
    });
    const double sekundy = double(zegar.nsecsElapsed()) / 1e9;

    obciazenie::Sprawdzenia sprawdz(62);
    // One ID range predicate, reused by the basket queries below.
    const QString zakres = QStringLiteral("ID_KURACJUSZA between %1 and %2").arg(kPierwszy).arg(kPierwszy + pacjenci - 1);
    std::printf("sprzedaz_bench: %d stations x %d sales to %d shared patients\n", stacje, proby, pacjenci);
    // Every reported sale must have exactly one basket row.
    sprawdz("basket rows written", liczba(c.get(), "select count(*) from KURACJUSZE_KOSZYK where " + zakres), sprzedane);
    // For each patient, the sum of quantity times price over the basket must not exceed
    // LIMIT_KOSZYKA.
    sprawdz("baskets beyond their limit",
            liczba(c.get(), "select count(*) from KURACJUSZE K where K.ID between " + QString::number(kPierwszy) + " and " +
                                QString::number(kPierwszy + pacjenci - 1) +
                                " and (select coalesce(sum(KK.ILOSC * KK.CENA), 0) from KURACJUSZE_KOSZYK KK where KK.ID_KURACJUSZA = K.ID)"
                                " > K.LIMIT_KOSZYKA"),
            0);
    sprawdz("stock items below zero", liczba(c.get(), "select count(*) from MAGAZYN where ILOSC < 0"), 0);
    // Each basket row must have as many positions as its service has linked items that are enabled
    // and not in an option group.
    sprawdz("basket rows without the positions of their service",
            liczba(c.get(), "select count(*) from KURACJUSZE_KOSZYK K where " + zakres +
                                " and (select count(*) from KURACJUSZE_KOSZYK_POW P where P.ID_KURACJUSZE_KOSZYK = K.ID) <>"
                                " (select count(*) from USLUGI_POWIAZANE UP where UP.ID_USLUGI = K.ID_MAG and UP.WYLACZONA = 'N'"
                                " and UP.OPCJE_GRUPA = 'N')"),
            0);
    sprawdz("positions not booked in full", liczba(c.get(), "select count(*) from KURACJUSZE_KOSZYK_POW where BYLO <> ILOSC"), 0);
    // The drop in stock must equal each position's quantity times its basket row's quantity, both
    // sides scaled by 10000.
    sprawdz("stock moved (1/10000) against the positions",
            stan_przed - liczba(c.get(), "select cast(sum(ILOSC) * 10000 as bigint) from MAGAZYN where ID in (" + towary + ")"),
            liczba(c.get(), "select cast(coalesce(sum(P.ILOSC * K.ILOSC), 0) * 10000 as bigint) from KURACJUSZE_KOSZYK_POW P"
                            " join KURACJUSZE_KOSZYK K on K.ID = P.ID_KURACJUSZE_KOSZYK where K." + zakres));
    sprawdz("refusals other than the locks, the limit and the stock", inne, 0);
    sprawdz.bez_blokad(c.get());
    std::printf("  refused: patient served elsewhere %d, store locked by another sale %d, limit %d, stock %d\n", zajety,
                magazyn, limit, towar);
    std::printf("  wall time %.2f s (slowest station %.2f s): %.1f sales/s, %.1f sale attempts/s\n", sekundy,
                najdluzej / 1000.0, double(sprzedane) / sekundy, double(stacje) * proby / sekundy);
    return sprawdz.werdykt(skonczone);
}
