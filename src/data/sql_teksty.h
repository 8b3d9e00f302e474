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
// Card dispatch of the main screen.
extern const QString ZegarRcpIstnieje;
extern const QString OperatorPracownik;
extern const QString KuracjuszeIoDodaj;
// Patient information screen.
extern const QString KInfoPlanDnia;
extern const QString KInfoKoszyk;
extern const QString KInfoHistoria;
extern const QString KInfoDowoz;
// Pool ticket and gate choice screens.
extern const QString IBBasen;
// Cross-station locks and stock issue.
extern const QString UnikatDodaj;
extern const QString UnikatKto;
extern const QString UnikatyCzysc;
extern const QString RwMagazyny;
extern const QString RwNaglowekDane;
extern const QString RwNumer;
extern const QString RwNaglowekDodaj;
extern const QString RwPozycjeDodaj;
extern const QString RwPozycje;
extern const QString BufRw;
extern const QString MagazynModyfikacja;
extern const QString LimitKoszyka;
extern const QString MagazynyTowarowPocz; // completed by the IDs and ")"
// Employee treatment screen.
extern const QString ZabiegiLista;    // the day's list (IBlista)
extern const QString ZabiegiLiczniki; // performed / not performed counts (ibsumile)
extern const QString ZabiegiKarty;    // today's not-performed treatments of a card's person (IBQuery2)
// Treatment confirmation.
extern const QString ZabiegiOperatorPotw;  // the per-procedure operator list check
extern const QString ZabiegiKolejkaPrzyjmij; // admission of a queue person
extern const QString ZabiegiPotwierdz;     // status change of one treatment
extern const QString ZabiegiKorektaGodziny; // planned hour moved to the moment of confirmation
extern const QString ZabiegiStanZ;         // a therapeutic treatment's status, row locked
extern const QString ZabiegiStanK;         // a commercial treatment's status, row locked

struct Pozycja {
    const char* nazwa;
    const QString* tekst;
};
// All texts that can be prepared as they stand.
QList<Pozycja> katalog();

} // namespace sql_teksty
