#include "app/podsystemy.h"

#include "app/sql_dyspozycji.h"
#include "cards/karty.h"
#include "data/sql_teksty.h"
#include "patient/sql_pacjenta.h"
#include "patient/trasy_pacjenta.h"
#include "stock/sql_magazynu.h"
#include "treatment/potw_zab_wydr.h"
#include "treatment/sql_zabiegow.h"
#include "treatment/trasy_zabiegow.h"
#include "treatment/wyslij_przywolanie.h"
#include "worktime/sql_rcp.h"
#include "worktime/trasy_rcp.h"

void zarejestruj_trasy_podsystemow(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_pacjenta(rejestr);
    zarejestruj_trasy_zabiegow(rejestr);
    zarejestruj_trasy_rcp(rejestr);
}

void zarejestruj_katalog_sql()
{
    sql_teksty::zarejestruj_dane();
    zarejestruj_sql_kart();
    sql_teksty::zarejestruj_magazyn();
    sql_teksty::zarejestruj_pacjenta();
    sql_teksty::zarejestruj_zabiegi();
    sql_teksty::zarejestruj_dyspozycje();
    sql_teksty::zarejestruj_wydruki();
    sql_teksty::zarejestruj_przywolania();
    sql_teksty::zarejestruj_rcp();
}
