/*
 * Holds the SQL texts of the canteen's service sale and registers them by name in the statement
 * catalogue. IBKuracjusz appends the patient's from-part built by sql_stolowka, so the sale screen
 * and the meal check resolve the same room, diet and table. IBUslugi carries a placeholder
 * condition that is swapped for a list of service IDs, either by uslugi_z_lista or by the sale
 * screen. The stock-position statements share one column list, so a refreshed row has the same
 * columns as the selected ones.
 */
#include "canteen/sql_sprzedaz.h"

#include "canteen/sql_stolowka.h"

namespace sql_sprzedaz {

// The 'K' consumer type marks the row as a patient. The table text is the trimmed table, a slash,
// its number and an optional description; because ' - ' || null is null, coalesce drops a missing
// description, so table 'A ' number 3 with no description reads 'A/3'.
const QString IBKuracjusz = QStringLiteral(
    "select K.ID, 'K' as TYP_KONSUMENTA, K.NAZWISKO_IMIE, K.ZDJECIE, P.NUMER as POKOJ, O.NAZWA as OBIEKT, T.NAZWA as POBYT,\r\n"
    "       D.NAZWA as DIETA, D.ID as ID_DIETY,\r\n"
    "       trim(JS.STOLIK) || '/' || JS.NR_STOLIKA || coalesce(' - ' || JS.OPIS, '') as NR_STOLIKA, JS.ID as ID_STOLIKA,\r\n"
    "       S.NAZWA as STOLOWKA, S.ID as ID_STOLOWKI, K.ARCHIWALNY\r\n") +
    sql_stolowka::zrodla_kuracjusza() + QStringLiteral("where K.ID = :ID_KUR");

// The replacement finds this text literally inside IBUslugi, so the two strings must stay
// identical or the service filter is never applied.
const QString WarunekUslug = QStringLiteral("where 1=1");

// RODZAJ is 'P' when the service has at least one linked stock position and 'U' otherwise. ILOSC
// is the smallest ratio of stock quantity to per-sale quantity over the switched-on positions, and
// a per-sale quantity under 0.00009 counts as 0.0001 so the division never sees zero. Example:
// stocks 10 and 4 with uses 2 and 1 give min(5, 4) = 4. With no switched-on positions the result
// is null.
const QString IBUslugi = QStringLiteral(
    "select U.ID, U.NAZWA,  iif((select UP.ID\r\n"
    "            from USLUGI_POWIAZANE UP\r\n"
    "            where UP.ID_USLUGI = U.ID rows 1) is null, 'U', 'P') as RODZAJ,\r\n"
    "       cast((select min(M.ILOSC / iif(P.ILOSC < 0.00009, 0.0001, P.ILOSC)) as ILE\r\n"
    "             from USLUGI_POWIAZANE P\r\n"
    "             join MAGAZYN M on M.ID = P.ID_MAGAZYNU\r\n"
    "             where P.ID_USLUGI = U.ID and\r\n"
    "                   P.WYLACZONA = 'N') as ILOSC_4_0) as ILOSC, U.JM\r\n"
    "from USLUGI U\r\n"
    "where 1=1\r\n"
    "order by U.NAZWA");

// Uses the same RODZAJ and ILOSC rules as IBUslugi, but for the single service :ID. The key is
// returned as ID_MAG, the column name the basket row uses.
const QString Usluga = QStringLiteral(
    "select U.ID as ID_MAG, U.NAZWA, U.NUMER, U.VAT, U.VAT_OPIS, U.PKWIU,\r\n"
    "U.KONTO_KSIEGOWE, U.KONTO_VATU, U.MODYFIKACJA_CENY, U.CENA, U.ID_GRUPOWANIA, U.JM,\r\n"
    "iif((select UP.ID from USLUGI_POWIAZANE UP\r\n"
    "    where UP.ID_USLUGI = U.ID rows 1) is null, 'U', 'P') as RODZAJ,\r\n"
    "cast((select min(M.ILOSC / iif(P.ILOSC < 0.00009, 0.0001, P.ILOSC)) as ILE\r\n"
    "    from USLUGI_POWIAZANE P\r\n"
    "    join MAGAZYN M on M.ID = P.ID_MAGAZYNU\r\n"
    "    where P.ID_USLUGI = U.ID and\r\n"
    "    P.WYLACZONA = 'N') as ILOSC_4_0) as ILOSC\r\n"
    "from USLUGI U\r\n"
    "where U.ID = :ID");

// returning ID yields the new basket row's key, which the stock positions then reference through
// ID_KURACJUSZE_KOSZYK.
const QString KoszykDodaj = QStringLiteral(
    "insert into KURACJUSZE_KOSZYK (ID_KURACJUSZA, ILOSC, J_M, CENA, VAT_SPRZ, VAT_SPRZ_OPIS, RABAT, PKWIU,\r\n"
    "                               NUMER, NAZWA, KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, MODYFIKACJA_CENY,\r\n"
    "                               CENA_ZAK_WARZONA, KOMPUTER, OPERATOR, BYLO, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU,\r\n"
    "                               ZAZNACZONY, ID_GRUPOWANIA, SERIA)\r\n"
    "values (:ID_KURACJUSZA, :ILOSC, :J_M, :CENA, :VAT_SPRZ, :VAT_SPRZ_OPIS, :RABAT, :PKWIU, :NUMER,\r\n"
    "        :NAZWA, :KONTO_KSIEGOWE, :KONTO_VATU, :ID_MAG, :TYP, :MODYFIKACJA_CENY, :CENA_ZAK_WARZONA, :KOMPUTER, :OPERATOR,\r\n"
    "        :BYLO, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :ZAZNACZONY, :ID_GRUPOWANIA, :SERIA)\r\n"
    "returning ID");

namespace {
// ID_IDENTF is the header of the position's 'L' identification document only when there is exactly
// one such document; with none or several it is null. NAZWA is read from the stock item.
const QString kPozPowKolumny = QStringLiteral(
    "select P.*\r\n"
    ",        (select iif(count(MID.ID) = 1, min(MID.ID_NAG), null)\r\n"
    "        from MAGAZYN_IDENTF_DOK MID\r\n"
    "        where MID.TYP_DOK = 'L' and\r\n"
    "              MID.ID_DOK_POZ = P.ID) as ID_IDENTF\r\n"
    ",(select NAZWA from MAGAZYN where ID = P.ID_MAG) as NAZWA\r\n"
    "from KURACJUSZE_KOSZYK_POW P\r\n");
} // namespace

// Selects every position of one basket row, whose key is passed as :ID.
const QString PozPowSelect = kPozPowKolumny + QStringLiteral("where ID_KURACJUSZE_KOSZYK = :ID");

const QString PozPowInsert = QStringLiteral(
    "insert into KURACJUSZE_KOSZYK_POW\r\n"
    "  (CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID, ID_KURACJUSZE_KOSZYK, ID_MAG, \r\n"
    "   ILOSC, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, VAT_SPRZ, VAT_SPRZ_OPIS)\r\n"
    "values\r\n"
    "  (:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA, :ID, :ID_KURACJUSZE_KOSZYK, :ID_MAG, \r\n"
    "   :ILOSC, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :VAT_SPRZ, :VAT_SPRZ_OPIS)");

// Rereads a single position by its own ID, returning the same columns as PozPowSelect.
const QString PozPowRefresh = kPozPowKolumny + QStringLiteral("where\r\n  ID = :ID");

// The key is drawn from the generator before the insert, because PozPowInsert takes ID as a
// parameter rather than generating it.
const QString PozPowId = QStringLiteral("select gen_id(KURACJUSZE_KOSZYK_POW_ID_GEN, 1) from RDB$DATABASE");

const QString UslugaPozycje = QStringLiteral(
    "select ID, ID_MAGAZYNU, ILOSC, OPCJE_GRUPA  from USLUGI_POWIAZANE where ID_USLUGI = :ID and WYLACZONA = 'N'");

const QString Towar = QStringLiteral(
    "select ID, ILOSC, CENA_SPRZEDAZY, VAT_SPRZ, CENA_WARZONA, KONTO_KWS,\r\n"
    "(select S.K_MAGAZYNOWE from MAGAZYNY_SPIS S where S.ID = MAGAZYN.MAGAZYN) as K_MAGAZYNOWE\r\n"
    "from MAGAZYN where ID = :ID");

// Works on a copy, so IBUslugi itself keeps the placeholder. lista is pasted into the SQL as it
// stands, so it must be a comma-separated list of integers.
QString uslugi_z_lista(const QString& lista)
{
    QString t = IBUslugi;
    return t.replace(WarunekUslug, QStringLiteral("where U.ID in (") + lista + QLatin1Char(')'));
}

} // namespace sql_sprzedaz

void sql_teksty::zarejestruj_sprzedaz()
{
    sql_teksty::zarejestruj(QStringLiteral("sprzedaz"), {
        {"IBKuracjusz", sql_sprzedaz::IBKuracjusz},
        {"IBUslugi", sql_sprzedaz::IBUslugi},
        {"Usluga", sql_sprzedaz::Usluga},
        {"KoszykDodaj", sql_sprzedaz::KoszykDodaj},
        {"PozPowSelect", sql_sprzedaz::PozPowSelect},
        {"PozPowInsert", sql_sprzedaz::PozPowInsert},
        {"PozPowRefresh", sql_sprzedaz::PozPowRefresh},
        {"PozPowId", sql_sprzedaz::PozPowId},
        {"UslugaPozycje", sql_sprzedaz::UslugaPozycje},
        {"Towar", sql_sprzedaz::Towar},
    });
}
