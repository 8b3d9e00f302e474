#include "app/podsystemy.h"

#include "app/sql_dyspozycji.h"
#include "cards/karty.h"
#include "data/sql_teksty.h"
#include "patient/sql_pacjenta.h"
#include "patient/trasy_pacjenta.h"
#include "stock/sql_magazynu.h"
#include "treatment/sql_zabiegow.h"
#include "treatment/trasy_zabiegow.h"

void zarejestruj_trasy_podsystemow(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_pacjenta(rejestr);
    zarejestruj_trasy_zabiegow(rejestr);
}

void zarejestruj_katalog_sql()
{
    sql_teksty::zarejestruj_dane();
    zarejestruj_sql_kart();
    sql_teksty::zarejestruj_magazyn();
    sql_teksty::zarejestruj_pacjenta();
    sql_teksty::zarejestruj_zabiegi();
    sql_teksty::zarejestruj_dyspozycje();
}
