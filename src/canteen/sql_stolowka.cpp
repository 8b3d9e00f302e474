/*
 * Holds the canteen mode's SQL texts (portions per diet, one patient's meal check, a room's
 * occupants and the two entry inserts) and registers them under the 'stolowka' group.
 * zrodla_kuracjusza builds the from-part that joins a patient to room, building, stay type,
 * today's diet and table. Both Kuracjusz here and the service sale's patient statement append that
 * from-part, so a change to it shows in both. Meals are coded by one character (S, 2, L, O, P, K),
 * and each statement maps that code onto its own matching columns.
 */
#include "canteen/sql_stolowka.h"

namespace sql_stolowka {

QString zrodla_kuracjusza()
{
    // The room is chosen for a reference day: today, but no earlier than the stay's start OD_ and
    // no later than DATA_WYJAZDU. Example: for a stay from the 10th to the 20th, a read on the 5th
    // uses the 10th and a read on the 25th uses the 20th. Among occupancies covering that day, the
    // latest-started one wins. The inner joins drop a patient with no such room, while diet, table
    // and canteen are left joins and may be null.
    return QStringLiteral(
        "from KURACJUSZE K\r\n"
        "join POKOJE P on P.ID = (select J.ID_POKOJU\r\n"
        "                         from POKOJE_ZAJETOSC J\r\n"
        "                         where J.TYP_POWIAZANE = 'K' and\r\n"
        "                               J.ID_POWIAZANE = K.ID and\r\n"
        "                               J.DATA_DO >= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU) and\r\n"
        "                               J.DATA_OD <= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU)\r\n"
        "                         order by J.DATA_OD desc rows 1)\r\n"
        "join OBIEKTY O on O.ID = P.OBIEKT\r\n"
        "join TYP_POBYTU T on T.ID = K.TYP_POBYTU\r\n"
        "left join KURACJUSZE_POSILKI KP on KP.ID_KURACJUSZA = K.ID and KP.data = current_date\r\n"
        "left join DIETY D on D.ID = KP.DIETA\r\n"
        "left join JADLODAJNIA_STOLIKI JS on JS.ID = K.STOLIK_ID\r\n"
        "left join OBIEKTY S on S.ID = JS.ID_OBIEKTU\r\n");
}

// Sums portions per diet for meal :POSILEK over up to two canteens; each half of the union
// contributes only when its canteen ID is not null, and only rows with portions above zero. Rows
// with SRC 'K', '+' or 'P' count as stay portions and all others as reservations. Issued counts
// are joined only for SRC 'K', and coalesce turns a missing count into 0. A null :data means
// today. NAZWA_POSILKU is the diet's own meal name, or '' when that name is the default one.
const QString LiczbaPosilkow = QStringLiteral(
    "select DIETA_NAZWA, sum(iif(SRC in ('K', '+', 'P'), ILE_WSZYSTKICH, 0)) as ILE_WSZ_POBYT,\r\n"
    "       sum(iif(SRC in ('K', '+', 'P'), 0, ILE_WSZYSTKICH)) as ILE_WSZ_REZ,\r\n"
    "       coalesce(sum(iif(SRC in ('K', '+', 'P'), ILE_WYKORZYSTANO, 0)), 0) as ILE_WYK_POBYT,\r\n"
    "       coalesce(sum(iif(SRC in ('K', '+', 'P'), 0, ILE_WYKORZYSTANO)), 0) as ILE_WYK_REZ,\r\n"
    "       case cast(:POSILEK as D_CHAR1)\r\n"
    "         when 'S' then iif(D.SN_NAZWA <> 'ŚNIADANIE', D.SN_NAZWA, '')\r\n"
    "         when '2' then iif(D.S2_NAZWA <> 'DRUGIE ŚNIADANIE', D.S2_NAZWA, '')\r\n"
    "         when 'L' then iif(D.LU_NAZWA <> 'LUNCH', D.LU_NAZWA, '')\r\n"
    "         when 'O' then iif(D.OB_NAZWA <> 'OBIAD', D.OB_NAZWA, '')\r\n"
    "         when 'P' then iif(D.PW_NAZWA <> 'PODWIECZOREK', D.PW_NAZWA, '')\r\n"
    "         when 'K' then iif(D.KL_NAZWA <> 'KOLACJA', D.KL_NAZWA, '')\r\n"
    "         else ''\r\n"
    "       end as NAZWA_POSILKU\r\n"
    "from (select ZP.SRC, ZP.DIETA, ZP.DIETA_NAZWA, ZP.NR_SORT,\r\n"
    "             decode(cast(:POSILEK as D_CHAR1), 'S', ZP.SNIADAN, '2', ZP.SNIADAN2, 'L', ZP.LUNCH, 'O', ZP.OBIADOW, 'P', ZP.PODWIECZORKOW, 'K', ZP.KOLACJI) as ILE_WSZYSTKICH,\r\n"
    "             W.ILE_WYKORZYSTANO\r\n"
    "      from ZYW_POSILKI(coalesce(:data, current_date), :ID_STOLOWKI, 'S') ZP\r\n"
    "      left join STOLOWKA_LICZBA_WEJSC(:ID_STOLOWKI, :POSILEK) W on W.ID_DIETY = ZP.DIETA and ZP.SRC = 'K'\r\n"
    "      where cast(:ID_STOLOWKI as D_INTEGER) is not null and\r\n"
    "            ILE_WSZYSTKICH > 0\r\n"
    "      union all\r\n"
    "      select ZP.SRC, ZP.DIETA, ZP.DIETA_NAZWA, ZP.NR_SORT,\r\n"
    "             decode(cast(:POSILEK as D_CHAR1), 'S', ZP.SNIADAN, '2', ZP.SNIADAN2, 'L', ZP.LUNCH, 'O', ZP.OBIADOW, 'P', ZP.PODWIECZORKOW, 'K', ZP.KOLACJI) as ILE_WSZYSTKICH,\r\n"
    "             W.ILE_WYKORZYSTANO\r\n"
    "      from ZYW_POSILKI(coalesce(:data, current_date), :ID_STOLOWKI2, 'S') ZP\r\n"
    "      left join STOLOWKA_LICZBA_WEJSC(:ID_STOLOWKI2, :POSILEK) W on W.ID_DIETY = ZP.DIETA and ZP.SRC = 'K'\r\n"
    "      where cast(:ID_STOLOWKI2 as D_INTEGER) is not null and\r\n"
    "            ILE_WSZYSTKICH > 0) X\r\n"
    "join DIETY D on D.ID = X.DIETA\r\n"
    "group by X.NR_SORT, X.DIETA_NAZWA, X.DIETA, NAZWA_POSILKU\r\n"
    "order by X.NR_SORT, X.DIETA_NAZWA, X.DIETA");

// DATA_WPISU is not listed here, so the entry time is whatever the table supplies for it.
const QString DodajWejscie = QStringLiteral(
    "insert into STOLOWKI_WEJSCIA\r\n"
    "(TYP_KONSUMENTA, ID_KONSUMENTA, POSILEK, ID_STOLOWKI, ID_OPERATORA, WEJSCIE) values\r\n"
    "(:TYP_KONSUMENTA, :ID_KONSUMENTA, :POSILEK, :ID_STOLOWKI, :ID_OPERATORA, :WEJSCIE)");

// Returns one 'T' row per room with that number, and no rows when the number is unknown.
const QString PokojIstnieje = QStringLiteral("select 'T' from POKOJE P where P.NUMER = :NR");

// For patient :ID_KUR, this returns the planned portions of each meal plus, per meal, the number
// of entries recorded from today's midnight to tomorrow's midnight and the latest entry time. Each
// entry subquery is an aggregate that always yields one row, so joining it on 1 = 1 adds its
// columns without multiplying rows, and the count is 0 when nothing was recorded. NAZWA_POSILKU
// reads 'POSIŁEK WYŁĄCZONY' when the diet's flag for the asked meal is not 'T'; without a diet,
// both iif conditions are null, so it falls to ''.
const QString Kuracjusz = QStringLiteral(
    "select K.ID, K.NAZWISKO_IMIE, K.ZDJECIE, P.NUMER as POKOJ, O.NAZWA as OBIEKT,\r\n"
    "       T.NAZWA as POBYT, D.NAZWA as DIETA, D.ID as ID_DIETY, KP.SNIADANIE, KP.OBIAD, KP.KOLACJA,\r\n"
    "       KP.SNIADANIE2, KP.PODWIECZOREK, KP.LUNCH,\r\n"
    "       trim(JS.STOLIK) || '/' || JS.NR_STOLIKA || coalesce(' - ' || JS.OPIS, '') as NR_STOLIKA,\r\n"
    "       JS.ID as ID_STOLIKA, S.NAZWA as STOLOWKA, S.ID as ID_STOLOWKI, K.TURA_POSILKOW,\r\n"
    "       WS.ILE as BYLO_SNIADANIE, WS.DATA_WPISU as SNIAD_CZAS, W2.ILE as BYLO_SNIADANIE_DRUGIE,\r\n"
    "       W2.DATA_WPISU as SNIAD_DRUGIE_CZAS, WL.ILE as BYLO_LUNCH, WL.DATA_WPISU as LUNCH_CZAS,\r\n"
    "       WO.ILE as BYLO_OBIAD, WO.DATA_WPISU as OBIAD_CZAS, WP.ILE as BYLO_PODWIECZOREK,\r\n"
    "       WP.DATA_WPISU as PODWIECZOREK_CZAS, WK.ILE as BYLO_KOLACJA, WK.DATA_WPISU as KOLACJA_CZAS,\r\n"
    "       case cast(:POSILEK as char(1))\r\n"
    "         when 'S' then iif(D.SN <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.SN_NAZWA <> 'ŚNIADANIE', D.SN_NAZWA, ''))\r\n"
    "         when '2' then iif(D.S2 <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.S2_NAZWA <> 'DRUGIE ŚNIADANIE', D.S2_NAZWA, ''))\r\n"
    "         when 'L' then iif(D.LU <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.LU_NAZWA <> 'LUNCH', D.LU_NAZWA, ''))\r\n"
    "         when 'O' then iif(D.OB <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.OB_NAZWA <> 'OBIAD', D.OB_NAZWA, ''))\r\n"
    "         when 'P' then iif(D.PW <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.PW_NAZWA <> 'PODWIECZOREK', D.PW_NAZWA, ''))\r\n"
    "         when 'K' then iif(D.KL <> 'T', 'POSIŁEK WYŁĄCZONY', iif(D.KL_NAZWA <> 'KOLACJA', D.KL_NAZWA, ''))\r\n"
    "         else ''\r\n"
    "       end as NAZWA_POSILKU\r\n") +
    zrodla_kuracjusza() + QStringLiteral(
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = 'S') WS on 1 = 1\r\n"
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = '2') W2 on 1 = 1\r\n"
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = 'L') WL on 1 = 1\r\n"
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = 'O') WO on 1 = 1\r\n"
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = 'P') WP on 1 = 1\r\n"
    "left join(select count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "          from STOLOWKI_WEJSCIA W1\r\n"
    "          where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                W1.ID_KONSUMENTA = :ID_KUR and\r\n"
    "                POSILEK = 'K') WK on 1 = 1\r\n"
    "where K.ID = :ID_KUR");

