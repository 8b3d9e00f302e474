#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

// A lock on (lock name, document ID) that every station sees: an uncommitted row of
// UNIKATY in a transaction of the lock's own, released by rolling it back.
class TUnikat : public QObject {
    Q_OBJECT
public:
    // A connection as owner is the one the lock works on; otherwise the calling thread's
    // database (DM1->IBBaza). A null owner makes DM1 the parent.
    explicit TUnikat(QObject* AOwner = nullptr);
    ~TUnikat() override; // releases

    // sekund < 0: retry until the stop predicate says the program ends.
    bool Dodaj(const QString& unikat, int id_dok, int id_oper, int sekund);
    // Ascending order; stops at the first refusal (locks taken before it stay held).
    bool Dodaj(const QString& unikat, const QList<int>& id_dok, int id_oper, int sekund);
    bool Antywny() const;
    bool SprawdzAntywny(const QString& unikat, int id_dok); // throws fb::Error
    void Zwolnij();
    QString Komunikat(const QString& pocz) const;

    QString Komputer() const { return FKomputer; }
    QString Kto() const { return FKto; }

    // Retry pacing: the pause between attempts (200 ms) and the wait itself, which by
    // default keeps the windows painted; tests make both instant.
    void ustaw_odstep(int ms) { m_odstep_ms = ms; }
    void ustaw_czekanie(std::function<void(int ms)> czekaj) { m_czekaj = std::move(czekaj); }
    // True when the program is ending: retries stop. Default: the application is closing.
    void ustaw_przerwij(std::function<bool()> przerwij) { m_przerwij = std::move(przerwij); }

    fb::Transaction* transakcja() const { return FIBTr; }

private:
    fb::Transaction* FIBTr = nullptr;
    QString FKomputer;
    QString FKto;
    int m_odstep_ms = 200;
    std::function<void(int)> m_czekaj;
    std::function<bool()> m_przerwij;
};

// The program is ending: lock retries give up (set by the main form when it closes).
void ustaw_koniec_programu(bool koniec);
bool koniec_programu();

void sortuj_liczby(QList<int>& liczby);

// Savepoints in the given transaction. An empty name is the error "No savepoint name !".
void utworz_savepoint(fb::Transaction* transakcja, const QString& nazwa);   // throws fb::Error
bool sprobuj_savepoint(fb::Transaction* transakcja, const QString& nazwa);  // never throws
void wycofaj_do_savepoint(fb::Transaction* transakcja, const QString& nazwa); // throws fb::Error
