#pragma once

#include "patient/basen_info.h"
#include "patient/kracjusz_info.h"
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

    FabrykaRcp rcp; // the work-time clock; main() hands it the station's correction window

private:
    FabrykaPacjenta m_pacjent;
    FabrykaBasenuBramy m_basen_brama;
    FabrykaZabiegow m_zabiegi;
};
