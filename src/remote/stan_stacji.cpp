/*
 * Builds the state reported by "ident" from the main form's mode letter and picture size, falling
 * back to the version alone.
 */
#include "app/glowne.h"
#include "remote/serwer_polecen.h"

#include <QLabel>

StanStacji stan_stacji()
{
    StanStacji s;
    s.wersja = wersja_programu;
    if (TValmorentaKiosk_lumera* forma = ValmorentaKiosk_lumera) {
        s.tryb = forma->tryb;
        if (forma->Obrazek) {
            s.szer = forma->Obrazek->width();
            s.wys = forma->Obrazek->height();
        }
    }
    return s;
}
