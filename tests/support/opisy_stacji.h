#pragma once

#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Station descriptions (KOMPUTERY_OPIS: MAC, OPIS) in a test's own database copy, and a
// dataset over them that writes back through its update statements.
class OpisyStacjiTest : public ::testing::Test {
protected:
    // Replaces the table's rows (an empty OPIS is NULL) and prepares `ds` with its modify
    // statement, and with the insert and delete statements unless `tylko_zmiana`.
    void przygotuj(const QList<QPair<QString, QString>>& wiersze, bool tylko_zmiana = false)
    {
        conn = testy::polacz(kopia.sciezka());
        fb::TransactionOptions zapis = fb::optionsOf(fb::TransactionKind::ReadCommitted);
        zapis.access = fb::TransactionOptions::Access::ReadWrite;
        tr = std::make_unique<fb::Transaction>(conn.get(), zapis, fb::EndAction::Commit);
        tr->start();
        exec(QStringLiteral("delete from KOMPUTERY_OPIS"));
        for (const auto& w : wiersze) {
            fb::Statement st(tr.get());
            st.setSql(QStringLiteral("insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)"));
            st.setParam(QStringLiteral("MAC"), w.first);
            st.setParam(QStringLiteral("OPIS"), w.second.isEmpty() ? QVariant() : QVariant(w.second));
            st.execute();
        }
        ds = std::make_unique<fb::Dataset>(tr.get());
        ds->setSql(QStringLiteral("select MAC, OPIS from KOMPUTERY_OPIS order by MAC"));
        ds->setModifySql(QStringLiteral("update KOMPUTERY_OPIS set MAC = :MAC, OPIS = :OPIS where MAC = :OLD_MAC"));
        if (!tylko_zmiana) {
            ds->setInsertSql(QStringLiteral("insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)"));
            ds->setDeleteSql(QStringLiteral("delete from KOMPUTERY_OPIS where MAC = :OLD_MAC"));
        }
    }

    void exec(const QString& sql)
    {
        fb::Statement st(tr.get());
        st.setSql(sql);
        st.execute();
    }

    // The table as a separate statement reads it: "MAC=OPIS" in key order, NULL as "-".
    QStringList table()
    {
        fb::Statement st(tr.get());
        st.setSql(QStringLiteral("select MAC, coalesce(OPIS, '-') from KOMPUTERY_OPIS order by MAC"));
        st.execute();
        QStringList rows;
        for (; !st.eof(); st.next())
            rows << st.text(0) + "=" + st.text(1);
        return rows;
    }

    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> conn;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Dataset> ds;
};
