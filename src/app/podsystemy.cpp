/*
 * Joins the subsystems to the program at start-up. The first function fills the main form's screen
 * registry with each subsystem's routes and then adds the remote-support route. The second loads
 * each subsystem's SQL statements into the statement catalogue. main calls both right after the
 * main form is made and before FormCreate, so routes and statements exist before any screen or
 * query asks for them.
 */
#include "app/podsystemy.h"

#include "app/sql_dyspozycji.h"
#include "canteen/sql_sprzedaz.h"
#include "canteen/sql_stolowka.h"
#include "canteen/trasy_stolowki.h"
#include "cards/karty.h"
#include "data/sql_teksty.h"
#include "patient/sql_pacjenta.h"
#include "patient/trasy_pacjenta.h"
#include "settings/trasy_ustawien.h"
#include "settings/ustawienia.h"
#include "stock/sql_magazynu.h"
#include "treatment/potw_zab_wydr.h"
#include "treatment/sql_zabiegow.h"
#include "treatment/trasy_zabiegow.h"
#include "treatment/wyslij_przywolanie.h"
#include "update/serwis_zdalny.h"
#include "worktime/sql_rcp.h"
#include "worktime/trasy_rcp.h"

void zarejestruj_trasy_podsystemow(RejestrEkranow& rejestr)
{
    zarejestruj_trasy_pacjenta(rejestr);
    zarejestruj_trasy_zabiegow(rejestr);
    zarejestruj_trasy_rcp(rejestr);
    zarejestruj_trasy_stolowki(rejestr);
    zarejestruj_trasy_ustawien(rejestr);
    // Remote support: the version labels of the main, treatment and canteen screens.
    rejestr.zarejestruj(Trasa::serwis_zdalny, [](const ZadanieEkranu&) {
        uruchom_serwis_zdalny();
        return WynikEkranu{ekran_ok};
    });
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
    sql_teksty::zarejestruj_stolowke();
    sql_teksty::zarejestruj_sprzedaz();
    sql_teksty::zarejestruj_ustawienia();
}
