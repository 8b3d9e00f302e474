/*
 * Tests named-parameter rewriting, fb::Statement, transactions, connections, fb::Error and
 * character sets. rewriteNamedParams turns each :NAME into ? when it is outside literals, quoted
 * identifiers and comments, and it reports the names in order. StatementTest gives each test a
 * fresh connection with a started read-committed transaction. Its statements bind by name,
 * execute, and read the current row through value, text and eof. Other tests open their own
 * connections to check lock conflicts, killed attachments, status vectors, character sets, and
 * transaction options as the server reports them in its MON$ tables.
 */
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/decimal.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "fb/api.h"
#include "support/fixtures.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// One rewrite case: the input SQL, the expected output, and the names in order of appearance.
// Names come out upper-cased (":b" gives "B") and appear once per occurrence.
struct RewriteCase {
    const char* sql;
    const char* expected;
    QStringList names;
};

TEST(NamedParams, RewrittenOutsideLiteralsAndComments)
{
    // These cases cover a colon inside a single-quoted literal, a doubled quote that keeps a
    // literal open, a double-quoted identifier, line and block comments, a name using digits, _
    // and $, a repeated name, and a bare trailing colon, which yields no name.
    const RewriteCase cases[] = {
        {"select * from T where A = :A and B = :b", "select * from T where A = ? and B = ?", {"A", "B"}},
        {"select ':X' from T where A = :A", "select ':X' from T where A = ?", {"A"}},
        {"select 'it''s :X' || :Y from T", "select 'it''s :X' || ? from T", {"Y"}},
        {"select \"C:D\" from T -- :COMMENT\nwhere A = :A", "select \"C:D\" from T -- :COMMENT\nwhere A = ?", {"A"}},
        {"select /* :X */ 1 from T where A in (:ID, '000000' || :ID)",
         "select /* :X */ 1 from T where A in (?, '000000' || ?)", {"ID", "ID"}},
        {"select '12:30' from T where D = :D_1$", "select '12:30' from T where D = ?", {"D_1$"}},
        {"select 1 from T where A = :", "select 1 from T where A = :", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList names;
        EXPECT_EQ(fb::rewriteNamedParams(QString::fromUtf8(c.sql), &names).toStdString(), c.expected);
        EXPECT_EQ(names, c.names);
    }
}

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testy::polacz(kopia.sciezka());
        tr = std::make_unique<fb::Transaction>(conn.get(), fb::TransactionKind::ReadCommitted);
        tr->start();
    }
    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> conn;
    std::unique_ptr<fb::Transaction> tr;
};

// One setParam on lower-case "d" binds all three :D occurrences. Each is converted for its own
// cast: the date, the full timestamp, and the time of day.
TEST_F(StatementTest, RepeatedNameTakesOneValueConvertedPerPosition)
{
    fb::Statement s(tr.get());
    s.setSql("select cast(:D as date), cast(:D as timestamp), cast(:D as time) from RDB$DATABASE");
    const QDateTime when(QDate(2026, 12, 10), QTime(14, 5, 9));
    s.setParam("d", when);
    s.execute();
    ASSERT_FALSE(s.eof());
    EXPECT_EQ(s.value(0).toDate(), when.date());
    EXPECT_EQ(s.value(1).toDateTime(), when);
    EXPECT_EQ(s.value(2).toTime(), when.time());
}

// :X is never bound and goes to the server as NULL, so coalesce gives -1. setParam with a name
// that is not in the SQL throws instead of being ignored.
TEST_F(StatementTest, UnboundParameterIsNullAndUnknownNameIsRefused)
{
    fb::Statement s(tr.get());
    s.setSql("select coalesce(cast(:X as integer), -1), coalesce(cast(:Y as varchar(5)), 'none') from RDB$DATABASE");
    s.setParam("Y", "abc");
    s.execute();
    EXPECT_EQ(s.value(0).toInt(), -1);
    EXPECT_EQ(s.value(1).toString(), "abc");
    EXPECT_THROW(s.setParam("NOPE", 1), fb::Error);
}

