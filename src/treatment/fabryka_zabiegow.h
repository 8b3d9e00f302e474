#pragma once

#include "screens/TimeOut.h"
#include "screens/ekrany.h"
#include "treatment/prac_info.h"

// The treatment-room screens; routes not built yet keep the default (closed) answer.
class FabrykaZabiegow : public FabrykaEkranow {
public:
    int p_info(int timeout) override
    {
        Tp_info ekran;
        ekran.TimeOut1->TimeOut = timeout;
        return pokaz(ekran);
    }

protected:
    // Shows the prepared screen modally (tests look at it while it is shown).
    virtual int pokaz(Tp_info& ekran)
    {
        ekran.showMaximized();
        return ekran.exec();
    }
};
