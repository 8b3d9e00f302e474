/*
 * Holds the SQL texts of the stock module: locks in UNIKATY, RW issue, stock booking, basket limit
 * and warehouse lookup. The texts are also registered under "magazyn" in the statement catalogue.
 */
#include "stock/sql_magazynu.h"

namespace sql_teksty {

// Adds one lock row: the key, the document id, the station's MAC and the operator.
const QString UnikatDodaj = QStringLiteral(
    "insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values (:UNIKAT, :ID_DOK, :MAC, :OPERATOR)");
// Names the lock's holder. The computer description is shown only when it differs from the MAC.
// The left joins keep the row even when the description or operator is missing.
const QString UnikatKto = QStringLiteral(
    "select KO.OPIS, O.NAZWISKO from UNIKATY_AKTYWNE UA left join KOMPUTERY_OPIS KO on KO.MAC = UA.MAC and "
    "trim(KO.OPIS) <> trim(KO.MAC) left join OPERATORZY O on O.ID = UA.OPERATOR where UA.UNIKAT = :UNIKAT and "
    "UA.ID_DOK = :ID_DOK");
const QString UnikatyCzysc = QStringLiteral("execute procedure UNIKATY_CZYSC");
// Effective quantity: with PUSZCZAJ_BEZ_STANU = 'T' it is the lesser of the required quantity and
// the stock, otherwise the required quantity. For a requirement of 3 with stock 2, 'T' gives 2 and
// no shortage; any other flag gives 3, which counts in BRAK. With 'T' a line is never short.
const QString RwMagazyny = QStringLiteral(
    "select M.MAGAZYN, MS.REJESTR,\n"
    "sum(iif(iif(ZM.PUSZCZAJ_BEZ_STANU = 'T', minvalue(ZM.ILOSC, M.ILOSC), ZM.ILOSC) > 0, 1, 0)) as TOWARY,\n"
    "sum(iif(M.ILOSC < iif(ZM.PUSZCZAJ_BEZ_STANU = 'T', minvalue(ZM.ILOSC, M.ILOSC), ZM.ILOSC), 1, 0)) as BRAK\n"
    "from KOMERCJA_KUR_ZAB Z\n"
    "join KOMERCJA_ZAB_MAG ZM on ZM.ID_ZAB = Z.ID_ZABIEGU\n"
    "join MAGAZYN M on M.ID = ZM.ID_MAG\n"
    "join MAGAZYNY_SPIS MS on MS.ID = M.MAGAZYN\n"
    "where Z.ID = :ID\n"
    "group by M.MAGAZYN, MS.REJESTR");
// RDB$DATABASE yields exactly one row. The generator step is not undone by a rollback. The
// person's name is taken from the table matching TYP_KURACJUSZA ('K', 'D' or 'R'); any other type
// gives null.
const QString RwNaglowekDane = QStringLiteral(
    "select gen_id(RW_NAG_ID_GEN, 1) as ID, localtimestamp as CZAS, (select Z.NAZWA from KOMERCJA_ZABIEGI Z join "
    "KOMERCJA_KUR_ZAB KZ on KZ.ID_ZABIEGU = Z.ID where KZ.ID = :ID_ZAB) as NAZWA_ZABIEGU, (select case "
    "KZ.TYP_KURACJUSZA when 'K' then (select coalesce(K.IMIE, '') || ' ' || coalesce(K.NAZWISKO, '') from "
    "KURACJUSZE K where K.ID = KZ.ID_KURACJUSZA) when 'D' then (select coalesce(K.IMIE, '') || ' ' || "
    "coalesce(K.NAZWISKO, '') from SPA_DOCHODZACY K where K.ID = KZ.ID_KURACJUSZA) when 'R' then (select "
    "coalesce(K.IMIE, '') || ' ' || coalesce(K.NAZWISKO, '') from REZERWACJE_CO C join REZERWACJE_KTO K on K.ID = "
    "C.ID_KTO where C.ID = KZ.ID_KURACJUSZA) end from KOMERCJA_KUR_ZAB KZ where KZ.ID = :ID_ZAB) as IMIE_NAZWISKO "
    "from RDB$DATABASE");
// Returns null when the series has no document in that month.
const QString RwNumer = QStringLiteral(
    "select max(NR) as NR from RW_NAG where SERIA = :SERIA and ROK = extract(year from cast(:DATA_WPISU as date)) "
    "and MIESIAC = extract(month from cast(:DATA_WPISU as date))");
// ROK and MIESIAC come from the same DATA_WPISU as RwNumer, so the number and its month stay
// consistent.
const QString RwNaglowekDodaj = QStringLiteral(
    "insert into RW_NAG (ID, FIRMA, NR, SERIA, ROK, MIESIAC, OPIS, POBRAL, WYDAL, KOMPUTER, DATA_WPISU, RODZAJ, "
    "LIM_IL, LIM_KW) values (:ID, :FIRMA, :NR, :SERIA, extract(year from cast(:DATA_WPISU as date)), extract(month "
    "from cast(:DATA_WPISU as date)), :OPIS, :POBRAL, :WYDAL, :KOMPUTER, :DATA_WPISU, :RODZAJ, :LIM_IL, :LIM_KW)");
// Uses the same effective quantity as RwMagazyny and skips lines where it is zero.
const QString RwPozycjeDodaj = QStringLiteral(
    "insert into RW_POZ (ID_NAG, ID_MAG, TYP, NAZWA, NUMER, VAT_SPRZ_OPIS, J_M, ILOSC, PKWIU, KONTO_4, KONTO_5, "
    "K_MAGAZYNOWE,\n"
    "CENA)\n"
    "select :ID_NAG, ZM.ID_MAG, 'M', M.NAZWA, M.NUMER, M.VAT_SPRZ, M.JM,\n"
    "iif(ZM.PUSZCZAJ_BEZ_STANU = 'T', minvalue(ZM.ILOSC, M.ILOSC), ZM.ILOSC), M.PKWIU, M.KONTO_4, MS.K_5,\n"
    "MS.K_MAGAZYNOWE, M.CENA_WARZONA\n"
    "from KOMERCJA_KUR_ZAB Z\n"
    "join KOMERCJA_ZAB_MAG ZM on ZM.ID_ZAB = Z.ID_ZABIEGU\n"
    "join MAGAZYN M on M.ID = ZM.ID_MAG\n"
    "join MAGAZYNY_SPIS MS on MS.ID = M.MAGAZYN\n"
    "where Z.ID = :ID_ZAB and\n"
    "M.MAGAZYN = :MAGAZYN and\n"
    "iif(ZM.PUSZCZAJ_BEZ_STANU = 'T', minvalue(ZM.ILOSC, M.ILOSC), ZM.ILOSC) > 0");
const QString RwPozycje = QStringLiteral(
    "select distinct R.ID, M.NAZWA\n"
    "from RW_POZ R\n"
    "join MAGAZYN M on M.ID = R.ID_MAG\n"
    "where ID_NAG = :ID_NAG");
const QString BufRw = QStringLiteral("execute procedure BUF_RW(:ID_NAG)");
const QString MagazynModyfikacja =
    QStringLiteral("execute procedure MAGAZYN_MODYFIKACJA(:TYP_DOK, :ID_DOK_POZ, :ID_IDENTF)");
// The basket total is quantity times price divided by (1 + discount/100), with 0 when the basket
// is empty. The column order (blocked flag, basket total, limit) matches the indexes read by
// limit_koszyka.
const QString LimitKoszyka = QStringLiteral(
    "select K.BLOKUJ_KOSZYK, (select coalesce(sum(KK.ILOSC*KK.CENA/(1+(KK.RABAT/100))),0)\n"
    "from KURACJUSZE_KOSZYK KK where KK.ID_KURACJUSZA = K.ID) as NA_KOSZYKU, K.LIMIT_KOSZYKA as LIMIT\n"
    "from KURACJUSZE K where K.ID = :ID");
// Opens an IN list; the caller appends the ids and the closing parenthesis.
const QString MagazynyTowarowPocz = QStringLiteral("select MAGAZYN from MAGAZYN where ID in (");

void zarejestruj_magazyn()
{
    // Twelve statements are registered. The IN-list prefix is not among them.
    zarejestruj(QStringLiteral("magazyn"), {
        {"UnikatDodaj", UnikatDodaj},
        {"UnikatKto", UnikatKto},
        {"UnikatyCzysc", UnikatyCzysc},
        {"RwMagazyny", RwMagazyny},
        {"RwNaglowekDane", RwNaglowekDane},
        {"RwNumer", RwNumer},
        {"RwNaglowekDodaj", RwNaglowekDodaj},
        {"RwPozycjeDodaj", RwPozycjeDodaj},
        {"RwPozycje", RwPozycje},
        {"BufRw", BufRw},
        {"MagazynModyfikacja", MagazynModyfikacja},
        {"LimitKoszyka", LimitKoszyka},
    });
}

} // namespace sql_teksty
