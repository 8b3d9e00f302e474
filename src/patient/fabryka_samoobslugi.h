#pragma once

#include "canteen/fabryka_stolowki.h"
#include "patient/basen_info.h"
#include "patient/kracjusz_info.h"
#include "settings/fabryka_ustawien.h"
#include "treatment/fabryka_zabiegow.h"
#include "worktime/fabryka_rcp.h"

// The screens built so far: patient information, pool ticket, gate choice, the
// employee's treatment screen and the work-time clock.
// Routes not built yet keep the default (closed) answer.
class FabrykaSamoobslugi : public FabrykaEkranow {
public:
    int k_info(int timeout) override { return m_pacjent.k_info(timeout); }
    int b_info(int id, int timeout) override { return m_basen_brama.b_info(id, timeout); }
    WynikWejscia wejsc_info(const DaneWejscia& dane) override { return m_basen_brama.wejsc_info(dane); }
    int p_info(int timeout) override { return m_zabiegi.p_info(timeout); }
    int r_info(int id_pracownika, int rcp_zegar) override { return rcp.r_info(id_pracownika, rcp_zegar); }
    int tryb_stolowka() override { return stolowka.tryb_stolowka(); }
    int ust() override { return FabrykaUstawien().ust(); }

    FabrykaRcp rcp; // the work-time clock; main() hands it the station's correction window
    FabrykaStolowki stolowka; // canteen mode; main() joins its routes to the main form

private:
    FabrykaPacjenta m_pacjent;
    FabrykaBasenuBramy m_basen_brama;
    FabrykaZabiegow m_zabiegi;
};
