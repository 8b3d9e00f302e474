#include "support/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A database file made from db/ belongs to its owner alone: through the embedded engine,
// whoever can open the file reads the patients and changes rows.
TEST(PlikiBazy, DatabaseMadeFromDbIsTheOwnersOnly)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(testy::szablonBazy()).constData(), &st), 0) << testy::szablonBazy().toStdString();
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

} // namespace
