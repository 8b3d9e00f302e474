#pragma once

#include <QList>
#include <QString>

// Every fixed SQL text of the program, in one place. The catalogue lets a test
// prepare each of them against the resort database.
namespace sql_teksty {

extern const QString IBKuracjusz;
extern const QString IBPracownik;        // its last line is replaced before each opening
extern const QString IBPracownikWarunek; // the stored last line: nobody
extern const QString IBRFID;
extern const QString CzasSerwera;
extern const QString KomputeryOpisZapisz;
extern const QString KomputeryOpisCzytaj;
extern const QString PomocniczaPole;

struct Pozycja {
    const char* nazwa;
    const QString* tekst;
};
// All texts that can be prepared as they stand.
QList<Pozycja> katalog();

} // namespace sql_teksty
