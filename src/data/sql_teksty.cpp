/*
 * Keeps a process-wide catalogue of named SQL texts, grouped by subsystem, and defines the data
 * module's own statements. A single mutex guards the catalogue. zarejestruj replaces a subsystem's
 * whole list. katalog hands out a copy of the map taken under the lock, so callers can walk it
 * without holding the mutex. zarejestruj_dane adds the data module's entries, reading the private
 * ones through tekst_prywatny, which loads them on first use.
 */
#include "data/sql_teksty.h"

#include "data/teksty_prywatne.h"

#include <QMutex>

namespace sql_teksty {

namespace {
QMutex katalogMutex;
// The map is a function-local static, so it is built on the first call whatever order other
// translation units register in.
QMap<QString, QList<Pozycja>>& wpisy()
{
    static QMap<QString, QList<Pozycja>> w;
    return w;
}
} // namespace

void zarejestruj(const QString& podsystem, const QList<Pozycja>& pozycje)
{
    QMutexLocker lock(&katalogMutex);
    // insert replaces an existing subsystem's list whole; lists are never merged.
    wpisy().insert(podsystem, pozycje);
}

QMap<QString, QList<Pozycja>> katalog()
{
    QMutexLocker lock(&katalogMutex);
    // Returns a copy, so the lock is held only while copying.
    return wpisy();
}

// Reads one row per :ID_KURACJUSZA. The left joins keep the row when the guest has no room,
// building or duty room. KOSZYK is NULL when the basket holds no rows, since SQL sum over no rows
// is NULL. The duty room comes from the newest occupancy covering one day: the later of K.OD_ and
// today, capped at K.DATA_WYJAZDU. For example, a future K.OD_ picks K.OD_, and a past
// K.DATA_WYJAZDU picks K.DATA_WYJAZDU.
const QString IBKuracjusz = QStringLiteral(
    "select K.ID, K.NAZWISKO, K.IMIE, K.ZDJECIE, K.NAZWISKO_IMIE, K.OD_, K.DO_, K.PS, PK.NUMER as POKOJ, OB.NAZWA as OBIEKT,\n"
    "TP.NAZWA as TYP_POBYTU_NAZWA, K.WPWDNZ, D.NAZWA as DYZURKA_NAZWA, localtimestamp as DATA_CZAS\n"
    ",\n"
    "(select sum(ILOSC * CENA)\n"
    "from KURACJUSZE_KOSZYK\n"
    "where ID_KURACJUSZA = K.ID) as KOSZYK\n"
    "from KURACJUSZE K\n"
    "join TYP_POBYTU TP on TP.ID = K.TYP_POBYTU\n"
    "left join POKOJE PK on PK.ID = K.ID_POKOJU1\n"
    "left join OBIEKTY OB on OB.ID = PK.OBIEKT\n"
    "left join DYZURKI D on D.ID = (select P.DYZURKA\n"
    "from POKOJE_ZAJETOSC J\n"
    "join POKOJE P on P.ID = J.ID_POKOJU\n"
    "where J.TYP_POWIAZANE = 'K' and\n"
    "J.ID_POWIAZANE = K.ID and\n"
    "J.DATA_DO >= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU) and\n"
    "J.DATA_OD <= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU)\n"
    "order by J.DATA_OD desc rows 1)\n"
    "where K.ID = :ID_KURACJUSZA");

// The condition is false for every row, so a query ending with it returns none.
const QString IBPracownikWarunek = QStringLiteral("1 = 0");

const QString CzasSerwera = QStringLiteral("select localtimestamp as DATA from RDB$DATABASE rows 1");
// One statement that updates the row for :MAC or inserts it when it is absent.
const QString KomputeryOpisZapisz = QStringLiteral("update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)");
const QString KomputeryOpisCzytaj = QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = :MAC");
const QString PomocniczaPole = QStringLiteral("select P_STRING100 from POMOCNICZA where POLE = :POLE");

void zarejestruj_dane()
{
    // Private texts are resolved now, at registration. A name missing from the private entries
    // registers an empty QString, which QMap::value returns for an absent key.
    zarejestruj(QStringLiteral("dane"), {
        {"IBKuracjusz", IBKuracjusz},
        {"IBPracownik", tekst_prywatny("IBPracownik")},
        {"IBRFID", tekst_prywatny("IBRFID")},
        {"CzasSerwera", CzasSerwera},
        {"KomputeryOpisZapisz", KomputeryOpisZapisz},
        {"KomputeryOpisCzytaj", KomputeryOpisCzytaj},
        {"PomocniczaPole", PomocniczaPole},
        {"uzycie_karty", tekst_prywatny("uzycie_karty")},
    });
}

} // namespace sql_teksty
