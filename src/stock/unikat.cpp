/*
 * Keeps cross-station locks as rows inserted into a transaction that TUnikat holds open, and adds
 * savepoint helpers for any transaction. Dodaj runs the insert statement in a retry loop until it
 * succeeds, the stop predicate fires or the time runs out. On a refusal, SprawdzAntywny reads who
 * holds the row, so Komunikat can name the station and the operator. Zwolnij rolls the lock
 * transaction back, which drops the rows it inserted, then restarts it for the clean-up statement
 * and commits. By default, the program-wide end flag stops every retry loop.
 */
#include "stock/unikat.h"

#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "fb/database.h"
#include "fb/error.h"
#include "fb/statement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {
// Atomic because retry loops on any thread read it while the closing form sets it.
std::atomic<bool> g_koniec{false};

fb::Connection* baza_wlasciciela(QObject* owner)
{
    // A connection passed as owner is used directly; any other owner, or none, falls back to
    // biezaca_baza().
    if (auto* c = qobject_cast<fb::Connection*>(owner))
        return c;
    return biezaca_baza();
}

// Sleeps, but on the GUI thread keeps windows painted and timers running; user input is
// held back so that nothing starts a second request meanwhile.
void czekaj_domyslnie(int ms)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or off its thread, there is nothing to repaint, so a plain
    // sleep is used; a negative wait becomes zero.
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
        return;
    }
    QDeadlineTimer koniec(ms);
    while (!koniec.hasExpired()) {
        // Each round handles pending events for at most 10 ms and then sleeps at most 10 ms, never
        // past the deadline, so a 200 ms wait is about ten rounds.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, std::max<qint64>(koniec.remainingTime(), 0))));
    }
}
} // namespace

void ustaw_koniec_programu(bool koniec) { g_koniec = koniec; }
bool koniec_programu() { return g_koniec; }

TUnikat::TUnikat(QObject* AOwner)
    : QObject(AOwner ? AOwner : static_cast<QObject*>(DM1))
{
    // The lock transaction is parented to this object.
    FIBTr = new fb::Transaction(baza_wlasciciela(AOwner), fb::TransactionKind::ReadCommitted, this);
}

TUnikat::~TUnikat()
{
    Zwolnij();
}

bool TUnikat::Antywny() const
{
    return FIBTr && FIBTr->isActive();
}

bool TUnikat::Dodaj(const QString& unikat, int id_dok, int id_oper, int sekund)
{
    FKomputer.clear();
    FKto.clear();
    QElapsedTimer start;
    start.start();
    // Remembered so that a failed attempt ends only a transaction this call started, never one
    // that already holds earlier locks.
    const bool byla_aktywna = Antywny();
    bool wynik = false;
    {
        // The statement is prepared on the first pass and reused on each retry with fresh
        // parameters.
        fb::Statement s(FIBTr);
        for (;;) {
            try {
                if (!FIBTr->isActive())
                    FIBTr->start();
                if (!s.isPrepared()) {
                    s.setSql(sql_teksty::UnikatDodaj);
                    s.prepare();
                }
                s.setParam(QStringLiteral("UNIKAT"), unikat);
                s.setParam(QStringLiteral("ID_DOK"), id_dok);
                s.setParam(QStringLiteral("MAC"), id_stacji_lokalnej());
                s.setParam(QStringLiteral("OPERATOR"), id_oper);
                s.execute();
                wynik = true;
                break;
            } catch (const fb::Error&) {
                const bool przerwij = m_przerwij ? m_przerwij() : (koniec_programu() || QCoreApplication::closingDown());
                // A negative sekund never times out and zero gives up after the first failure;
                // with 5 seconds and the 200 ms pause there are at most about 25 attempts.
                const bool po_czasie = sekund >= 0 && start.nsecsElapsed() > qint64(sekund) * 1000000000LL;
                if (przerwij || po_czasie) {
                    if (!byla_aktywna && FIBTr->isActive())
                        FIBTr->endByDefault();
                    break;
                }
                if (m_czekaj)
                    m_czekaj(m_odstep_ms);
                else
                    czekaj_domyslnie(m_odstep_ms);
            }
        }
    }
    // Fills Komputer and Kto with the holder for the caller's message; a read error is only
    // logged, so the call still returns false instead of throwing.
    if (!wynik) {
        try {
            SprawdzAntywny(unikat, id_dok);
        } catch (const fb::Error& e) {
            zapisz_log(QStringLiteral("Błąd odczytu blokady: ") + e.message());
        }
    }
    return wynik;
}

