#pragma once

#include "data/bazy_operacje.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <QString>
#include <gtest/gtest.h>

// Deletes the attachment of the calling thread's connection (the station's) from another
// SYSDBA attachment to the same database, as a resort's administrator or a crash would.
inline void zerwij_polaczenie(const QString& baza)
{
    qint64 id = 0;
    {
        fb::Transaction t(biezaca_baza(), fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("select current_connection from rdb$database"));
        s.execute();
        id = s.value(0).toLongLong();
    }
    auto inna = testy::polacz(baza);
    fb::Transaction t(inna.get(), fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setSql(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = %1").arg(id));
    s.execute();
    t.commit();
}

// The station's attachment is deleted by another SYSDBA attachment to the same database at
// the n-th new read-write transaction (kind 0) from now: before it starts (the statement
// cannot be made) or once it has started (the statement's work fails).
class ZerwaniePolaczenia {
public:
    enum Chwila { PrzedStartem, PoStarcie };
    ZerwaniePolaczenia(const QString& baza, int ktora, Chwila chwila = PrzedStartem) : m_baza(baza), m_ktora(ktora)
    {
        ustaw_przy_transakcji([this, chwila](fb::TransactionKind rodzaj, fb::Transaction* rozpoczeta) {
            if (rodzaj != fb::TransactionKind::ReadCommitted || (rozpoczeta != nullptr) != (chwila == PoStarcie))
                return;
            if (++m_licznik == m_ktora)
                zerwij();
        });
    }
    ~ZerwaniePolaczenia() { ustaw_przy_transakcji({}); }
    bool zerwane() const { return m_zerwane; }

private:
    void zerwij()
    {
        zerwij_polaczenie(m_baza);
        m_zerwane = true;
    }

    QString m_baza;
    int m_ktora;
    int m_licznik = 0;
    bool m_zerwane = false;
};