// Lists non-archived patients lodged in the room numbered :NR who have a meal plan for today, with
// the portions of :POSILEK, the entries used today and the last entry time. The JEST subquery
// keeps a row when any non-archived patient of the same room eats at :ID_STOLOWKI1 or
// :ID_STOLOWKI2. Once the room qualifies, every occupant is listed, including those of other
// canteens, whose canteen shows in OBIEKT_STOLOWKA.
const QString Osoby = QStringLiteral(
    "select X.ID, X.NAZWISKO_IMIE, X.DIETA, X.OST_WEJSCIE, X.ILOSC_POSILKOW, X.WYKORZYSTANYCH_POS,\r\n"
    "       X.OBIEKT_STOLOWKA, X.OBIEKT_MIESZKANIA, X.ID_STOLOWKI\r\n"
    "from (select K.ID as ID, K.NAZWISKO_IMIE,\r\n"
    "             (select D.NAZWA\r\n"
    "              from DIETY D\r\n"
    "              where D.ID = KP.DIETA rows 1) as DIETA, S.DATA_WPISU as OST_WEJSCIE,\r\n"
    "             STR2INTEGER(decode(:POSILEK, 'O', KP.OBIAD, 'K', KP.KOLACJA, '2', KP.SNIADANIE2, 'P', KP.PODWIECZOREK, 'L', KP.LUNCH, 'S', KP.SNIADANIE)) as ILOSC_POSILKOW,\r\n"
    "             coalesce(S.ILE, 0) as WYKORZYSTANYCH_POS, O.SKROT as OBIEKT_STOLOWKA,\r\n"
    "             O1.SKROT as OBIEKT_MIESZKANIA, O.ID as ID_STOLOWKI,\r\n"
    "             (select K1.ID\r\n"
    "              from KURACJUSZE K1\r\n"
    "              where K1.ARCHIWALNY = 'N' and\r\n"
    "                    KURACJUSZ_STOLOWKA(K1.ID) in (:ID_STOLOWKI1, :ID_STOLOWKI2) and\r\n"
    "                    KURACJUSZ_POKOJ(K1.ID) = P.ID rows 1) as JEST\r\n"
    "      from KURACJUSZE K\r\n"
    "      join POKOJE P on P.ID = KURACJUSZ_POKOJ(K.ID) and P.ID in (select distinct ID\r\n"
    "                                                                 from POKOJE P\r\n"
    "                                                                 where P.NUMER = :NR)\r\n"
    "      join KURACJUSZE_POSILKI KP on KP.ID_KURACJUSZA = K.ID and KP.data = current_date\r\n"
    "      join OBIEKTY O on O.ID = KURACJUSZ_STOLOWKA(K.ID)\r\n"
    "      join OBIEKTY O1 on O1.ID = P.OBIEKT\r\n"
    "      left join(select W1.ID_KONSUMENTA, count(W1.ID) as ILE, max(W1.DATA_WPISU) as DATA_WPISU\r\n"
    "                from STOLOWKI_WEJSCIA W1\r\n"
    "                where W1.TYP_KONSUMENTA = 'K' and\r\n"
    "                      DATA_WPISU between current_date and dateadd(1 day to current_date) and\r\n"
    "                      POSILEK = :POSILEK\r\n"
    "                group by 1) S on S.ID_KONSUMENTA = K.ID\r\n"
    "      where K.ARCHIWALNY = 'N') X\r\n"
    "where JEST is not null\r\n"
    "order by X.NAZWISKO_IMIE  ");

// Unlike DodajWejscie, this sets DATA_WPISU to current_date, a date with no time part, and marks
// the row with RP = 'R'.
const QString DodajWejsciePokoj = QStringLiteral(
    "insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, DATA_WPISU, POSILEK, ID_STOLOWKI, ID_OPERATORA, WEJSCIE,\r\n"
    "                              RP)\r\n"
    "values (:TYP_KONSUMENTA, :ID_KONSUMENTA, current_date, :POSILEK, :ID_STOLOWKI, :ID_OPERATORA, :WEJSCIE, 'R')");

} // namespace sql_stolowka

void sql_teksty::zarejestruj_stolowke()
{
    sql_teksty::zarejestruj(QStringLiteral("stolowka"), {
        {"LiczbaPosilkow", sql_stolowka::LiczbaPosilkow},
        {"DodajWejscie", sql_stolowka::DodajWejscie},
        {"PokojIstnieje", sql_stolowka::PokojIstnieje},
        {"Kuracjusz", sql_stolowka::Kuracjusz},
        {"Osoby", sql_stolowka::Osoby},
        {"DodajWejsciePokoj", sql_stolowka::DodajWejsciePokoj},
    });
}
