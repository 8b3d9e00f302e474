// Treatment confirmations under load: N station processes confirm at once against the server,
// each its own therapeutic treatments plus the same commercial treatments that all of them
// race for. Afterwards: every treatment confirmed once, stock taken once per commercial
// treatment, no warehouse lock left; and the confirmations per second.
// Usage: potwierdzenia_bench DATABASE [stations=8] [own=100] [shared=10]
//        (DATABASE in server form, e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "platform/timezone.h"
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "platform/inifile.h"
#include "treatment/potwierdzenie.h"
#include "treatment/prac_info.h"
#include "obciazenie.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Materials of commercial treatment 1 (demo): 3 of item 1 and 2 of item 2.
constexpr int kPozycja1 = 3;
constexpr int kPozycja2 = 2;
constexpr int kZapas = 7; // beyond the need, so that a double issue shows as a wrong decrease

using obciazenie::liczba;
using obciazenie::wartosc;
using obciazenie::wartosc_arg;
using obciazenie::wykonaj;

// The ID ranges the parent creates and every station receives on its command line; each range
// starts one past the table's highest ID, so a rerun on the same database works on fresh rows.
struct Zakres {
    int zab = 0;  // first own therapeutic treatment ID
    int kur = 0;  // first own patient ID
    int wsp = 0;  // first shared commercial treatment ID
    // wlasne is the count of own rows per station, wspolne the count of shared rows all stations
    // compete for, stacje the number of stations.
    int wlasne = 0, wspolne = 0, stacje = 0;
};

