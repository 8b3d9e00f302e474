/*
 * Holds each fixed SQL text as a named constant, and katalog pairs the name of each one that can
 * be prepared as it stands with the address of its text.
 */
#include "core/sql_teksty.h"


namespace sql_teksty {

// Gives one patient by :ID_KURACJUSZA with room, building and stay type. KOSZYK is the sum of
// quantity times price over the patient's basket, NULL for an empty basket, as SQL sum over no
// rows gives. The duty room comes from the occupancy covering today held between arrival and
// departure, and the latest-starting one wins. Example: arrival on the 10th, departure on the 20th
// and today the 25th give maxvalue(10, 25) = 25, then minvalue(25, 20) = 20.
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

// With the stored last line the statement matches no operator, yet it still prepares, so katalog
// can list it.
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

// IBPracownikWarunek is left out because it is only a condition line, not a statement.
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
    };
}

} // namespace sql_teksty
