/*
 * Exercises fb::Dataset over a fresh copy of the test database. Each test gets its own connection,
 * a read-only transaction that is created but not started, and a dataset on the five-row kRows
 * query. The tests cover cursor moves (open, next, prior, moveBy, setRecNo), reads by row index
 * that leave the cursor where it is, calculated fields, locate and bookmarks, and parameters. They
 * also check that the dataset closes when its transaction or connection ends. The last two tests
 * check exact readback of 20000 mixed rows, and local wall-clock timestamps under several TZ
 * values.
 */
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ctime>

namespace {

// Five rows 1..5 with names and one NULL.
const char* kRows =
    "select ID, NAZWA from (select 1 as ID, 'Ala' as NAZWA from RDB$DATABASE union all "
    "select 2, 'Bartek' from RDB$DATABASE union all select 3, 'Barbara' from RDB$DATABASE union all "
    "select 4, cast(null as varchar(10)) from RDB$DATABASE union all select 5, 'Zenon' from RDB$DATABASE) order by ID";

// Members are destroyed in reverse order, so ds goes before tr, tr before conn, and conn before
// kopia, whose path the connection was opened on.
class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testy::polacz(kopia.sciezka());
        // The transaction is not started here, so tests that call open() rely on open() starting
        // it.
        tr = std::make_unique<fb::Transaction>(conn.get(), fb::TransactionKind::ReadOnly);
        ds = std::make_unique<fb::Dataset>(tr.get());
        // Only the SQL is set, so tests may replace it or bind parameters before the first open().
        ds->setSql(kRows);
    }
    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> conn;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Dataset> ds;
};

TEST_F(DatasetTest, CursorMovesAndReportsEnds)
{
    ds->open(); // starts the transaction itself
    EXPECT_TRUE(tr->isActive());
    // ASSERT rather than EXPECT: the loop below reads IDs 1 to 5 and would mean nothing with
    // another count.
    ASSERT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_TRUE(ds->bof());
    int seen = 0;
    // eof turns true only when next() is called on the last record, so the body runs once per row,
    // in the order by ID from kRows.
    while (!ds->eof()) {
        ++seen;
        EXPECT_EQ(ds->field("ID").asInteger(), seen);
        ds->next();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(ds->recNo(), 4); // stays on the last record
    // prior() from the last record (ID 5) lands on ID 4, whose NAZWA is the NULL cast in kRows.
    ds->prior();
    EXPECT_EQ(ds->field("ID").asInteger(), 4);
    EXPECT_TRUE(ds->field("NAZWA").isNull());
    // Moving before the start clamps: from recNo 3, moving by -10 would reach -7, but the cursor
    // stops at 0 and bof is set.
    ds->moveBy(-10);
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(DatasetTest, ReadingAnyRecordDoesNotMoveTheCursorOrSignal)
{
    ds->open();
    ds->setRecNo(2);
    // The spy is attached after setRecNo(2), so that earlier move is not counted; only scrolls
    // from here on are.
    QSignalSpy scrolled(ds.get(), &fb::Dataset::afterScroll);
    for (int r = 0; r < ds->recordCount(); ++r)
        (void)ds->value(r, "NAZWA");
    EXPECT_EQ(ds->value(4, "NAZWA").toString(), "Zenon");
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(scrolled.count(), 0);
    ds->setRecNo(3);
    EXPECT_EQ(scrolled.count(), 1); // delivered before setRecNo returns
}

TEST_F(DatasetTest, CalculatedFieldReadsItsOwnRecord)
{
    // The callback gets the dataset and a row index and reads through fieldAt(r, ...), not the
    // cursor. That is why value(1, "OPIS") gives row 1's name while the cursor stays on row 0.
    ds->addCalculatedField("OPIS", [](const fb::Dataset& d, int r) {
        return QStringLiteral("<b>%1</b>").arg(d.fieldAt(r, "NAZWA").asString());
    });
    ds->open();
    EXPECT_EQ(ds->value(1, "OPIS").toString(), "<b>Bartek</b>");
    // field() reads the current record, which right after open() is row 0, Ala.
    EXPECT_EQ(ds->field("OPIS").asString(), "<b>Ala</b>");
    EXPECT_TRUE(ds->isCalculated(ds->fieldIndex("OPIS")));
    ds->close();
    ds->open(); // calculated fields survive a reopen
    EXPECT_EQ(ds->value(4, "OPIS").toString(), "<b>Zenon</b>");
}

TEST_F(DatasetTest, LocateAndBookmarks)
{
    ds->open();
    struct Case {
        QVariant value;
        int options;
        int expectedId; // 0: not found
    } cases[] = {
        {"Barbara", fb::Dataset::NoOptions, 3},
        {"barbara", fb::Dataset::NoOptions, 0},
        {"barbara", fb::Dataset::CaseInsensitive, 3},
        {"Barb", fb::Dataset::PartialKey, 3},
        {"Bar", fb::Dataset::PartialKey, 2},
        {"ba", fb::Dataset::PartialKey | fb::Dataset::CaseInsensitive, 2},
        {QVariant(), fb::Dataset::NoOptions, 4},
    };
    // Partial keys match prefixes, and the first match in row order wins. "Bar" stops at Bartek
    // (ID 2) before Barbara (ID 3), while "Barb" passes over Bartek. A null QVariant matches the
    // NULL name of ID 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // The cursor is reset so each case's result does not depend on where the previous case
        // left it.
        ds->first();
        const bool found = ds->locate("NAZWA", {c.value}, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        if (found) {
            EXPECT_EQ(ds->field("ID").asInteger(), c.expectedId);
        }
    }
    // Several fields are named in one semicolon-separated string, with one value per field; only
    // the row matching both is found.
    EXPECT_TRUE(ds->locate("ID;NAZWA", {5, "Zenon"}));
    const auto mark = ds->bookmark();
    ds->first();
    EXPECT_TRUE(ds->gotoBookmark(mark));
    EXPECT_EQ(ds->field("ID").asInteger(), 5);
    ds->refresh();
    EXPECT_FALSE(ds->gotoBookmark(mark)); // a bookmark belongs to one opening
    // An unknown field name throws fb::Error instead of returning false.
    EXPECT_THROW(ds->locate("NOPE", {1}), fb::Error);
}

TEST_F(DatasetTest, EmptyResultHasNoCurrentRecord)
{
    // The test expects no KURACJUSZE row with ID -5, so the dataset opens empty.
    ds->setSql("select ID from KURACJUSZE where ID = :ID");
    ds->setParam("ID", -5);
    ds->open();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->eof());
    // With no rows, recNo is -1 rather than 0, and field() reads as null instead of throwing.
    EXPECT_EQ(ds->recNo(), -1);
    EXPECT_TRUE(ds->field("ID").isNull());
    ds->next();
    EXPECT_TRUE(ds->eof());
}

TEST_F(DatasetTest, ClosesWhenItsTransactionEndsOrTheConnectionCloses)
{
    // afterClose should fire once for the commit and once more for conn->close() after the reopen,
    // giving a count of 2.
    QSignalSpy closed(ds.get(), &fb::Dataset::afterClose);
    ds->open();
    tr->commit();
    EXPECT_FALSE(ds->isOpen());
    // As in the first test, open() starts tr again after its commit.
    ds->open();
    conn->close();
    EXPECT_FALSE(ds->isOpen());
    EXPECT_FALSE(tr->isActive());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(ds->value(0, "ID"), QVariant()); // reading a closed dataset is harmless
}

TEST_F(DatasetTest, ParameterisedQueryOverDemoPatients)
{
    ds->setSql("select K.ID, K.NAZWISKO from KURACJUSZE K where K.ID = :ID or K.ID = :ID + 1 order by K.ID");
    // Parameter names match regardless of case, so "id" binds :ID. The one value feeds both :ID
    // and :ID + 1, which selects IDs 1 and 2.
    ds->setParam("id", 1);
    ds->open();
    ASSERT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->value(0, "NAZWISKO").toString(), QStringLiteral("Kowalska"));
    EXPECT_EQ(ds->value(1, "NAZWISKO").toString(), QStringLiteral("Wiśniewski"));
}

} // namespace