TEST_F(StatementTest, PolishTextTravelsAsWin1250)
{
    // The text must round-trip exactly through KOMPUTERY_OPIS, and octet_length below checks how
    // many bytes it took on the server.
    const QString text = QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ");
    fb::Statement ins(tr.get());
    ins.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)");
    ins.setParam("MAC", "AA-BB");
    ins.setParam("OPIS", text);
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1u);

    fb::Statement sel(tr.get());
    sel.setSql("select OPIS, octet_length(OPIS) from KOMPUTERY_OPIS where MAC = :MAC");
    sel.setParam("MAC", "AA-BB");
    sel.execute();
    ASSERT_FALSE(sel.eof());
    EXPECT_EQ(sel.value(0).toString(), text);
    EXPECT_EQ(sel.value(1).toInt(), text.size()); // one byte per character in the code page
}

// The test expects 51 characters to overflow OPIS. The thrown Error must carry the server's
// message and non-zero gds and SQL codes.
TEST_F(StatementTest, TextTooLongForColumnFailsWithServerMessage)
{
    fb::Statement ins(tr.get());
    ins.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)");
    ins.setParam("MAC", "X");
    ins.setParam("OPIS", QString(51, QLatin1Char('a')));
    try {
        ins.execute();
        // Reaching FAIL() means execute() did not throw.
        FAIL() << "expected a truncation error";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains("truncation", Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
        EXPECT_NE(e.sqlCode(), 0);
    }
}

TEST_F(StatementTest, BinaryBytesInTextBlobSurviveIntact)
{
    // The payload is 70000 bytes following (i*7 + i/256) masked to a byte, which runs through
    // every byte value, with a four-byte prefix in front. It is bound as a QByteArray and read
    // back through fb::Dataset, and every byte must match.
    QByteArray photo;
    for (int i = 0; i < 70000; ++i)
        photo.append(char((i * 7 + i / 256) & 0xff));
    photo.prepend("\xff\xd8\xff\xe0", 4);
    fb::Statement upd(tr.get());
    upd.setSql("update KURACJUSZE set ZDJECIE = :Z where ID = 1");
    upd.setParam("Z", photo);
    upd.execute();

    fb::Dataset q(tr.get());
    q.setSql("select ZDJECIE from KURACJUSZE where ID = 1");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("ZDJECIE").asBytes(), photo);
}

TEST_F(StatementTest, DecimalsAreFixedPoint)
{
    fb::Statement s(tr.get());
    s.setSql("select cast(1234.5 as numeric(18,4)), cast(:V as numeric(18,2)) * 3 from RDB$DATABASE");
    s.setParam("V", QVariant::fromValue(fb::Decimal{1010, 2})); // 10.10
    s.execute();
    const auto a = s.value(0).value<fb::Decimal>();
    EXPECT_EQ(a.units, 12345000);
    EXPECT_EQ(a.scale, 4);
    EXPECT_EQ(s.value(1).value<fb::Decimal>().toString(), "30.30");
    EXPECT_DOUBLE_EQ(s.value(0).toDouble(), 1234.5);
}

TEST_F(StatementTest, ExecuteProcedureStyleReturnsItsRow)
{
    fb::Statement s(tr.get());
    // insert ... returning yields one row without a result-set cursor: hasResultSet() is false,
    // yet eof() is false and value() by name reads the returned columns.
    s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('R1', 'x') returning MAC, OPIS");
    s.execute();
    EXPECT_FALSE(s.hasResultSet());
    ASSERT_FALSE(s.eof());
    EXPECT_EQ(s.value("OPIS").toString(), "x");
}

TEST_F(StatementTest, DefaultActionRollsBackUncommittedWrite)
{
    {
        // This transaction is destroyed without commit. The final check expects its row GONE to be
        // absent, so the default end action rolls back.
        fb::Transaction w(conn.get(), fb::TransactionKind::ReadCommitted);
        w.start();
        fb::Statement s(&w);
        s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('GONE', 'x')");
        s.execute();
    }
    {
        fb::Transaction w(conn.get(), fb::TransactionKind::ReadCommitted);
        w.start();
        fb::Statement s(&w);
        s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('KEPT', 'x')");
        s.execute();
        // commitRetaining keeps KEPT and leaves the transaction active. rollbackRetaining then
        // undoes UNDONE and still leaves it active.
        w.commitRetaining();
        EXPECT_TRUE(w.isActive());
        s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('UNDONE', 'x')");
        s.execute();
        w.rollbackRetaining();
        EXPECT_TRUE(w.isActive());
    }
    fb::Statement s(tr.get());
    s.setSql("select list(MAC) from KOMPUTERY_OPIS where MAC in ('GONE', 'KEPT', 'UNDONE')");
    s.execute();
    // list(MAC) over the three keys must be exactly KEPT: GONE and UNDONE were rolled back.
    EXPECT_EQ(s.text(0), "KEPT");
}

