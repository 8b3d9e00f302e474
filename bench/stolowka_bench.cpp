// Count grid refresh of canteen mode on a resort of 2,000 patients and 30 diets: from the
// request to the grids filled and painted, against the count statement alone through the
// database layer (opened, every row fetched and its six columns read).
// Usage: stolowka_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "platform/timezone.h"
#include "canteen/sql_stolowka.h"
#include "canteen/stolowka.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "obciazenie.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using pomiary::mediana;
using pomiary::Malowanie;

// Generated patients get IDs from kPierwszy to kPierwszy + kIlu - 1 (200000 to 201999), and the
// setup's deletes touch only IDs from kPierwszy up, so rows below that range are left alone.
constexpr int kPierwszy = 200000; // IDs of the generated patients
constexpr int kIlu = 2000;
constexpr int kDiet = 30;

using obciazenie::wykonaj;

// 30 diets, 2,000 patients at the two canteens with today's plan, a third of them fed.
void przygotuj(fb::Connection& c)
{
    // Setup is skipped when today's meal rows for the generated patients already reach kIlu, so
    // reruns on the same day reuse the data. On a later day current_date moves on and everything
    // is regenerated.
    if (obciazenie::liczba(&c, QStringLiteral("select count(*) from KURACJUSZE_POSILKI where ID_KURACJUSZA >= %1 and "
                                              "DATA = current_date")
                                   .arg(kPierwszy)) >= kIlu)
        return;
    std::fprintf(stderr, "generating %d patients and %d diets ...\n", kIlu, kDiet);
    wykonaj(c, QStringLiteral(
        "execute block as declare variable I integer = 0;\n"
        "begin\n"
        "  delete from STOLOWKI_WEJSCIA where ID_KONSUMENTA >= %1;\n"
        "  delete from KURACJUSZE_POSILKI where ID_KURACJUSZA >= %1;\n"
        "  while (I < %2) do begin\n"
        "    update or insert into DIETY (ID, NAZWA, NR_SORT, SN_NAZWA) values (100 + :I, 'Dieta nr ' || :I, 10 + :I,\n"
        "      iif(mod(:I, 5) = 0, 'ŚNIADANIE WŁASNE', 'ŚNIADANIE')) matching (ID);\n"
        "    update or insert into ZYW_PLAN (ID, DATA, ID_STOLOWKI, SRC, DIETA, SNIADAN, OBIADOW, KOLACJI)\n"
        "      values (100 + :I, current_date, 1, 'R', 100 + :I, 2, 2, 2) matching (ID);\n"
        "    I = I + 1;\n"
        "  end\n"
        "  I = 0;\n"
        "  while (I < %3) do begin\n"
        "    update or insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, STOLIK_ID, ARCHIWALNY)\n"
        "      values (%1 + :I, 'Kuracjusz' || :I, 'Imię', current_date - 3, current_date + 10, current_date + 10, 1,\n"
        "              iif(mod(:I, 2) = 0, 1, 3), 'N') matching (ID);\n"
        "    insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)\n"
        "      values (%1 + :I, current_date, 100 + mod(:I, %2), '1', '1', '0', '1', '1', '1');\n"
        "    if (mod(:I, 3) = 0) then\n"
        "      insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, POSILEK, ID_STOLOWKI) values ('K', %1 + :I, 'S', iif(mod(:I, 2) = 0, 1, 3));\n"
        "    I = I + 1;\n"
        "  end\n"
        "end")
                     .arg(kPierwszy)
                     .arg(kDiet)
                     .arg(kIlu));
}

// Sum of the lengths of every text read in podloga. Keeping it in a global means each text()
// result is used.
qint64 przeczytane = 0;

// The count statement alone through the database layer.
double podloga()
{
    QElapsedTimer t;
    t.start();
    // The timer starts before the query is created, so the floor includes creating, opening,
    // fetching and freeing the read-only query.
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    q->setSql(sql_stolowka::LiczbaPosilkow);
    // The parameters match the screen's settings in main: canteens 1 and 3 and meal 'S'.
    q->setParam(QStringLiteral("ID_STOLOWKI"), 1);
    q->setParam(QStringLiteral("ID_STOLOWKI2"), 3);
    q->setParam(QStringLiteral("POSILEK"), QStringLiteral("S"));
    q->open();
    // Every row is read as text across six columns, so the time covers fetching and converting the
    // values, not only running the statement.
    for (int r = 0; r < q->recordCount(); ++r)
        for (int c = 0; c < 6; ++c)
            przeczytane += q->text(r, c).size();
    // Freeing the query inside the timed span counts its close too.
    q.reset();
    return double(t.nsecsElapsed()) / 1e6;
}

// The screen's count until both grids have painted.
double ekran(Ttryb_stolowka& e, int& wierszy)
{
    Malowanie m1, m2;
    e.lista1->viewport()->installEventFilter(&m1);
    e.lista->viewport()->installEventFilter(&m2);
    QElapsedTimer t;
    t.start();
    e.policz_posilki(QLatin1Char('S'));
    // processEvents, capped at 5 ms per call, runs the queued refresh and the paints. The time is
    // taken only after both filters report jest.
    while (!(m1.jest && m2.jest))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    e.lista1->viewport()->removeEventFilter(&m1);
    e.lista->viewport()->removeEventFilter(&m2);
    // Converts grid rows to diets as (rows - 1) / 2; for example, 61 rows give 30.
    wierszy = (e.lista1->rowCount() - 1) / 2;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    // The platform must be set before QApplication is constructed, because Qt picks its platform
    // plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString baza = pomiary::baza_z_argumentow(argc, argv);
    if (baza.isEmpty())
        return 2;
    QTemporaryDir dir;
    // TMPDIR points at a temporary directory that is removed when dir goes out of scope at the end
    // of main.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));

    TDM1 dm;
    // The global DM1 points at this local data module before the database is opened through it and
    // before the screen is built.
    DM1 = &dm;
    obciazenie::otworz(*dm.IBBaza, baza);
    przygotuj(*dm.IBBaza);

    Ttryb_stolowka e;
    UstawieniaStolowki u;
    u.Stolowka = 1;
    u.Stolowka2 = 3;
    // The lambda returns a copy of u, which it captured by value.
    e.ustawienia = [u] { return u; };
    e.resize(1024, 768);
    e.show();
    int wierszy = 0;
    // Three warm-up rounds of both measurements are run and discarded.
    for (int i = 0; i < 3; ++i) { // warm-up
        ekran(e, wierszy);
        podloga();
    }
    std::vector<double> a, b;
    // The screen and floor measurements alternate in each round, so both see the same database
    // state over time.
    for (int runda = 0; runda < 41; ++runda) {
        a.push_back(ekran(e, wierszy));
        b.push_back(podloga());
    }
    // The result is compared against a goal ratio of at most 1.30 in the printout.
    const double czas = mediana(a), floor = mediana(b);
    std::printf("canteen count grids  : request to painted grids %7.2f ms (%d diets), "
                "count statement alone %7.2f ms, ratio %.2f (goal: at most 1.30)\n",
                czas, wierszy, floor, czas / floor);
    // The screen's refresh timer is stopped before e is destroyed.
    e.odswiez_liste->stop();
    return 0;
}
