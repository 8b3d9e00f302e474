#pragma once

// What the card-to-screen benchmarks share: a station whose reader is a pseudo-terminal,
// the wait for a screen's first painted frame, the floor's database work through the
// database layer alone, and the figures (min, median, max) printed next to their goals.
//
// A presentation: the reader frame is written into the pseudo-terminal and the clock runs
// until the route's screen, shown with its data loaded, has painted its first frame. The
// benchmark's screen factory calls pierwsza_klatka() in place of the screen's modal run.

#include <QByteArray>
#include <QChar>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TDM1;
class TValmorentaKiosk_lumera;

namespace fb {
class Connection;
class Transaction;
}

namespace pomiar {

// Shows the prepared screen, waits until every widget in `malowane` has painted once,
// notes the moment for the presentation under way, hides the screen and returns the
// cancel result (the route goes on as after a closed screen).
int pierwsza_klatka(QDialog& ekran, std::initializer_list<QWidget*> malowane);

// Notes that the screen under measurement has its data, for a screen that loads as it is
// shown (pierwsza_klatka() notes the moment it is called otherwise).
void zaladowano();

// Notes that the screen under measurement is there, for a route that stands in for its
// screen without painting one (pierwsza_klatka() notes it at the first painted frame).
void ekran_jest();

// A station of the given mode reading cards from a pseudo-terminal; the program's
// connection settings point at `baza`.
class Stanowisko {
public:
    Stanowisko(const QString& baza, QChar tryb);
    ~Stanowisko();
    Stanowisko(const Stanowisko&) = delete;
    Stanowisko& operator=(const Stanowisko&) = delete;

    TValmorentaKiosk_lumera& forma() { return *m_forma; }
    const QString& baza() const { return m_baza; }
    // Opens the reader on the pseudo-terminal (after the form's settings are in place).
    bool otworz_czytnik();

    // One presentation of card `numer`: milliseconds from the frame to the first painted
    // frame of its screen, -1 when no screen painted within 10 s. Returns once the request
    // has ended (database closed, reader re-armed).
    double przyloz(const QByteArray& numer);

    // The steps of a presentation: the frame of card `numer` written into the reader, the
    // clock started with it (false when it could not be written); then the event loop run
    // until the screen is there: milliseconds from the frame, -1 when none came within 10 s.
    bool zapisz_ramke(const QByteArray& numer);
    double czekaj_na_ekran();

private:
    QString m_baza;
    QTemporaryDir m_katalog;
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<TValmorentaKiosk_lumera> m_forma;
    int m_master = -1, m_slave = -1;
};

// One pass of the floor: connect as the program does, `praca`, disconnect; milliseconds.
double podloga(const QString& baza, const std::function<void(fb::Connection&)>& praca);

// Opens `sql` as a buffered dataset in `t` with the named parameters, all rows fetched.
void zapytanie(fb::Transaction& t, const QString& sql, const QStringList& nazwy = {},
               const QVariantList& wartosci = {});

// Goals of a card's figures: the screen's median over the floor's median, the screen's
// maximum over the floor's maximum.
struct Cele {
    double mediana = 1.3;
    double maksimum = 1.6;
};

// The card's rounds: its screen and its floor, measured one after the other in every round
// (the order swapped every other round), so that both meet the same load.
struct Wyniki {
    std::vector<double> ekran, podloga;
    bool blad = false;
};

// `rund` rounds after `rozgrzewka` presentations and floors that are not counted.
Wyniki porownaj(int rozgrzewka, int rund, const std::function<double()>& ekran, const std::function<double()>& podloga);

// Prints the card's figures: screen and floor min/median/max in ms, their ratios against
// the goals, and the round-by-round ratio for reference. Returns whether the goals are met.
bool wypisz(const char* nazwa, const Wyniki& w, const Cele& cele = {}, const QString& uwagi = {});

} // namespace pomiar
