/*
 * Holds the SQL text of the patient information, pool ticket and gate choice screens as named
 * constants and hands all five to the statement catalogue under the "pacjent" group. The patient
 * statements take the patient through the :ID_KURACJUSZA parameter; the pool statement takes the
 * ticket through :IDBASEN and picks the weekday's columns of its fee row.
 */
#include "patient/sql_pacjenta.h"

namespace sql_teksty {

// The end hour is passed on only for rows of kind 'P'; every other row gets null, so its end cell
// stays empty.
const QString KInfoPlanDnia = QStringLiteral(
    "select DZIEN, GODZINA, iif(RODZAJ = 'P', GODZ_ZAK, null) as GODZ_ZAK, NAZWA, OBIEKT\n"
    "from KIOSK_PLAN_DNIA(:ID_KURACJUSZA, 'K', current_date)");
// Ordered by ID, so the basket rows keep a stable order between reads.
const QString KInfoKoszyk = QStringLiteral(
    "select ID, CENA, ILOSC, J_M, NAZWA from KURACJUSZE_KOSZYK where ID_KURACJUSZA = :ID_KURACJUSZA order by ID");
const QString KInfoHistoria = QStringLiteral("select NAZWA, ILOSC, CENA, JM from KURACJUSZ_HIS_PL (:ID_KURACJUSZA)");
// Records one request by computer, operator and patient; it returns no rows.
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

// Each statement is registered under a key equal to its constant's name, so a lookup by that key
// returns this text.
void zarejestruj_pacjenta()
{
    zarejestruj(QStringLiteral("pacjent"), {
        {"KInfoPlanDnia", KInfoPlanDnia},
        {"KInfoKoszyk", KInfoKoszyk},
        {"KInfoHistoria", KInfoHistoria},
        {"KInfoDowoz", KInfoDowoz},
        {"IBBasen", IBBasen},
    });
}

} // namespace sql_teksty