bool TUnikat::Dodaj(const QString& unikat, const QList<int>& id_dok, int id_oper, int sekund)
{
    QList<int> kolejne = id_dok;
    // Works on a sorted copy, so every caller asks for overlapping IDs in the same order.
    sortuj_liczby(kolejne);
    for (int id : kolejne)
        if (!Dodaj(unikat, id, id_oper, sekund))
            return false;
    return true;
}

bool TUnikat::SprawdzAntywny(const QString& unikat, int id_dok)
{
    FKomputer.clear();
    FKto.clear();
    // The monitoring tables are a snapshot taken once per transaction: a lock transaction
    // that already holds locks would keep reporting holders that have since gone, so the
    // lookup then runs in a short transaction of its own on the same connection.
    std::unique_ptr<fb::Transaction> krotka;
    fb::Transaction* tr = FIBTr;
    if (FIBTr->isActive()) {
        krotka = std::make_unique<fb::Transaction>(FIBTr->connection(), fb::TransactionKind::ReadOnly);
        tr = krotka.get();
    }
    bool znaleziono = false;
    try {
        tr->start();
        fb::Statement s(tr);
        s.setSql(sql_teksty::UnikatKto);
        s.setParam(QStringLiteral("UNIKAT"), unikat);
        s.setParam(QStringLiteral("ID_DOK"), id_dok);
        s.execute();
        if (!s.eof()) {
            znaleziono = true;
            FKomputer = s.isNull(0) ? QString() : s.text(0).trimmed();
            FKto = s.isNull(1) ? QString() : s.text(1).trimmed();
        }
        s.close();
        tr->commit();
    } catch (...) {
        tr->endByDefault();
        throw;
    }
    return znaleziono;
}

void TUnikat::Zwolnij()
{
    FKomputer.clear();
    FKto.clear();
    if (!FIBTr)
        return;
    try {
        // Rolling back drops every lock row this object inserted; if the rollback itself fails,
        // the transaction is ended by its default instead.
        if (FIBTr->isActive())
            FIBTr->rollback();
    } catch (const fb::Error&) {
        FIBTr->endByDefault();
    }
    try {
        // Afterwards FIBTr is committed and inactive, so Antywny is false until the next Dodaj.
        FIBTr->start();
        try {
            fb::Statement s(FIBTr);
            s.setSql(sql_teksty::UnikatyCzysc);
            s.execute();
        } catch (const fb::Error&) {
            // a failing clean-up only leaves stale copies behind
        }
        if (FIBTr->isActive())
            FIBTr->commit();
    } catch (const fb::Error&) {
        FIBTr->endByDefault();
    }
}

QString TUnikat::Komunikat(const QString& pocz) const
{
    // For pocz "Edycja", with no station and operator "ABC", this gives "Edycja odbywa się na
    // innym komputerze", a line break, then "przez: ABC !".
    QString t = pocz + QStringLiteral(" odbywa się na ") +
                (FKomputer.isEmpty() ? QStringLiteral("innym komputerze") : FKomputer);
    if (!FKto.isEmpty())
        t += QStringLiteral("\r\nprzez: ") + FKto;
    return t + QStringLiteral(" !");
}

void sortuj_liczby(QList<int>& liczby)
{
    std::sort(liczby.begin(), liczby.end());
}

namespace {
void wykonaj_w(fb::Transaction* transakcja, const QString& sql)
{
    if (!transakcja)
        throw fb::Error(QStringLiteral("No transaction !"));
    fb::Statement s(transakcja);
    s.setParamCheck(false);
    s.setSql(sql);
    s.execute();
}
} // namespace

void utworz_savepoint(fb::Transaction* transakcja, const QString& nazwa)
{
    if (nazwa.isEmpty())
        throw fb::Error(QStringLiteral("No savepoint name !"));
    wykonaj_w(transakcja, QStringLiteral("savepoint ") + nazwa);
}

bool sprobuj_savepoint(fb::Transaction* transakcja, const QString& nazwa)
{
    try {
        utworz_savepoint(transakcja, nazwa);
        return true;
    } catch (...) {
        return false;
    }
}

void wycofaj_do_savepoint(fb::Transaction* transakcja, const QString& nazwa)
{
    if (nazwa.isEmpty())
        throw fb::Error(QStringLiteral("No savepoint name !"));
    wykonaj_w(transakcja, QStringLiteral("rollback to ") + nazwa);
}
