#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"

class CzytnikRfid;
class QTimer;

// The data module: the connection, the current patient and employee, the card
// lookup and the services every screen uses for its own SQL.
class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* parent = nullptr);
    ~TDM1() override;

    fb::Connection* IBBaza;
    fb::Transaction* IBTr1;
    fb::Dataset* IBKuracjusz;
    fb::Dataset* IBPracownik;
    fb::Transaction* IBTrRFID;
    fb::Dataset* IBRFID;

    // The hidden card edit of the screen that now accepts card codes; null while it works.
    QPointer<QLineEdit> AktywnyEdit;
    QString k_kod; // code by which the open patient was recognised
    QString p_kod; // code by which the open employee was recognised
    // The employee statement as lines; the last one is the lookup's condition.
    QStringList IBPracownikLinie;

    // Card identification (implemented in karty.cpp).
    int RozpoznajKod(const QString& kod, bool k, bool p, int gdzie, QString& blad);
    // Opens the employee again by ID with the code it was recognised by, as no card was read:
    // no card use is recorded and nothing is logged. False when the employee is gone.
    bool PrzywrocPracownika(int id, const QString& kod);
    QString ZnajdzRFID(const QString& rfid, const QString& priorytet);

    bool nadaj_opis_komputera(const QString& id_stacji, const QString& opis); // false: not stored
    QString zwroc_opis_komputera(const QString& id_stacji);        // throws fb::Error
    QString pomocnicza_zwroc_pole_string(const QString& pole);     // throws fb::Error

    // The serial card reader (czytnik_rfid.h) and the timer that re-opens it after an error.
    CzytnikRfid* SerialPortNG1;
    QTimer* SerialPortTimer;
    // A frame: its text, as a card code, into AktywnyEdit, then a posted Enter.
    void SerialPortNG1RxClusterEvent(QObject* Sender);
    // Code 22 closes the port and arms the timer; code 2 arms it; others are ignored.
    void SerialPortNG1ProcessError(QObject* Sender, quint32 Place, quint32 Code, const QByteArray& Msg,
                                   quint8 Noise);
    void SerialPortTimerTimer(QObject* Sender);

private:
    bool wylSerialPort = false; // set while the port is closed after an error
};

extern TDM1* DM1;

// This station's identifier (adapter address or the configured one).
QString id_stacji_lokalnej();
void ustaw_id_stacji_lokalnej(const QString& id);

// The connection that the calling thread works on: the data module's, unless the
// thread has one of its own (the remote-command listener does).
fb::Connection* biezaca_baza();
class WlasnaBazaWatku {
public:
    explicit WlasnaBazaWatku(fb::Connection* baza);
    ~WlasnaBazaWatku();

private:
    fb::Connection* m_poprzednia;
};

// Transactions of the five kinds (fb::TransactionKind), each with its default action.

std::unique_ptr<fb::Transaction> utworz_transakcje(fb::TransactionKind rodzaj);
// Tests: runs as utworz_transakcje makes a transaction of the kind, before it starts (null)
// and once it has started (a connection lost at the moment a statement is made or runs).
void ustaw_przy_transakcji(std::function<void(fb::TransactionKind rodzaj, fb::Transaction* rozpoczeta)> f);
std::unique_ptr<fb::Statement> utworz_sql(fb::Transaction* transakcja);
// A statement that owns a new transaction of the kind; freeing it ends the transaction.
class NowySql {
public:
    NowySql() = default;
    NowySql(std::unique_ptr<fb::Transaction> t, std::unique_ptr<fb::Statement> s);
    NowySql(NowySql&&) noexcept;
    NowySql& operator=(NowySql&&) noexcept;
    ~NowySql();
    explicit operator bool() const { return m_stmt != nullptr; }
    fb::Statement* operator->() const { return m_stmt.get(); }
    fb::Statement& operator*() const { return *m_stmt; }
    fb::Statement* get() const { return m_stmt.get(); }
    fb::Transaction* transakcja() const { return m_tr.get(); }

private:
    std::unique_ptr<fb::Transaction> m_tr;
    std::unique_ptr<fb::Statement> m_stmt;
};
NowySql nowy_sql(fb::TransactionKind rodzaj);
std::unique_ptr<fb::Dataset> utworz_zapytanie(fb::Transaction* transakcja);
// A query that owns a new transaction of the kind (deleted with the query).
std::unique_ptr<fb::Dataset> nowe_zapytanie(fb::TransactionKind rodzaj);

// SQL NULL as a value, distinct from "no value" (an invalid QVariant).
QVariant wartosc_null();
bool jest_null(const QVariant& v);

// Runs one statement; names separated by ';'. Never throws.
bool sql_wartosc(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                 const QVariantList& wartosci, QVariant& wynik);
QVariant sql_wartosc(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                     const QVariantList& wartosci);
QVariant sql_wartosc(const QString& sql, const QString& nazwy, const QVariantList& wartosci);
QVariant sql_wartosc_domyslna(fb::Transaction* transakcja, const QString& sql, const QString& nazwy,
                              const QVariantList& wartosci, const QVariant& domyslna);
QVariant sql_wartosc_domyslna(const QString& sql, const QString& nazwy, const QVariantList& wartosci,
                              const QVariant& domyslna);

// "Now" for the whole system: the database server's time, read at most once a minute.
QDateTime czas_serwera();
void czas_serwera_zapomnij(); // tests: forget the cached reading

qint64 rozmiar_pliku(const QString& nazwa);
void zapisz_log(const QString& tekst);
QString sciezka_logu();
void ustaw_prog_logu(qint64 bajty); // tests: a small rotation threshold
