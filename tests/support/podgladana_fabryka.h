#pragma once

#include <QTimer>
#include <functional>

// A real screen factory whose screen a test looks at once it is shown; the screen is
// closed (result 99) when the test's own steps did not close it.
template <typename Fabryka, typename Ekran>
class PodgladanaFabryka : public Fabryka {
public:
    std::function<void(Ekran&)> gdy_pokazany;
    int otwarcia = 0;
    int wynik = -1;
    bool zamkniety_przez_test = false;

protected:
    int pokaz(Ekran& e) override
    {
        ++otwarcia;
        QTimer::singleShot(0, &e, [this, &e] {
            if (gdy_pokazany)
                gdy_pokazany(e);
            if (e.isVisible()) {
                zamkniety_przez_test = true;
                e.done(99);
            }
        });
        wynik = Fabryka::pokaz(e);
        return wynik;
    }
};
