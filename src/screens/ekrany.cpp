#include "screens/ekrany.h"

FabrykaEkranow::~FabrykaEkranow() = default;

int FabrykaEkranow::b_info(int, int) { return ekran_anuluj; }
int FabrykaEkranow::r_info(int, int) { return ekran_anuluj; }
WynikWejscia FabrykaEkranow::wejsc_info(const DaneWejscia&) { return {}; }
int FabrykaEkranow::k_info(int) { return ekran_anuluj; }
int FabrykaEkranow::tryb_stolowka() { return ekran_anuluj; }
int FabrykaEkranow::p_info(int) { return ekran_anuluj; }
int FabrykaEkranow::ust() { return ekran_anuluj; }

namespace {
FabrykaEkranow domyslna;
FabrykaEkranow* biezaca = nullptr;
} // namespace

FabrykaEkranow& fabryka_ekranow()
{
    return biezaca ? *biezaca : domyslna;
}

FabrykaEkranow* ustaw_fabryke_ekranow(FabrykaEkranow* fabryka)
{
    FabrykaEkranow* poprzednia = biezaca;
    biezaca = fabryka;
    return poprzednia;
}
