/*
 * Keeps one screen function per route: registering an empty function removes the route, and
 * opening fills in this registry as the request's registry when the request carries none.
 */
#include "screens/ekrany.h"

void RejestrEkranow::zarejestruj(Trasa trasa, Ekran ekran)
{
    if (ekran)
        m_ekrany[trasa] = std::move(ekran);
    else
        m_ekrany.erase(trasa);
}

bool RejestrEkranow::zarejestrowana(Trasa trasa) const
{
    return m_ekrany.count(trasa) != 0;
}

WynikEkranu RejestrEkranow::otworz(Trasa trasa, const ZadanieEkranu& zadanie) const
{
    const auto it = m_ekrany.find(trasa);
    if (it == m_ekrany.end())
        return {};
    ZadanieEkranu z = zadanie;
    if (!z.ekrany)
        z.ekrany = this;
    return it->second(z);
}
