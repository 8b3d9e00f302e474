#pragma once

#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/statement.h"
#include "support/druga_stacja.h"
#include "support/fixtures.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

// A data module on its own database copy, with a second connection for the test's own
// statements (committed at once, so the screen's read-committed queries see them).
class RcpBazaTest : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        obok = testy::polacz(kopia->sciezka());
    }
    void TearDown() override
    {
        obok.reset();
        BazaTest::TearDown();
    }
    void wykonaj(const QString& sql) { testy::wykonaj(obok.get(), sql); }
    QVariant wartosc(const QString& sql)
    {
        fb::Transaction t(obok.get(), fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(sql);
        s.execute();
        return s.eof() ? QVariant() : s.value(0);
    }
    QStringList wiersze(const QString& sql)
    {
        fb::Transaction t(obok.get(), fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(sql);
        s.execute();
        QStringList l;
        while (!s.eof()) {
            QStringList kolumny;
            for (int i = 0; i < s.columnCount(); ++i)
                kolumny << (s.isNull(i) ? QStringLiteral("null") : s.text(i).trimmed());
            l << kolumny.join(QLatin1Char('/'));
            s.next();
        }
        return l;
    }
    // The server's present time, to the second.
    QDateTime teraz()
    {
        QDateTime t = wartosc(QStringLiteral("select localtimestamp from RDB$DATABASE")).toDateTime();
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        return t;
    }
    // Cuts this data module's connection off as a server that went away would.
    void zerwij_polaczenie()
    {
        fb::Transaction t(DM1->IBBaza, fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("select current_connection from RDB$DATABASE"));
        s.execute();
        const qint64 id = s.value(0).toLongLong();
        s.close();
        t.commit();
        wykonaj(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id));
    }

    std::unique_ptr<fb::Connection> obok;
};

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("; ")).toStdString() << ']';
}
