/*
 * Holds the SQL texts of the employee treatment screen and of treatment confirmation and registers
 * them with the statement catalogue under the group "zabiegi". The list and card statements share
 * one column list and differ only in their source call and filter. The counter statement counts
 * the group's therapeutic and commercial treatments of one day. Callers bind the named parameters,
 * and ZAB and SPA switch each kind on with 'T'.
 */
#include "treatment/sql_zabiegow.h"

namespace sql_teksty {

namespace {
// The column list of ZabiegiLista and ZabiegiKarty. It ends in a line break, so a from clause is
// appended straight after it, and a column added here shows in both results.
const QString kZabiegiKolumny = QStringLiteral(
    "select GODZINA, NAZWA_ZAB, ZRODLO, TYP_K, NAZWISKO_IMIE, KUR_ID, WYKONANO, NAZWA_PK, PODZABIEG, DATA_URODZENIA, ZDJECIE,\n"
    "OCENA, IMPLANT, ROZRUSZNIK, NTM, NTS, WZW, CUKRZYCA, NIESLYSZACY, ID, STATUS, ZAPLACONY, PARAMETRY, UWAGI_WYK,\n"
    "K_POKOJ, LEKARZ, EWUS, POBYT, WYKONAL, IKONKA, PRZYW_KOD, JAK_POTW_OP, ID_TP, ID_PODZABIEGU\n");
}
const QString ZabiegiLista = kZabiegiKolumny + QStringLiteral("from KIOSK_ZABIEGI(:DT1, :GRUPA, :WYKONANO, :ZAB, :SPA)");
// Counts rows of status 'T' into ILE1 and 'N' into ILE2 over a union of two kinds. Therapeutic
// rows count when their person exists or ID_KURACJUSZA is -2, and only when ZAB is 'T'. Commercial
// rows count when their level-1 resource of type 'M' is in the group (GRUPA cast to integer), with
// status 'T' once someone confirmed them, and only when SPA is 'T'. With both kinds off, sum over
// no rows gives null counts.
const QString ZabiegiLiczniki = QStringLiteral(
    "select sum(iif(STATUS = 'T', 1, 0)) as ILE1, sum(iif(STATUS = 'N', 1, 0)) as ILE2\n"
    "from (select KZ.STATUS\n"
    "from KURACJUSZE_ZAB KZ\n"
    "join ZABIEGI_PK P on P.ID = KZ.ID_ZAB_PK\n"
    "left join KURACJUSZE K on K.ID = KZ.ID_KURACJUSZA\n"
    "where P.GRUPA = :GRUPA and\n"
    "KZ.DZIEN = :DT1 and\n"
    "(K.ID is not null or KZ.ID_KURACJUSZA = -2) and\n"
    ":ZAB = 'T'\n"
    "union all\n"
    "select iif(KS.POTWIERDZIL is null, 'N', 'T')\n"
    "from KOMERCJA_KUR_ZAB KS\n"
    "join KOMERCJA_KUR_ZAB_ZAS KZZ on KZZ.ID_KUR_ZAB = KS.ID and KZZ.POZIOM = 1\n"
    "join KOMERCJA_ZASOBY KZM on KZM.ID = KZZ.ID_ZASOBU and KZM.TYP = 'M'\n"
    "where KZM.GRUPA = cast(:GRUPA as integer) and\n"
    "KS.DATA = :DT1 and\n"
    ":SPA = 'T')");
// Fixed to the current date and to not-performed rows ('N'), then narrowed to one card's person by
// card type and person id.
const QString ZabiegiKarty = kZabiegiKolumny + QStringLiteral(
    "from KIOSK_ZABIEGI(current_date, :GRUPA, 'N', :ZAB, :SPA)\n"
    "where TYP_K = :TYP_K and\n"
    "KUR_ID = :ID_KURACJUSZA");

// Treatment confirmation.
const QString ZabiegiOperatorPotw = QStringLiteral(
    "select 'T'\n"
    "from ZABIEGI_PODZAB_OP_POTW P\n"
    "where (P.TYP_POBYTU in (:ID_TP, -1)) and\n"
    "P.ID_OPERATORA = :ID_OPERATORA and\n"
    "P.ID_PODZABIEGU = :ID_PODZAB rows 1");
const QString ZabiegiKolejkaPrzyjmij =
    QStringLiteral("select ID_KURACJUSZA from KOL2PAC_AUT(:ID_KOLEJKI, :ID_OPERATORA, :KOMPUTER, :GDZIE)");
const QString ZabiegiPotwierdz = QStringLiteral("execute procedure KIOSK_ZABIEGI_POTWIERDZ(:ZRODLO, :ID, :WYKONAL, :STATUS)");
// Moves the planned start to the moment of confirmation and sets the end to WYKONANO plus the
// planned length in minutes. Only a row already confirmed ('T') by the given operator, on the day
// of WYKONANO, is changed.
const QString ZabiegiKorektaGodziny = QStringLiteral(
    "update KURACJUSZE_ZAB\n"
    "set GODZINA = WYKONANO,\n"
    "GODZ_ZAK = dateadd(datediff(minute from GODZINA to GODZ_ZAK) minute to WYKONANO)\n"
    "where ID = :ID and\n"
    "STATUS = 'T' and\n"
    "WYKONAL = :WYKONAL and\n"
    "DZIEN = cast(WYKONANO as date)");
// Locking the row makes a second station wait for (no wait: fail on) the first one's commit.
const QString ZabiegiStanZ = QStringLiteral("select STATUS from KURACJUSZE_ZAB where ID = :ID with lock");
// The same locking read for a commercial row, giving 'T' when it has a confirming operator.
const QString ZabiegiStanK =
    QStringLiteral("select iif(POTWIERDZIL is null, 'N', 'T') as STATUS from KOMERCJA_KUR_ZAB where ID = :ID with lock");

void zarejestruj_zabiegi()
{
    // Each pair maps a name to its text, and the names repeat the variable names.
    zarejestruj(QStringLiteral("zabiegi"), {
        {"ZabiegiLista", ZabiegiLista},
        {"ZabiegiLiczniki", ZabiegiLiczniki},
        {"ZabiegiKarty", ZabiegiKarty},
        {"ZabiegiOperatorPotw", ZabiegiOperatorPotw},
        {"ZabiegiKolejkaPrzyjmij", ZabiegiKolejkaPrzyjmij},
        {"ZabiegiPotwierdz", ZabiegiPotwierdz},
        {"ZabiegiKorektaGodziny", ZabiegiKorektaGodziny},
        {"ZabiegiStanZ", ZabiegiStanZ},
        {"ZabiegiStanK", ZabiegiStanK},
    });
}

} // namespace sql_teksty
