#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The statement catalogue and the data module's own statements. Each subsystem keeps its
// fixed SQL texts beside its code, in this namespace, and registers the ones that can be
// prepared as they stand; a test prepares every registered text against the resort
// database. The statements the resort keeps private are in db/kiosk_statements.sql
// (see data/teksty_prywatne.h).
namespace sql_teksty {

struct Pozycja {
    const char* nazwa;
    QString tekst;
};
// Registers a subsystem's texts under its name, replacing what it registered before.
void zarejestruj(const QString& podsystem, const QList<Pozycja>& pozycje);
// Every registered text, by subsystem.
QMap<QString, QList<Pozycja>> katalog();

// The data module's texts, with the private statements it runs.
void zarejestruj_dane();

extern const QString IBKuracjusz;
extern const QString IBPracownikWarunek; // the stored last line of IBPracownik: nobody
extern const QString CzasSerwera;
extern const QString KomputeryOpisZapisz;
extern const QString KomputeryOpisCzytaj;
extern const QString PomocniczaPole;

} // namespace sql_teksty
