/*
 * Builds the "ident" reply from the global main form, filling mode and picture size only when the
 * form and its picture label exist.
 */
#include "app/stan_stacji.h"

#include "app/glowne.h"
#include "common/wspolne.h"
#include "remote/polecenia.h"

#include <QLabel>

StanStacji stan_stacji()
{
    StanStacji s;
    s.wersja = wersja_programu;
    if (TValmorentaKiosk_lumera* forma = ValmorentaKiosk_lumera) {
        s.tryb = litera_trybu(forma->ustawienia.tryb);
        if (forma->Obrazek) {
            s.szer = forma->Obrazek->width();
            s.wys = forma->Obrazek->height();
        }
    }
    return s;
}
