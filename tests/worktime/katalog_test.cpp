#include "data/bazy_operacje.h"
#include "fb/statement.h"
#include "support/fixtures.h"
#include "worktime/sql_rcp.h"

#include <gtest/gtest.h>

namespace {

using KatalogRcpTest = BazaTest;

// Every statement of the work-time clock prepares, unchanged, on the resort database.
TEST_F(KatalogRcpTest, EveryCatalogueStatementPrepares)
{
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    for (const auto& p : sql_rcp::katalog()) {
        SCOPED_TRACE(p.nazwa);
        fb::Statement s(t.get());
        s.setSql(*p.tekst);
        EXPECT_NO_THROW(s.prepare());
    }
}

} // namespace
