#pragma once

#include "screens/ekrany.h"
#include "settings/ustawienia.h"

// The station settings dialog for every route that opens it (the opener checks the rights).
class FabrykaUstawien : public FabrykaEkranow {
public:
    int ust() override
    {
        Tust dialog;
        return pokaz(dialog);
    }

protected:
    virtual int pokaz(Tust& dialog) { return dialog.exec(); }
};
