#pragma once

#include "screens/ekrany.h"

#include <QTimer>
#include <functional>

// Shows a subsystem's real screen the way its route does, and lets a test look at it
// once it is shown; the screen is closed (result 99) when the test's own steps did not
// close it. Register the route with pokaz() as the way of showing.
template <typename Ekran>
class PodgladanyEkran {
public:
    std::function<void(Ekran&)> gdy_pokazany;
    int otwarcia = 0;
    int wynik = -1;
    bool zamkniety_przez_test = false;

    PokazEkranu<Ekran> pokaz()
    {
        return [this](Ekran& e) {
            ++otwarcia;
            QTimer::singleShot(0, &e, [this, &e] {
                if (gdy_pokazany)
                    gdy_pokazany(e);
                if (e.isVisible()) {
                    zamkniety_przez_test = true;
                    e.done(99);
                }
            });
            wynik = pokaz_modalnie(e);
            return wynik;
        };
    }
};

// Registers in `rejestr` the route as `zrodlo` has it, with `przed` run just before each
// opening (say, the connection broken as the screen is made). `zrodlo` outlives `rejestr`'s use.
inline void zarejestruj_z_krokiem_przed(RejestrEkranow& rejestr, Trasa trasa, const RejestrEkranow& zrodlo,
                                        std::function<void()> przed)
{
    rejestr.zarejestruj(trasa, [&zrodlo, trasa, przed = std::move(przed)](const ZadanieEkranu& z) {
        if (przed)
            przed();
        return zrodlo.otworz(trasa, z);
    });
}