// One station: its own identifier and settings, a connection per confirmation, the
// therapist's card recognised each time, the screen's confirmation. A shared row refused
// while still open is tried again: another station held its warehouse or numbering then.
int stacja(const QString& baza, int nr, const Zakres& z)
{
    // The directory lives for the whole station run; the program path and settings file point into
    // it, so the connection setting written next belongs to this process alone.
    QTemporaryDir dir;
    qputenv("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
    qputenv("KIOSK_SETTINGS_FILE", QFile::encodeName(dir.path() + "/registry.json"));
    platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", baza);
    // DM1 points at this stack object for the program code the station calls; it is cleared before
    // dm goes out of scope.
    TDM1 dm;
    DM1 = &dm;
    // Two-digit zero-padded station number, e.g. station 7 gives BE-NC-00-00-00-07; main keeps
    // stations within 1 to 99 so the width holds.
    ustaw_id_stacji_lokalnej(QStringLiteral("BE-NC-00-00-00-%1").arg(nr, 2, 10, QLatin1Char('0')));
    // This first connection only proves the server is reachable; it is closed again after the
    // screen is built, and each confirmation opens its own.
    polacz_z_baza(dm.IBBaza);
    if (!dm.IBBaza->isOpen()) {
        std::fprintf(stderr, "station %d: no connection\n", nr);
        return 1;
    }
    auto ekran = std::make_unique<Tp_info>();
    dm.IBBaza->close();
    // p comes from the screen, so ekran must stay alive through the loop; it is reset only after
    // the timing ends.
    PotwierdzenieZabiegow* p = potwierdzenie_zabiegow(*ekran);
    // A separate connection outside the program's own, used only to look at a shared row after a
    // refusal.
    auto spr = obciazenie::polacz(baza);

    // Each call connects, recognises the card, confirms and disconnects; the connection is closed
    // on every path, so a failed call never leaves it open for the next. A recognition result
    // other than 2 is reported as a refusal with the recogniser's text.
    auto potwierdz = [&](const char* zrodlo, const char* typ_k, int kur_id, int id, QString& komunikat) {
        polacz_z_baza(dm.IBBaza);
        QString blad;
        if (!dm.IBBaza->isOpen() || dm.RozpoznajKod(QStringLiteral("$$1"), false, true, 558, blad) != 2) {
            komunikat = QStringLiteral("card: ") + blad;
            dm.IBBaza->close();
            return false;
        }
        const bool ok = p->PotwierdzZabieg(QLatin1String(typ_k), kur_id, QLatin1String(zrodlo), id, 0, 1, QLatin1Char('N'), komunikat);
        dm.IBBaza->close();
        return ok;
    };

    // Reported in this order on the STACJA line that main parses.
    int wlasne_ok = 0, wspolne_ok = 0, ponowienia = 0, odmowy_wlasne = 0;
    QElapsedTimer czas;
    czas.start();
    // The loop runs as long as the longer of the two lists; own and shared rows are handled in the
    // same step.
    const int krokow = qMax(z.wlasne, z.wspolne);
    for (int i = 0; i < krokow; ++i) {
        // Shared rows are spread through the own ones, so the race runs all the time.
        if (i < z.wlasne) {
            // Own rows never overlap between stations: with 100 own, station 3 takes k = 200 to
            // 299.
            const int k = (nr - 1) * z.wlasne + i;
            QString komunikat;
            if (potwierdz("Z", "K", z.kur + k, z.zab + k, komunikat))
                ++wlasne_ok;
            else if (++odmowy_wlasne <= 3)
                std::fprintf(stderr, "station %d: own %d refused: %s\n", nr, z.zab + k, qPrintable(komunikat));
        }
        // j picks the shared row for step i, and the test fires only when j changes, so each
        // shared row is tried once per station and spread evenly. With 100 steps and 10 shared
        // rows, i = 0 gives row 0, i = 10 gives 10*10/100 = 1 while i = 9 gave 0, so row 1 starts
        // there. qMax guards the division when both counts are 0.
        const int j = i * z.wspolne / qMax(1, krokow);
        if (z.wspolne > 0 && j < z.wspolne && (i == 0 || (i - 1) * z.wspolne / qMax(1, krokow) != j)) {
            const int id = z.wsp + j;
            // After a refusal the row is checked: confirmed by another station means stop without
            // counting; still open means retry, at most 300 times.
            for (int proba = 0; proba < 300; ++proba) {
                QString komunikat;
                // Patient 1 of type D matches the shared rows przygotuj inserts.
                if (potwierdz("K", "D", 1, id, komunikat)) {
                    ++wspolne_ok;
                    break;
                }
                if (!wartosc(spr.get(), QStringLiteral("select POTWIERDZIL from KOMERCJA_KUR_ZAB where ID = %1").arg(id)).isNull())
                    break;
                ++ponowienia;
                // 5 to 17 ms, staggered by station number (station 7 waits 5 + 3*2 = 11 ms) so
                // stations do not retry in step.
                QThread::msleep(5 + 3 * (nr % 5));
            }
        }
    }
    // Only the confirmation loop is timed, not connecting or building the screen.
    const double ms = double(czas.nsecsElapsed()) / 1e6;
    ekran.reset();
    DM1 = nullptr;
    // Six fields (the tag, four counters, ms), which main reads as f[0] to f[5]; flushed so the
    // parent sees the line.
    std::printf("STACJA %d %d %d %d %.1f\n", wlasne_ok, wspolne_ok, ponowienia, odmowy_wlasne, ms);
    std::fflush(stdout);
    return 0;
}

Zakres przygotuj(fb::Connection* c, int stacje, int wlasne, int wspolne)
{
    Zakres z;
    z.stacje = stacje;
    z.wlasne = wlasne;
    z.wspolne = wspolne;
    z.zab = int(liczba(c, QStringLiteral("select coalesce(max(ID), 0) + 1 from KURACJUSZE_ZAB")));
    z.kur = int(liczba(c, QStringLiteral("select coalesce(max(ID), 0) + 1 from KURACJUSZE")));
    z.wsp = int(liczba(c, QStringLiteral("select coalesce(max(ID), 0) + 1 from KOMERCJA_KUR_ZAB")));
    // All test rows go in one transaction, committed before any station starts.
    fb::Transaction t(c, fb::TransactionKind::ReadCommitted);
    t.start();
    // Patient k and own treatment k are paired: treatment z.zab + k belongs to patient z.kur + k,
    // still at status N.
    for (int k = 0; k < stacje * wlasne; ++k) {
        wykonaj(t, QStringLiteral("insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, TYP_POBYTU) values "
                                  "(%1, 'Obciazenie', 'Pacjent%2', current_date, (select min(ID) from TYP_POBYTU))")
                       .arg(z.kur + k)
                       .arg(k));
        wykonaj(t, QStringLiteral("insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, "
                                  "GODZ_ZAK) values (%1, %2, 'K', 1, current_date, localtime, 'N', dateadd(20 minute to localtime))")
                       .arg(z.zab + k)
                       .arg(z.kur + k));
    }
    // Each shared row gets one resource row; all are already paid.
    for (int j = 0; j < wspolne; ++j) {
        wykonaj(t, QStringLiteral("insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, GODZINA, "
                                  "ZAPLACONY) values (%1, 1, 'D', 1, cast(current_date as timestamp), localtime, 'T')")
                       .arg(z.wsp + j));
        wykonaj(t, QStringLiteral("insert into KOMERCJA_KUR_ZAB_ZAS (ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (%1, 1, 1)").arg(z.wsp + j));
    }
    // Stock is set to the need plus the reserve: with 10 shared rows, item 1 gets 3*10 + 7 = 37
    // and item 2 gets 2*10 + 7 = 27.
    wykonaj(t, QStringLiteral("update MAGAZYN set ILOSC = %1 where ID = 1").arg(kPozycja1 * wspolne + kZapas));
    wykonaj(t, QStringLiteral("update MAGAZYN set ILOSC = %1 where ID = 2").arg(kPozycja2 * wspolne + kZapas));
    t.commit();
    return z;
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    // The offscreen platform lets the screens be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Station mode: argv[2] is the station number, argv[3] the database, argv[4] to argv[8] the
    // ranges and counts; fewer than 9 arguments exits with 2.
    if (argc >= 2 && QByteArray(argv[1]) == "--stacja") {
        // --stacja S DATABASE ZAB KUR WSP OWN SHARED
        if (argc < 9)
            return 2;
        Zakres z;
        z.zab = wartosc_arg(argc, argv, 4, 0);
        z.kur = wartosc_arg(argc, argv, 5, 0);
        z.wsp = wartosc_arg(argc, argv, 6, 0);
        z.wlasne = wartosc_arg(argc, argv, 7, 0);
        z.wspolne = wartosc_arg(argc, argv, 8, 0);
        return stacja(QString::fromLocal8Bit(argv[3]), wartosc_arg(argc, argv, 2, 1), z);
    }
    const QString baza = pomiary::baza_z_argumentow(argc, argv, " [stations=8] [own=100] [shared=10]");
    if (baza.isEmpty())
        return 2;
    const int stacje = wartosc_arg(argc, argv, 2, 8);
    const int wlasne = wartosc_arg(argc, argv, 3, 100);
    const int wspolne = wartosc_arg(argc, argv, 4, 10);
    // Station numbers above 99 would not fit the two-digit station identifier.
    if (stacje < 1 || stacje > 99 || wlasne < 0 || wspolne < 0) {
        std::fprintf(stderr, "bad counts\n");
        return 2;
    }

    auto c = obciazenie::polacz(baza);
    const Zakres z = przygotuj(c.get(), stacje, wlasne, wspolne);
    // Taken before the run: the RW_NAG count and the highest RW_POZ ID, so later checks see only
    // the documents and lines this run added.
    const qint64 rw_przed = liczba(c.get(), QStringLiteral("select count(*) from RW_NAG"));
    const qint64 poz_przed = liczba(c.get(), QStringLiteral("select coalesce(max(ID), 0) from RW_POZ"));

    // The wall clock includes the station processes' start-up.
    QElapsedTimer zegar;
    zegar.start();
    auto procesy = obciazenie::uruchom(stacje, [&](int) {
        return QStringList{baza, QString::number(z.zab), QString::number(z.kur), QString::number(z.wsp), QString::number(wlasne),
                           QString::number(wspolne)};
    });
    int wlasne_ok = 0, wspolne_ok = 0, ponowienia = 0, odmowy = 0;
    double najdluzej = 0;
    // Each station line must have 6 fields; skonczone goes into the verdict.
    const bool skonczone = obciazenie::zbierz(procesy, 6, [&](const QStringList& f) {
        wlasne_ok += f[1].toInt();
        wspolne_ok += f[2].toInt();
        ponowienia += f[3].toInt();
        odmowy += f[4].toInt();
        najdluzej = qMax(najdluzej, f[5].toDouble());
    });
    const double sekundy = double(zegar.nsecsElapsed()) / 1e9;

    obciazenie::Sprawdzenia sprawdz(58);
    // Own rows count by status T, shared rows by a set POTWIERDZIL, each over this run's ID range.
    const qint64 potw_z = liczba(c.get(), QStringLiteral("select count(*) from KURACJUSZE_ZAB where ID between %1 and %2 and STATUS = 'T'")
                                               .arg(z.zab)
                                               .arg(z.zab + stacje * wlasne - 1));
    const qint64 potw_k = liczba(c.get(), QStringLiteral("select count(*) from KOMERCJA_KUR_ZAB where ID between %1 and %2 and "
                                                         "POTWIERDZIL is not null")
                                               .arg(z.wsp)
                                               .arg(z.wsp + wspolne - 1));
    // E.g. 8 stations with 100 own and 10 shared: 800 + 10 = 810 confirmations expected.
    const qint64 razem = qint64(stacje) * wlasne + wspolne;
    std::printf("potwierdzenia_bench: %d stations x (%d own + %d shared)\n", stacje, wlasne, wspolne);
    sprawdz("treatments with status T", potw_z + potw_k, razem);
    sprawdz("confirmations reported by the stations", wlasne_ok + wspolne_ok, razem);
    sprawdz("own treatments refused", odmowy, 0);
    sprawdz("stock of item 1 after",
            liczba(c.get(), QStringLiteral("select cast(ILOSC as integer) from MAGAZYN where ID = 1")), kPozycja1 * (wspolne - potw_k) + kZapas);
    sprawdz("stock of item 2 after",
            liczba(c.get(), QStringLiteral("select cast(ILOSC as integer) from MAGAZYN where ID = 2")), kPozycja2 * (wspolne - potw_k) + kZapas);
    // One stock-out document per confirmed shared row.
    sprawdz("new stock-out documents", liczba(c.get(), QStringLiteral("select count(*) from RW_NAG")) - rw_przed, potw_k);
    sprawdz("booked stock-out quantity of item 1",
            liczba(c.get(), QStringLiteral("select cast(coalesce(sum(ILOSC), 0) as integer) from RW_POZ where ID > %1 and ID_MAG = 1 "
                                           "and ZAKSIEGOWANA = 'T'")
                                .arg(poz_przed)),
            kPozycja1 * potw_k);
    sprawdz("booked stock-out quantity of item 2",
            liczba(c.get(), QStringLiteral("select cast(coalesce(sum(ILOSC), 0) as integer) from RW_POZ where ID > %1 and ID_MAG = 2 "
                                           "and ZAKSIEGOWANA = 'T'")
                                .arg(poz_przed)),
            kPozycja2 * potw_k);
    sprawdz("unbooked stock-out lines", liczba(c.get(), QStringLiteral("select count(*) from RW_POZ where ID > %1 and ZAKSIEGOWANA <> 'T'").arg(poz_przed)), 0);
    sprawdz.bez_blokad(c.get());
    std::printf("  shared rows tried again after a refusal while still open: %d\n", ponowienia);
    std::printf("  wall time %.2f s (slowest station %.2f s): %.1f confirmations/s\n", sekundy, najdluzej / 1000.0,
                double(wlasne_ok + wspolne_ok) / sekundy);
    return sprawdz.werdykt(skonczone);
}
