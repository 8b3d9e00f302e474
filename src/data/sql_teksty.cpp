#include "data/sql_teksty.h"


namespace sql_teksty {

const QString IBKuracjusz = QStringLiteral(
    "select K.ID, K.NAZWISKO, K.IMIE, K.ZDJECIE, K.NAZWISKO_IMIE, K.OD_, K.DO_, K.PS, PK.NUMER as POKOJ, OB.NAZWA as OBIEKT,\n"
    "TP.NAZWA as TYP_POBYTU_NAZWA, K.WPWDNZ, D.NAZWA as DYZURKA_NAZWA, localtimestamp as DATA_CZAS\n"
    ",\n"
    "(select sum(ILOSC * CENA)\n"
    "from KURACJUSZE_KOSZYK\n"
    "where ID_KURACJUSZA = K.ID) as KOSZYK\n"
    "from KURACJUSZE K\n"
    "join TYP_POBYTU TP on TP.ID = K.TYP_POBYTU\n"
    "left join POKOJE PK on PK.ID = K.ID_POKOJU1\n"
    "left join OBIEKTY OB on OB.ID = PK.OBIEKT\n"
    "left join DYZURKI D on D.ID = (select P.DYZURKA\n"
    "from POKOJE_ZAJETOSC J\n"
    "join POKOJE P on P.ID = J.ID_POKOJU\n"
    "where J.TYP_POWIAZANE = 'K' and\n"
    "J.ID_POWIAZANE = K.ID and\n"
    "J.DATA_DO >= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU) and\n"
    "J.DATA_OD <= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU)\n"
    "order by J.DATA_OD desc rows 1)\n"
    "where K.ID = :ID_KURACJUSZA");

const QString IBPracownik = QStringLiteral(
    "select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA\n"
    "from OPERATORZY O\n"
    "where O.WYLACZONE = 'N' and\n"
    "1 = 0");

const QString IBPracownikWarunek = QStringLiteral("1 = 0");

// A stored number matches the number read, or the number read with "000000" in front.
const QString IBRFID = QStringLiteral(
    "select 'B' as TYP, B.ID\n"
    "from BASEN_MINUTOWY B\n"
    "join BASEN_RFID K on K.ZETON = B.KLUCZ\n"
    "where K.RFID in (:RFID, '000000' || :RFID)\n"
    "union all\n"
    "select 'O', O.ID\n"
    "from OPERATORZY O\n"
    "where O.WYLACZONE = 'N' and O.KOD_RFID in (:RFID, '000000' || :RFID)\n"
    "union all\n"
    "select 'K', K.ID\n"
    "from KURACJUSZE K\n"
    "where K.ARCHIWALNY = 'N' and K.KLUCZ_RFID in (:RFID, '000000' || :RFID)\n"
    "union all\n"
    "select 'A', A.ID\n"
    "from KARNET_KWOTOWY A\n"
    "where A.AKTYWNY = 'T' and A.KOD_RFID in (:RFID, '000000' || :RFID)\n"
    "union all\n"
    "select 'D', D.ID\n"
    "from SPA_DOCHODZACY D\n"
    "where D.RFID in (:RFID, '000000' || :RFID)\n"
    "union all\n"
    "select 'P', P.ID\n"
    "from PRACOWNICY P\n"
    "where P.ARCHIWALNY = 'N' and P.RFID in (:RFID, '000000' || :RFID)");

const QString CzasSerwera = QStringLiteral("select localtimestamp as DATA from RDB$DATABASE rows 1");
const QString KomputeryOpisZapisz = QStringLiteral("update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)");
const QString KomputeryOpisCzytaj = QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = :MAC");
const QString PomocniczaPole = QStringLiteral("select P_STRING100 from POMOCNICZA where POLE = :POLE");

const QString ZegarRcpIstnieje = QStringLiteral("select 'T' from DEF_ZEGAR_RCP R where R.ID = :ID rows 1");
const QString OperatorPracownik =
    QStringLiteral("select coalesce(O.ID_PRACOWNIKA, -1) from OPERATORZY O where O.ID = :ID rows 1");
const QString KuracjuszeIoDodaj = QStringLiteral(
    "insert into KURACJUSZE_IO (ID_KUR, TRYB, OPERATOR, BRAMA) values (:ID_KUR, :TRYB, :OPERATOR, :BRAMA)");

// Patient information screen.
const QString KInfoPlanDnia = QStringLiteral(
    "select DZIEN, GODZINA, iif(RODZAJ = 'P', GODZ_ZAK, null) as GODZ_ZAK, NAZWA, OBIEKT\n"
    "from KIOSK_PLAN_DNIA(:ID_KURACJUSZA, 'K', current_date)");
const QString KInfoKoszyk = QStringLiteral(
    "select ID, CENA, ILOSC, J_M, NAZWA from KURACJUSZE_KOSZYK where ID_KURACJUSZA = :ID_KURACJUSZA order by ID");
const QString KInfoHistoria = QStringLiteral("select NAZWA, ILOSC, CENA, JM from KURACJUSZ_HIS_PL (:ID_KURACJUSZA)");
const QString KInfoDowoz = QStringLiteral(
    "insert into ZABIEGI_DOWOZ (KOMPUTER, ID_OPERATORA, ID_KURACJUSZA) values (:KOMPUTER, :ID_OPERATORA, :ID_KURACJUSZA)");

// Pool ticket and gate choice screens.
const QString IBBasen = QStringLiteral(
    "select B.ST, B.ZAPLACONO_ZA, localtimestamp as GODZINA,\n"
    "       decode(extract(weekday from current_date), 0, O.ND_1CZAS, 1, O.PN_1CZAS, 2, O.WT_1CZAS, 3, O.SR_1CZAS, 4, O.CZ_1CZAS, 5, O.PT_1CZAS, 6, O.SB_1CZAS) as CZAS1,\n"
    "       decode(extract(weekday from current_date), 0, O.ND_1ZL, 1, O.PN_1ZL, 2, O.WT_1ZL, 3, O.SR_1ZL, 4, O.CZ_1ZL, 5, O.PT_1ZL, 6, O.SB_1ZL) as ZL1,\n"
    "       decode(extract(weekday from current_date), 0, O.ND_ZL_MIN, 1, O.PN_ZL_MIN, 2, O.WT_ZL_MIN, 3, O.SR_ZL_MIN, 4, O.CZ_ZL_MIN, 5, O.PT_ZL_MIN, 6, O.SB_ZL_MIN) * B.MNOZNIK as OPLATA\n"
    "from BASEN_MINUTOWY B\n"
    "left join BASEN_OPLATY O on O.ID = B.OPLATA_ID\n"
    "where B.ID = :IDBASEN ");

// Cross-station locks and stock issue.
const QString UnikatDodaj = QStringLiteral(
    "insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values (:UNIKAT, :ID_DOK, :MAC, :OPERATOR)");
const QString UnikatKto = QStringLiteral(
    "select KO.OPIS, O.NAZWISKO from UNIKATY_AKTYWNE UA left join KOMPUTERY_OPIS KO on KO.MAC = UA.MAC and "
    "trim(KO.OPIS) <> trim(KO.MAC) left join OPERATORZY O on O.ID = UA.OPERATOR where UA.UNIKAT = :UNIKAT and "
    "UA.ID_DOK = :ID_DOK");
const QString UnikatyCzysc = QStringLiteral("execute procedure UNIKATY_CZYSC");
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
const QString RwNaglowekDane = QStringLiteral(
    "select gen_id(RW_NAG_ID_GEN, 1) as ID, localtimestamp as CZAS, (select Z.NAZWA from KOMERCJA_ZABIEGI Z join "
    "KOMERCJA_KUR_ZAB KZ on KZ.ID_ZABIEGU = Z.ID where KZ.ID = :ID_ZAB) as NAZWA_ZABIEGU, (select case "
    "KZ.TYP_KURACJUSZA when 'K' then (select coalesce(K.IMIE, '') || ' ' || coalesce(K.NAZWISKO, '') from "
    "KURACJUSZE K where K.ID = KZ.ID_KURACJUSZA) when 'D' then (select coalesce(K.IMIE, '') || ' ' || "
    "coalesce(K.NAZWISKO, '') from SPA_DOCHODZACY K where K.ID = KZ.ID_KURACJUSZA) when 'R' then (select "
    "coalesce(K.IMIE, '') || ' ' || coalesce(K.NAZWISKO, '') from REZERWACJE_CO C join REZERWACJE_KTO K on K.ID = "
    "C.ID_KTO where C.ID = KZ.ID_KURACJUSZA) end from KOMERCJA_KUR_ZAB KZ where KZ.ID = :ID_ZAB) as IMIE_NAZWISKO "
    "from RDB$DATABASE");
const QString RwNumer = QStringLiteral(
    "select max(NR) as NR from RW_NAG where SERIA = :SERIA and ROK = extract(year from cast(:DATA_WPISU as date)) "
    "and MIESIAC = extract(month from cast(:DATA_WPISU as date))");
const QString RwNaglowekDodaj = QStringLiteral(
    "insert into RW_NAG (ID, FIRMA, NR, SERIA, ROK, MIESIAC, OPIS, POBRAL, WYDAL, KOMPUTER, DATA_WPISU, RODZAJ, "
    "LIM_IL, LIM_KW) values (:ID, :FIRMA, :NR, :SERIA, extract(year from cast(:DATA_WPISU as date)), extract(month "
    "from cast(:DATA_WPISU as date)), :OPIS, :POBRAL, :WYDAL, :KOMPUTER, :DATA_WPISU, :RODZAJ, :LIM_IL, :LIM_KW)");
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
const QString LimitKoszyka = QStringLiteral(
    "select K.BLOKUJ_KOSZYK, (select coalesce(sum(KK.ILOSC*KK.CENA/(1+(KK.RABAT/100))),0)\n"
    "from KURACJUSZE_KOSZYK KK where KK.ID_KURACJUSZA = K.ID) as NA_KOSZYKU, K.LIMIT_KOSZYKA as LIMIT\n"
    "from KURACJUSZE K where K.ID = :ID");
const QString MagazynyTowarowPocz = QStringLiteral("select MAGAZYN from MAGAZYN where ID in (");

// Employee treatment screen.
namespace {
const QString kZabiegiKolumny = QStringLiteral(
    "select GODZINA, NAZWA_ZAB, ZRODLO, TYP_K, NAZWISKO_IMIE, KUR_ID, WYKONANO, NAZWA_PK, PODZABIEG, DATA_URODZENIA, ZDJECIE,\n"
    "OCENA, IMPLANT, ROZRUSZNIK, NTM, NTS, WZW, CUKRZYCA, NIESLYSZACY, ID, STATUS, ZAPLACONY, PARAMETRY, UWAGI_WYK,\n"
    "K_POKOJ, LEKARZ, EWUS, POBYT, WYKONAL, IKONKA, PRZYW_KOD, JAK_POTW_OP, ID_TP, ID_PODZABIEGU\n");
}
const QString ZabiegiLista = kZabiegiKolumny + QStringLiteral("from KIOSK_ZABIEGI(:DT1, :GRUPA, :WYKONANO, :ZAB, :SPA)");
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
const QString ZabiegiStanK =
    QStringLiteral("select iif(POTWIERDZIL is null, 'N', 'T') as STATUS from KOMERCJA_KUR_ZAB where ID = :ID with lock");

QList<Pozycja> katalog()
{
    return {
        {"IBKuracjusz", &IBKuracjusz},
        {"IBPracownik", &IBPracownik},
        {"IBRFID", &IBRFID},
        {"CzasSerwera", &CzasSerwera},
        {"KomputeryOpisZapisz", &KomputeryOpisZapisz},
        {"KomputeryOpisCzytaj", &KomputeryOpisCzytaj},
        {"PomocniczaPole", &PomocniczaPole},
        {"ZegarRcpIstnieje", &ZegarRcpIstnieje},
        {"OperatorPracownik", &OperatorPracownik},
        {"KuracjuszeIoDodaj", &KuracjuszeIoDodaj},
        // patient information screen
        {"KInfoPlanDnia", &KInfoPlanDnia},
        {"KInfoKoszyk", &KInfoKoszyk},
        {"KInfoHistoria", &KInfoHistoria},
        {"KInfoDowoz", &KInfoDowoz},
        // pool ticket and gate choice screens
        {"IBBasen", &IBBasen},
        // cross-station locks and stock issue
        {"UnikatDodaj", &UnikatDodaj},
        {"UnikatKto", &UnikatKto},
        {"UnikatyCzysc", &UnikatyCzysc},
        {"RwMagazyny", &RwMagazyny},
        {"RwNaglowekDane", &RwNaglowekDane},
        {"RwNumer", &RwNumer},
        {"RwNaglowekDodaj", &RwNaglowekDodaj},
        {"RwPozycjeDodaj", &RwPozycjeDodaj},
        {"RwPozycje", &RwPozycje},
        {"BufRw", &BufRw},
        {"MagazynModyfikacja", &MagazynModyfikacja},
        {"LimitKoszyka", &LimitKoszyka},
        // employee treatment screen
        {"ZabiegiLista", &ZabiegiLista},
        {"ZabiegiLiczniki", &ZabiegiLiczniki},
        {"ZabiegiKarty", &ZabiegiKarty},
        // treatment confirmation
        {"ZabiegiOperatorPotw", &ZabiegiOperatorPotw},
        {"ZabiegiKolejkaPrzyjmij", &ZabiegiKolejkaPrzyjmij},
        {"ZabiegiPotwierdz", &ZabiegiPotwierdz},
        {"ZabiegiKorektaGodziny", &ZabiegiKorektaGodziny},
        {"ZabiegiStanZ", &ZabiegiStanZ},
        {"ZabiegiStanK", &ZabiegiStanK},
    };
}

} // namespace sql_teksty
