/*
 * Lets a test act as another station. Each helper opens its own connection through `polacz` to the
 * given database path and runs its work in a transaction on that connection. Writes are committed
 * statement by statement, so the test's own connection can see them. Reads use read-only
 * transactions and return a single value or rows joined into strings.
 */
#include "support/druga_stacja.h"

#include "fb/statement.h"
#include "support/fixtures.h"

namespace testy {

void wykonaj(fb::Connection* polaczenie, const QString& sql)
{
    fb::Transaction t(polaczenie, fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    // The statement's parameter check is switched off before the SQL is set.
    s.setParamCheck(false);
    s.setSql(sql);
    s.execute();
    t.commit();
}

void wykonaj_jako_inna_stacja(const QString& baza, const QStringList& polecenia)
{
    // Every statement is committed separately, so an earlier statement stays in place if a later
    // one throws.
    auto c = polacz(baza);
    for (const QString& sql : polecenia)
        wykonaj(c.get(), sql);
}

QVariant wartosc_innej_stacji(const QString& baza, const QString& sql)
{
    auto c = polacz(baza);
    fb::Transaction t(c.get(), fb::TransactionKind::ReadOnly);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    // Both no row and a NULL first column give an invalid QVariant.
    return s.eof() || s.isNull(0) ? QVariant() : s.value(0);
}

// Fields are joined with `separator` as text() returns them, without trimming or any special
// handling of NULL.
QStringList wiersze_innej_stacji(const QString& baza, const QString& sql, const QString& separator)
{
    auto c = polacz(baza);
    fb::Transaction t(c.get(), fb::TransactionKind::ReadOnly);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    QStringList wiersze;
    for (; !s.eof(); s.next()) {
        QStringList pola;
        for (int i = 0; i < s.columnCount(); ++i)
            pola << s.text(i);
        wiersze << pola.join(separator);
    }
    return wiersze;
}

} // namespace testy
