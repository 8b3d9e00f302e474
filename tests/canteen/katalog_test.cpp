#include "canteen/sql_stolowka.h"

#include <gtest/gtest.h>

namespace {

// The count statement is the 31 lines the resort's other programs share, joined by CR LF.
TEST(KatalogStolowki, CountStatementHasItsLines)
{
    EXPECT_EQ(sql_stolowka::LiczbaPosilkow.split(QStringLiteral("\r\n")).size(), 31);
    EXPECT_TRUE(sql_stolowka::Osoby.endsWith(QStringLiteral("order by X.NAZWISKO_IMIE  ")));
}

} // namespace
