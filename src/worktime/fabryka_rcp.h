#pragma once

#include "screens/ekrany.h"
#include "worktime/rcp_info.h"

#include <QDateTime>
#include <functional>

// The work-time clock screen for the card dispatch. The station's correction window
// is read once at start-up and handed in here.
class FabrykaRcp : public FabrykaEkranow {
public:
    int rcp_minut = 2;
    std::function<QDateTime()> czas; // empty: the server's time

    int r_info(int id_pracownika, int rcp_zegar) override
    {
        Tr_info ekran;
        ekran.r_info_id_pracownika = id_pracownika;
        ekran.rcp_zegar = rcp_zegar;
        ekran.rcp_minut = rcp_minut;
        if (czas)
            ekran.czas = czas;
        ekran.FormShow(); // database errors go to the card request's own handling
        return pokaz(ekran);
    }

protected:
    virtual int pokaz(Tr_info& ekran)
    {
        ekran.showMaximized();
        return ekran.exec();
    }
};