namespace {
TEST_F(DatasetTest, PreparedQueryOutlivesAReconnect)
{
    // Per-request connections: the same dataset opened in two requests in a row.
    ds->setSql("select ID from KURACJUSZE where ID = :ID");
    // Each pass opens the connection if it is closed (pass 0 still has the one from SetUp), binds,
    // opens, and then closes the connection. The dataset must close with it, and the next pass
    // must open again without error on the reconnected database.
    for (int request = 0; request < 3; ++request) {
        SCOPED_TRACE(request);
        if (!conn->isOpen())
            conn->open();
        ds->setParam("ID", 1);
        ASSERT_NO_THROW(ds->open());
        EXPECT_EQ(ds->recordCount(), 1);
        conn->close();
        EXPECT_FALSE(ds->isOpen());
    }
}
} // namespace

namespace {
// Rows are packed at their actual length across many storage blocks: every value, NULL,
// empty text and fixed-length text must come back as the server sent it.
TEST_F(DatasetTest, ManyRowsOfMixedLengthsAndNullsReadBackExactly)
{
    // N runs from 0 to 19999. T is NULL when N mod 7 is 0, and otherwise holds (N*37) mod 300
    // copies of one letter; for N = 10 that is 370 mod 300 = 70 characters. C is NULL every fifth
    // row. K is N*1.5. D is NULL every eleventh row and otherwise N minutes after a fixed start. E
    // is empty text when N mod 3 is 0 and NULL otherwise.
    ds->setSql("execute block returns (N integer, T varchar(300), C char(3), K numeric(18,4), D timestamp, E varchar(5)) "
               "as begin N = 0; while (N < 20000) do begin "
               "T = case when mod(N, 7) = 0 then null else rpad('', mod(N * 37, 300), 'ż') end; "
               "C = case when mod(N, 5) = 0 then null else 'a' end; K = N * 1.5; "
               "D = case when mod(N, 11) = 0 then null else dateadd(N minute to timestamp '2026-03-29 00:00:00') end; "
               "E = case when mod(N, 3) = 0 then '' else null end; suspend; N = N + 1; end end");
    ds->open();
    ASSERT_EQ(ds->recordCount(), 20000);
    const QDateTime start(QDate(2026, 3, 29), QTime(0, 0));
    for (int n = 0; n < 20000; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(ds->value(n, 0).toInt(), n);
        if (n % 7 == 0)
            ASSERT_TRUE(ds->isNull(n, 1));
        else
            ASSERT_EQ(ds->value(n, 1).toString(), QString((n * 37) % 300, QChar(0x017C)));
        if (n % 5 == 0)
            ASSERT_TRUE(ds->value(n, 2).isNull());
        else
            ASSERT_EQ(ds->text(n, 2), QStringLiteral("a  "));
        // field() reads only the cursor row, which is why the loop ends with next(). K = N*1.5
        // compares as units N*15 at scale 1; for N = 3 that is 45 at scale 1, meaning 4.5.
        ASSERT_EQ(ds->field("K").asDecimal(), (fb::Decimal{qint64(n) * 15, 1})) << "current record only";
        if (n % 11 == 0)
            ASSERT_TRUE(ds->isNull(n, 4));
        else
            ASSERT_EQ(ds->value(n, 4).toDateTime(), start.addSecs(60 * n));
        // isNull must tell empty text from NULL. Rows with N mod 3 == 0 hold '' and must read as a
        // non-null, empty QString; all other rows are NULL.
        ASSERT_EQ(ds->isNull(n, 5), n % 3 != 0);
        if (n % 3 == 0) {
            ASSERT_FALSE(ds->value(n, 5).toString().isNull());
            ASSERT_TRUE(ds->value(n, 5).toString().isEmpty());
        }
        ds->next();
    }
}

// Date-times are local wall-clock values: each reads as the same date and time in the
// machine's zone, on both sides of daylight saving's changes, in the hour that repeats,
// in the hour that does not exist, before 1970 and to the millisecond.
TEST_F(DatasetTest, DateTimesReadAsTheLocalClockAcrossDaylightSaving)
{
    const QByteArrayList zones{"Europe/Warsaw", "America/New_York", "Australia/Lord_Howe", "UTC"};
    for (const QByteArray& zone : zones) {
        SCOPED_TRACE(zone.constData());
        // TZ is set for this pass only, and tzset() makes the C library reread it, so local
        // conversions follow the zone.
        EnvGuard tz("TZ", zone);
        tzset();
        // Seven start timestamps crossed with i = 0..399 give 2800 rows. Row i adds i*7 minutes
        // and i*1001 ms; for i = 3 that is 21 minutes and 3.003 seconds. The second column is the
        // server's own text for D and serves as the expected value.
        ds->setSql("with recursive n (i) as (select 0 from RDB$DATABASE union all select i + 1 from n where i < 399), "
                   "s (s) as (select timestamp '2026-03-29 00:00:00' from RDB$DATABASE union all "
                   "select timestamp '2026-10-24 23:00:00' from RDB$DATABASE union all "
                   "select timestamp '2026-03-08 00:00:00' from RDB$DATABASE union all "
                   "select timestamp '2026-11-01 00:00:00' from RDB$DATABASE union all "
                   "select timestamp '2026-04-05 00:00:00' from RDB$DATABASE union all "
                   "select timestamp '2026-10-04 00:00:00' from RDB$DATABASE union all "
                   "select timestamp '1969-12-31 22:00:00' from RDB$DATABASE) "
                   "select D, cast(D as varchar(30)) from (select dateadd(i * 1001 millisecond to "
                   "dateadd(i * 7 minute to s)) as D from s cross join n)");
        ds->open();
        ASSERT_EQ(ds->recordCount(), 7 * 400);
        for (int n = 0; n < ds->recordCount(); ++n) {
            const QString text = ds->value(n, 1).toString();
            SCOPED_TRACE(text.toStdString());
            // The first 23 characters hold yyyy-MM-dd HH:mm:ss.zzz, which QDateTime::fromString
            // reads as local time.
            const QDateTime want = QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            const QDateTime got = ds->value(n, 0).toDateTime();
            // Date, time and offset are checked as well as the whole value, because two values can
            // be the same instant yet show different wall-clock fields, as in the hour that
            // repeats.
            ASSERT_EQ(got.timeSpec(), Qt::LocalTime);
            ASSERT_EQ(got, want);
            ASSERT_EQ(got.date(), want.date());
            ASSERT_EQ(got.time(), want.time());
            ASSERT_EQ(got.offsetFromUtc(), want.offsetFromUtc());
        }
        ds->close();
    }
    // Called once more after the loop so the C library rereads TZ once the last pass's setting is
    // gone.
    tzset();
}
} // namespace
