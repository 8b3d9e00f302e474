/*
 * Holds the work-time clock's SQL texts as named constants whose :NAME parameters the callers
 * bind, and `katalog` pairs each one with its name so all of them can be looked up by name.
 * `UsunOstatnie` and `Dodaj` work as a pair: the first removes the employee's newest event inside
 * the correction window, and the second writes the new event at the server's own time, the two in
 * one transaction as `Tr_zapis` declares.
 */
#include "worktime/sql_rcp.h"

namespace sql_rcp {

// The left join keeps one row for an employee with no matching shift, with OD_ and DO_ null; a
// shift matches when it has already started and ends today or later.
const QString Pracownik = QStringLiteral(
    "select P.NAZWISKO || ' ' || P.IMIE as NAZWISKO, PRACOWNIK_STANOWISKO(P.ID) as STANOWISKO ,C.OD_, C.DO_\r\n"
    "from PRACOWNICY2 P\r\n"
    "left join PRACOWNICY_CZAS_PR_DEF C on C.ID_PRACOWNIKA = P.ID and C.RODZAJ = 'R' and C.OD_ <= localtimestamp and C.DO_ >= current_date\r\n"
    "where P.ID = :ID");

// "rows 7" limits the result to the first seven rows of the descending order.
const QString IBZdarzenia = QStringLiteral(
    "select P.KIEDY, P.IO\r\n"
    "from PRACOWNICY_CZAS_PR P\r\n"
    "where P.ID_PRACOWNIKA = :ID\r\n"
    "order by P.KIEDY desc rows 7");

const QString Imieniny =
    QStringLiteral("select IMIE1, IMIE2, IMIE3 from IMIENINY where MIESIAC = :MIESIAC and DZIEN = :DZIEN");

const QString Wiadomosc = QStringLiteral(
    "select R.ID, R.KOMUNIKAT\r\n"
    "from PRACOWNICY_RCP_KOM R\r\n"
    "where (R.ID_PRACOWNIKA = :ID_PRACOWNIKA) and\r\n"
    "      (R.OD_KIEDY <= current_date) and\r\n"
    "      (R.ODCZYTANO is null)\r\n"
    "order by R.OD_KIEDY rows 1");

const QString WiadomoscOdczytana = QStringLiteral(
    "update PRACOWNICY_RCP_KOM set ODCZYTANO = localtimestamp, ZEGAR = :ZEGAR where (ID = :ID)");

// When no event of the employee lies at or after :KIEDY, the subquery is null, ID = null matches
// no row, and nothing is deleted.
const QString UsunOstatnie = QStringLiteral(
    "delete from PRACOWNICY_CZAS_PR PR\r\n"
    "where PR.ID = (select PR2.ID\r\n"
    "               from PRACOWNICY_CZAS_PR PR2\r\n"
    "               where (PR2.ID_PRACOWNIKA = :ID_PRACOWNIKA) and\r\n"
    "                     (PR2.KIEDY >= :KIEDY)\r\n"
    "               order by PR2.KIEDY desc rows 1)");

// KIEDY comes from the server's localtimestamp, not from the station's clock.
const QString Dodaj = QStringLiteral(
    "insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:ID_PRACOWNIKA, localtimestamp, :IO, :ZEGAR)");

const QString DniWolne = QStringLiteral("select DZIEN from PRACOWNICY_DNI_WOLNE where DZIEN between :DT1 and :DT2");

// The constant in the first column (100 sick leave, 200 leave, 300 schedule, 500 days off in lieu)
// is what "order by 1" sorts on. Leave and sick-leave ranges are clipped to [:DT1, :DT2]; a leave
// from the 28th of the previous month, with :DT1 the 1st, comes back starting at :DT1. Schedule
// rows are not clipped. The cast of KOD_POKREWIENSTWA gives the union one type for the last
// column.
const QString IBCzasPracy = QStringLiteral(
    "select 200 as KOLEJNOSC, 'U' as RODZAJ, U.ID,\r\n"
    "       cast(iif(U.OD_ < :DT1, :DT1, U.OD_) as D_TIMESTAMP) as OD_,\r\n"
    "       cast(iif(U.DO_ > :DT2, :DT2, U.DO_) as D_TIMESTAMP) as DO_, R.SKROT\r\n"
    "from PRACOWNICY_URLOPY U\r\n"
    "left join URLOPY_RODZAJE R on R.ID = U.RODZAJ\r\n"
    "where U.ID_PRACOWNIKA = :ID and\r\n"
    "      U.PLAN_URLOP = 'U' and\r\n"
    "      (U.OD_ <= :DT2 and\r\n"
    "      U.DO_ >= :DT1)\r\n"
    "\r\n"
    "union all\r\n"
    "\r\n"
    "select 100, 'C', S.ID, cast(iif(S.OD_ < :DT1, :DT1, S.OD_) as D_TIMESTAMP) as OD_,\r\n"
    "       cast(iif(S.DO_ > :DT2, :DT2, S.DO_) as D_TIMESTAMP) as DO_,\r\n"
    "       cast(S.KOD_POKREWIENSTWA as D_VARCHAR_10)\r\n"
    "from PRACOWNICY_CHOROBOWE S\r\n"
    "where S.ID_PRACOWNIKA = :ID and\r\n"
    "      (S.OD_ <= :DT2 and\r\n"
    "      S.DO_ >= :DT1)\r\n"
    "\r\n"
    "union all\r\n"
    "\r\n"
    "select 300, 'L', S.ID, S.OD_, S.DO_, null\r\n"
    "from PRACOWNICY_CZAS_PR_DEF S\r\n"
    "where S.ID_PRACOWNIKA = :ID and\r\n"
    "      S.RODZAJ = 'R' and\r\n"
    "      (S.OD_ <= :DT2 and\r\n"
    "      S.DO_ >= :DT1)\r\n"
    "\r\n"
    "union all\r\n"
    "\r\n"
    "select 500, '#', W.ID, cast(W.DATA_KIEDY as D_TIMESTAMP), cast(W.DATA_ZA_KIEDY as D_TIMESTAMP),\r\n"
    "       null\r\n"
    "from PRACOWNICY_GRAF_WOLNE_ZA W\r\n"
    "where W.ID_PRACOWNIKA = :ID and\r\n"
    "      W.DATA_KIEDY between :DT1 and :DT2 and\r\n"
    "      W.RODZAJ_GRAFIKU = 'R'\r\n"
    "order by 1");

// Each entry holds the address of a namespace-level constant, so the pointers stay valid for the
// whole program.
QList<sql_teksty::Pozycja> katalog()
{
    return {
        {"Pracownik", &Pracownik},
        {"IBZdarzenia", &IBZdarzenia},
        {"Imieniny", &Imieniny},
        {"Wiadomosc", &Wiadomosc},
        {"WiadomoscOdczytana", &WiadomoscOdczytana},
        {"UsunOstatnie", &UsunOstatnie},
        {"Dodaj", &Dodaj},
        {"DniWolne", &DniWolne},
        {"IBCzasPracy", &IBCzasPracy},
    };
}

} // namespace sql_rcp