TEST(TwoStations, NoWaitWriteConflictFailsAtOnceAndCommittedChangeIsSeen)
{
    testy::KopiaBazy kopia;
    // Two connections to one database copy act as two stations, each with its own read-committed
    // transaction.
    auto a = testy::polacz(kopia.sciezka());
    auto b = testy::polacz(kopia.sciezka());
    fb::Transaction ta(a.get(), fb::TransactionKind::ReadCommitted);
    fb::Transaction tb(b.get(), fb::TransactionKind::ReadCommitted);
    ta.start();
    tb.start();
    fb::Statement ua(&ta);
    ua.setSql("update POMOCNICZA set P_STRING100 = :V where POLE = 'FTP_LOCAL'");
    ua.setParam("V", "a.example");
    ua.execute();

    fb::Statement ub(&tb);
    ub.setSql("update POMOCNICZA set P_STRING100 = :V where POLE = 'FTP_LOCAL'");
    ub.setParam("V", "b.example");
    // tb's update of the row ta already changed fails at once instead of waiting. The options test
    // shows lock timeout 0 for this kind.
    EXPECT_THROW(ub.execute(), fb::Error);

    ta.commit();
    // Once ta commits, tb's read-committed select sees ta's value without restarting tb.
    fb::Statement rb(&tb);
    rb.setSql("select P_STRING100 from POMOCNICZA where POLE = 'FTP_LOCAL'");
    rb.execute();
    EXPECT_EQ(rb.text(0), "a.example");
}

