/*
 * Holds the card dispatch's three statements as constants and registers them under the catalogue
 * group "dyspozycja", each keyed by its constant's name.
 */
#include "app/sql_dyspozycji.h"

namespace sql_teksty {

const QString ZegarRcpIstnieje = QStringLiteral("select 'T' from DEF_ZEGAR_RCP R where R.ID = :ID rows 1");
// coalesce turns a missing employee link into -1, so a caller reads -1 for an operator without an
// employee.
const QString OperatorPracownik =
    QStringLiteral("select coalesce(O.ID_PRACOWNIKA, -1) from OPERATORZY O where O.ID = :ID rows 1");
const QString KuracjuszeIoDodaj = QStringLiteral(
    "insert into KURACJUSZE_IO (ID_KUR, TRYB, OPERATOR, BRAMA) values (:ID_KUR, :TRYB, :OPERATOR, :BRAMA)");

void zarejestruj_dyspozycje()
{
    zarejestruj(QStringLiteral("dyspozycja"), {
        {"ZegarRcpIstnieje", ZegarRcpIstnieje},
        {"OperatorPracownik", OperatorPracownik},
        {"KuracjuszeIoDodaj", KuracjuszeIoDodaj},
    });
}

} // namespace sql_teksty
