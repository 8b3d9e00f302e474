/*
 * Checks that every SQL statement the subsystems register prepares against the test database:
 * registration fills the catalogue, the named subsystems must appear in it, and each statement is
 * prepared in one read-committed transaction.
 */
#include "app/podsystemy.h"
#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class KatalogSqlTest : public BazaTest {};

// Every statement a subsystem registers prepares on the resort database as it stands.
TEST_F(KatalogSqlTest, EveryRegisteredStatementPrepares)
{
    // Must run before the catalogue is read, or it would be empty.
    zarejestruj_katalog_sql();
    const auto katalog = sql_teksty::katalog();
    for (const char* podsystem : {"dane", "karty", "magazyn", "pacjent", "zabiegi", "dyspozycja", "wydruki", "przywolania", "rcp",
                                "stolowka", "sprzedaz", "ustawienia"})
        EXPECT_TRUE(katalog.contains(QString::fromLatin1(podsystem))) << podsystem;
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    for (auto it = katalog.cbegin(); it != katalog.cend(); ++it) {
        for (const auto& p : it.value()) {
            SCOPED_TRACE(it.key().toStdString() + " " + p.nazwa);
            EXPECT_FALSE(p.tekst.trimmed().isEmpty());
            fb::Statement s(t.get());
            s.setSql(p.tekst);
            // A prepare error is recorded as a failure labelled with subsystem and statement name,
            // and the loop goes on to the rest.
            try {
                s.prepare();
            } catch (const fb::Error& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    }
}

} // namespace
