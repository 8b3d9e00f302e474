#include "canteen/sql_stolowka.h"
#include "data/bazy_operacje.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using KatalogStolowkiTest = BazaTest;

// Every statement of the canteen prepares, unchanged, on the resort database.
TEST_F(KatalogStolowkiTest, EveryCatalogueStatementPrepares)
{
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    for (const auto& p : sql_stolowka::katalog()) {
        SCOPED_TRACE(p.nazwa);
        fb::Statement s(t.get());
        s.setSql(*p.tekst);
        EXPECT_NO_THROW(s.prepare());
    }
}

// The count statement is the 31 lines the resort's other programs share, joined by CR LF.
TEST(KatalogStolowki, CountStatementHasItsLines)
{
    EXPECT_EQ(sql_stolowka::LiczbaPosilkow.split(QStringLiteral("\r\n")).size(), 31);
    EXPECT_TRUE(sql_stolowka::Osoby.endsWith(QStringLiteral("order by X.NAZWISKO_IMIE  ")));
}

} // namespace
