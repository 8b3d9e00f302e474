// Card-to-screen latency of the work-time clock: a reader frame written into a
// pseudo-terminal at a mode-R station until the clock screen's first frame is painted
// with its events and month calendar, against the same database work alone (connect,
// the card lookup, the clock check, the screen's five queries, disconnect). Screen and
// floor alternate round by round.
// The database gets 500 employees with two years of work-time events first (once).
// Usage: rcp_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "platform/timezone.h"
#include "obciazenie.h"
#include "pomiar_karty.h"
#include "pomiary.h"

#include "app/glowne.h"
#include "controls/sDBAdvGrd.h"
#include "data/polaczenie.h"
#include "data/sql_teksty.h"
#include "data/teksty_prywatne.h"
#include "app/sql_dyspozycji.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "widgets/monthview.h"
#include "worktime/rcp_info.h"
#include "worktime/trasy_rcp.h"
#include "worktime/kalendarz_rcp.h"
#include "worktime/sql_rcp.h"

#include <QApplication>
#include <cstdio>

namespace {

constexpr int kPierwszy = 5000; // IDs of the generated employees
constexpr int kIlu = 500;

int wydarzen = 0;
int pozycji = 0;

// The real clock screen, loaded; measured until its grid and calendar have painted once,
// then closed.
int pokaz(Tr_info& e)
{
    const int wynik = pomiar::pierwsza_klatka(e, {e.lista->viewport(), e.kal});
    wydarzen = e.IBZdarzenia->recordCount();
    pozycji = int(e.kal->items().size());
    return wynik;
}

using obciazenie::wykonaj;

// 500 employees with reader cards, two years of events on every working day, this month's
// shifts, and a leave and a sick leave each.
void przygotuj(const QString& baza)
{
    fb::Connection c;
    obciazenie::otworz(c, baza);
    if (obciazenie::liczba(&c, QStringLiteral("select count(*) from PRACOWNICY where ID >= %1").arg(kPierwszy)) >= kIlu)
        return;
    std::fprintf(stderr, "generating %d employees with two years of events ...\n", kIlu);
    for (int od = 0; od < kIlu; od += 50) {
        wykonaj(c, QStringLiteral(
            "execute block as\n"
            "declare variable I integer; declare variable D date; declare variable H timestamp;\n"
            "begin\n"
            "  I = %1;\n"
            "  while (I < %2) do begin\n"
            "    insert into PRACOWNICY (ID, NAZWISKO, IMIE, STANOWISKO, RFID, ARCHIWALNY)\n"
            "      values (:I, 'Pracownik' || :I, 'Imię', 'Stanowisko ' || mod(:I, 17), '0099' || lpad(:I, 6, '0'), 'N');\n"
            "    D = dateadd(-730 day to current_date);\n"
            "    while (D < current_date) do begin\n"
            "      if (extract(weekday from D) between 1 and 5) then begin\n"
            "        H = dateadd(7 hour to cast(D as timestamp));\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(-5 minute to :H), 'B', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, :H, 'I', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(8 hour to :H), 'O', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(485 minute to :H), 'b', 1);\n"
            "        if (D >= dateadd(-40 day to current_date)) then\n"
            "          insert into PRACOWNICY_CZAS_PR_DEF (ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (:I, 'R', :D, :H, dateadd(8 hour to :H));\n"
            "      end\n"
            "      D = D + 1;\n"
            "    end\n"
            "    insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ)\n"
            "      values (100000 + :I, :I, dateadd(-20 day to current_date), dateadd(-17 day to current_date), 'U', 1);\n"
            "    insert into PRACOWNICY_CHOROBOWE (ID, ID_PRACOWNIKA, OD_, DO_) values (100000 + :I, :I, dateadd(-12 day to current_date), dateadd(-11 day to current_date));\n"
            "    I = I + 1;\n"
            "  end\n"
            "end")
                             .arg(kPierwszy + od)
                             .arg(kPierwszy + od + 50));
        std::fprintf(stderr, "  %d\n", od + 50);
    }
}

using pomiar::zapytanie;

// The same database work alone, each statement in the transaction the program gives it:
// the update server's name, the card lookup, the clock check, then the screen's five
// queries (the events and the month's work time on the request's transaction).
void podloga(fb::Connection& c, const QByteArray& numer, int id)
{
    const auto sama = [&c](fb::TransactionKind rodzaj, const QString& sql, const QStringList& nazwy,
                           const QVariantList& wartosci) {
        fb::Transaction t(&c, rodzaj);
        t.start();
        zapytanie(t, sql, nazwy, wartosci);
        t.commit();
    };
    const QDate dzis = QDate::currentDate();
    sama(fb::TransactionKind::ReadOnly, sql_teksty::PomocniczaPole, {"POLE"}, {"FTP_LOCAL"});
    sama(fb::TransactionKind::ReadCommitted, tekst_prywatny("IBRFID"), {"RFID"}, {QString::fromLatin1(numer)});
    sama(fb::TransactionKind::ReadOnly, sql_teksty::ZegarRcpIstnieje, {"ID"}, {1});
    fb::Transaction zadanie(&c, fb::TransactionKind::ReadOnly);
    {
        fb::Transaction pracownik(&c, fb::TransactionKind::ReadOnly);
        pracownik.start();
        zapytanie(pracownik, sql_rcp::Pracownik, {"ID"}, {id});
        zadanie.start();
        zapytanie(zadanie, sql_rcp::IBZdarzenia, {"ID"}, {id});
        sama(fb::TransactionKind::ReadOnly, sql_rcp::DniWolne, {"DT1", "DT2"},
             {QDate(dzis.year(), dzis.month(), 1), QDate(dzis.year(), dzis.month(), dzis.daysInMonth())});
        zapytanie(zadanie, sql_rcp::IBCzasPracy, {"ID", "DT1", "DT2"},
                  {id, kalendarz_rcp::poczatek_miesiaca(dzis), kalendarz_rcp::koniec_miesiaca(dzis)});
        pracownik.commit();
    }
    sama(fb::TransactionKind::ReadOnly, sql_rcp::Imieniny, {"MIESIAC", "DZIEN"},
         {QString::number(dzis.month()), QString::number(dzis.day())});
    zadanie.commit();
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString baza = pomiary::baza_z_argumentow(argc, argv);
    if (baza.isEmpty())
        return 2;
    przygotuj(baza);

    pomiar::Stanowisko stanowisko(baza, QLatin1Char('R'));
    stanowisko.forma().ustawienia.rcp_zegar = 1;
    stanowisko.forma().ustawienia.rcp_minut = 2;
    zarejestruj_trasy_rcp(stanowisko.forma().ekrany, pokaz);
    if (!stanowisko.otworz_czytnik())
        return 1;

    const int id = kPierwszy + 250;
    const QByteArray numer = "0099" + QByteArray::number(id).rightJustified(6, '0');
    const pomiar::Wyniki w = pomiar::porownaj(
        5, 61, [&] { return stanowisko.przyloz(numer); },
        [&] { return pomiar::podloga(baza, [&](fb::Connection& c) { podloga(c, numer, id); }); });
    pomiar::wypisz("work-time clock card", w, {},
                   QStringLiteral("%1 events, %2 calendar items").arg(wydarzen).arg(pozycji));
    return w.blad ? 1 : 0;
}