TEST(Connection, UnreachableDatabaseGivesServerMessage)
{
    fb::Connection c;
    c.setDatabaseName("/nonexistent/folder/none.fdb");
    c.setParams(testy::parametryPolaczenia());
    try {
        c.open();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // A failed open leaves the connection closed, and close() on it must not throw.
    EXPECT_FALSE(c.isOpen());
    c.close(); // harmless when closed
}

TEST(Connection, KilledAttachmentLosesOnlyUncommittedWork)
{
    testy::KopiaBazy kopia;
    auto station = testy::polacz(kopia.sciezka());
    auto admin = testy::polacz(kopia.sciezka());
    fb::Transaction t(station.get(), fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    // current_connection gives the station's attachment id. Deleting its MON$ATTACHMENTS row from
    // admin ends the station's attachment.
    s.setSql("select current_connection from RDB$DATABASE");
    s.execute();
    const qlonglong id = s.value(0).toLongLong();
    s.setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('HALF', 'x')");
    s.execute();

    {
        fb::Transaction k(admin.get(), fb::TransactionKind::ReadCommitted);
        k.start();
        fb::Statement kill(&k);
        kill.setSql("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID");
        kill.setParam("ID", id);
        kill.execute();
        k.commit();
    }
    // The station's commit then throws, close() must still succeed, and the uncommitted HALF row
    // must be absent when counted from admin.
    EXPECT_THROW(t.commit(), fb::Error);
    station->close(); // must not crash on the dead attachment
    EXPECT_FALSE(station->isOpen());

    fb::Transaction r(admin.get(), fb::TransactionKind::ReadOnly);
    r.start();
    fb::Statement q(&r);
    q.setSql("select count(*) from KOMPUTERY_OPIS where MAC = 'HALF'");
    q.execute();
    EXPECT_EQ(q.value(0).toInt(), 0);
}

} // namespace

namespace {
TEST_F(StatementTest, ParamCheckOffLeavesBlockVariablesAlone)
{
    fb::Statement s(tr.get());
    // With parameter checking off, the :i inside the execute block stays a block variable and is
    // not rewritten to ?. No names are collected, the loop raises i to 3, and N is 30.
    s.setParamCheck(false);
    s.setSql("execute block returns (N integer) as declare i integer = 0; begin "
             "while (i < 3) do i = i + 1; N = :i * 10; suspend; end");
    s.execute();
    ASSERT_FALSE(s.eof());
    EXPECT_EQ(s.value(0).toInt(), 30);
    EXPECT_TRUE(s.paramNames().isEmpty());
}
} // namespace

namespace {
// A text parameter never arrives shortened: it fits whole or the statement fails.
TEST_F(StatementTest, LongTextParameterIsWholeOrAnError)
{
    // The lengths sit around the varchar(32765) cast: 32765 fits exactly and 32766 must fail. The
    // larger lengths, including 65535, 65536 and 70000, must fail too. If one executes, the
    // failure message reports how many characters arrived.
    struct Case {
        int length;
        bool fits;
    } cases[] = {{100, true}, {32765, true}, {32766, false}, {40000, false}, {65535, false}, {65536, false}, {70000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        fb::Statement s(tr.get());
        s.setSql("select char_length(cast(:V as varchar(32765))) from RDB$DATABASE");
        s.setParam("V", QString(c.length, QLatin1Char('x')));
        if (c.fits) {
            s.execute();
            EXPECT_EQ(s.value(0).toInt(), c.length);
        } else {
            try {
                s.execute();
                ADD_FAILURE() << "bound as " << s.value(0).toInt() << " characters";
            } catch (const fb::Error& e) {
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    }
}
} // namespace

namespace {
// A statement may outlive its transaction: its cursor closes with it, and using the
// statement afterwards is an error, never a touch of a freed transaction.
TEST_F(StatementTest, SurvivesItsTransactionGoingFirst)
{
    auto own = std::make_unique<fb::Transaction>(conn.get(), fb::TransactionKind::ReadOnly);
    own->start();
    fb::Statement s(own.get());
    s.setSql("select ID from KURACJUSZE order by ID");
    s.execute();
    ASSERT_FALSE(s.eof());
    // Freeing the transaction while its cursor is open must reset the statement's transaction to
    // nullptr and report eof. execute() must then throw.
    own.reset();
    EXPECT_EQ(s.transaction(), nullptr);
    EXPECT_FALSE(s.next());
    EXPECT_TRUE(s.eof());
    EXPECT_THROW(s.execute(), fb::Error);

    // Ended but alive: the cursor is gone, the prepared statement serves the next start.
    fb::Transaction again(conn.get(), fb::TransactionKind::ReadOnly);
    again.start();
    // setTransaction attaches a started transaction and the same SQL executes without setSql.
    // Committing closes the cursor, so next() is false. After again.start(), execute() works on
    // the same statement.
    s.setTransaction(&again);
    s.execute();
    ASSERT_FALSE(s.eof());
    again.commit();
    EXPECT_FALSE(s.next());
    again.start();
    s.execute();
    EXPECT_FALSE(s.eof());
}

TEST_F(StatementTest, PreparedStatementIsDroppedWithItsConnection)
{
    fb::Statement s(tr.get());
    s.setSql("select count(*) from KURACJUSZE");
    s.execute();
    // Closing the connection unprepares the statement and ends tr. After reopening and restarting
    // tr, execute() prepares the statement again.
    conn->close();
    EXPECT_FALSE(s.isPrepared());
    conn->open();
    tr->start();
    s.execute();
    EXPECT_GT(s.value(0).toInt(), 0);
}

TEST(Error, KeepsTheWholeStatusVector)
{
    // A lost connection reported under a more general first code.
    const intptr_t vector[] = {isc_arg_gds, isc_io_error,  isc_arg_string, intptr_t("read"),
                               isc_arg_gds, isc_net_read_err, isc_arg_end};
    // fromStatus must copy what it needs, because status is disposed before e is checked. It keeps
    // the first code as gdsCode() and every gds code, in order, in gdsCodes().
    Firebird::IStatus* status = fb::detail::master()->getStatus();
    status->setErrors(vector);
    const fb::Error e = fb::Error::fromStatus(status);
    status->dispose();
    EXPECT_EQ(e.gdsCode(), isc_io_error);
    EXPECT_EQ(e.gdsCodes(), (QList<long>{isc_io_error, isc_net_read_err}));
    // isConnectionLost is true here, while an Error built with isc_io_error alone is not, so the
    // later network-read code is what decides it.
    EXPECT_TRUE(e.isConnectionLost());
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_FALSE(fb::Error("plain", 0, isc_io_error).isConnectionLost());
}

TEST(Charset, TextsFollowTheConnectionsCharacterSet)
{
    testy::KopiaBazy kopia;
    const QString text = QStringLiteral("Zażółć gęślą jaźń – ŁÓDŹ");
    // For each charset, the attachment's character set is read from MON$ATTACHMENTS joined to
    // RDB$CHARACTER_SETS and must match cs.name() once trimmed. The same text must also come back
    // unchanged under both.
    for (const fb::Charset cs : {fb::Charset(fb::Charset::Win1250), fb::Charset(fb::Charset::Utf8)}) {
        SCOPED_TRACE(cs.name().toStdString());
        fb::Connection c;
        c.setDatabaseName(kopia.sciezka());
        c.setParams(testy::parametryPolaczenia());
        c.setCharset(cs);
        c.open();
        fb::Transaction t(&c, fb::TransactionKind::ReadCommitted);
        t.start();
        fb::Statement s(&t);
        s.setSql("select cast(:T as varchar(40) character set WIN1250), C.RDB$CHARACTER_SET_NAME "
                 "from MON$ATTACHMENTS A join RDB$CHARACTER_SETS C on C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                 "where A.MON$ATTACHMENT_ID = current_connection");
        s.setParam("T", text);
        s.execute();
        EXPECT_EQ(s.value(0).toString(), text);
        EXPECT_EQ(s.value(1).toString().trimmed(), cs.name());
    }
    fb::Connection bad;
    bad.setDatabaseName(kopia.sciezka());
    // A connection parameter naming KOI8R must make open() throw.
    bad.setParams(testy::parametryPolaczenia() << QStringLiteral("lc_ctype=KOI8R"));
    EXPECT_THROW(bad.open(), fb::Error);
}
} // namespace

namespace {
// Typed options reach the server as the transaction's parameters.
TEST(TransactionOptions, ReachTheServer)
{
    testy::KopiaBazy kopia;
    auto c = testy::polacz(kopia.sciezka());
    using O = fb::TransactionOptions;
    // with copies one kind's default options and applies a single change, so each case differs
    // from its base in one field.
    const auto with = [](fb::TransactionKind kind, auto change) {
        O o = fb::optionsOf(kind);
        change(o);
        return o;
    };
    struct Case {
        const char* what;
        O options;
        int lockTimeout; // MON$LOCK_TIMEOUT: -1 waits for ever, 0 does not wait
        int isolation;   // MON$ISOLATION_MODE: 0 consistency, 1 snapshot, 2/3 read committed with/without versions
        int readOnly;
    } cases[] = {
        {"read committed", fb::optionsOf(fb::TransactionKind::ReadCommitted), 0, 2, 0},
        {"waiting 7 s", with(fb::TransactionKind::ReadCommitted, [](O& o) { o.locks = O::Locks::Wait; o.lockTimeout = 7; }), 7, 2, 0},
        {"waiting", with(fb::TransactionKind::ReadCommitted, [](O& o) { o.locks = O::Locks::Wait; }), -1, 2, 0},
        {"no record versions", with(fb::TransactionKind::ReadCommitted, [](O& o) { o.recordVersion = false; }), 0, 3, 0},
        {"read-only snapshot", with(fb::TransactionKind::Snapshot, [](O& o) { o.access = O::Access::ReadOnly; }), 0, 1, 1},
        {"server defaults", O{}, -1, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // EndAction::Rollback means no case leaves changes behind. Each case reads its own
        // transaction's row from MON$TRANSACTIONS and compares it with the expected values.
        fb::Transaction t(c.get(), k.options, fb::EndAction::Rollback);
        t.start();
        fb::Statement s(&t);
        s.setSql("select MON$LOCK_TIMEOUT, MON$ISOLATION_MODE, MON$READ_ONLY from MON$TRANSACTIONS "
                 "where MON$TRANSACTION_ID = current_transaction");
        s.execute();
        ASSERT_FALSE(s.eof());
        EXPECT_EQ(s.value(0).toInt(), k.lockTimeout);
        EXPECT_EQ(s.value(1).toInt(), k.isolation);
        EXPECT_EQ(s.value(2).toInt(), k.readOnly);
    }
}
} // namespace
