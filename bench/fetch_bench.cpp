// Fetching rows of six columns against one database: the bare client interface, the
// buffered dataset (values converted only when read, and every value read), and Qt's own
// Firebird driver, which converts every value as it fetches. The methods alternate round
// by round and each ratio is the median of the rounds' own ratios. Then the peak memory of
// 1,000,000 rows, each method in a process of its own, and the cost of one card request's
// database work (connect, three short selects, disconnect).
#include "platform/timezone.h"
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "obciazenie.h"
#include "pomiary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

using pomiary::mediana;

// prepareTable leaves the table with exactly this many rows, and the memory children fetch this
// many. It is also the largest size in the timed table, so that size reads the whole table.
constexpr int kTableRows = 1000000;

// All three methods run this same text, so they fetch the same rows. Firebird's "rows N" clause
// limits the result to the first N rows.
QString selectRows(int rows)
{
    return QStringLiteral("select ID, NAZWA, KWOTA, DATA, ILOSC, OPIS from BENCH_WIERSZE rows %1").arg(rows);
}

// Wall time of one call, from the nanosecond timer. For example, 2,500,000 ns becomes 2.5 ms.
double ms(const std::function<void()>& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Peak resident memory of this process image (getrusage's figure would carry the parent's
// peak over the exec).
long peakKb()
{
    // A line such as "VmHWM:   12345 kB" gives "12345 kB" after the tag and trimming, and then
    // 12345 as the first word.
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    // Used only when /proc/self/status cannot be opened or has no VmHWM line.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

using obciazenie::polacz;

// Creates the table if it is missing and refills it whenever its count is not exactly kTableRows.
// The whole fill happens in one transaction, committed at the end.
void prepareTable(const QString& name)
{
    auto c = polacz(name);
    fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setSql("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'BENCH_WIERSZE'");
    s.execute();
    // RDB$RELATIONS is Firebird's catalogue of tables, so a count of 0 means the table does not
    // exist yet.
    if (s.value(0).toInt() == 0) {
        s.setSql("create table BENCH_WIERSZE (ID integer, NAZWA varchar(40), KWOTA numeric(18,4), DATA timestamp, "
                 "ILOSC double precision, OPIS varchar(100))");
        s.execute();
        // Commits the table's creation but keeps the transaction, and so s, usable for the count
        // and the fill that follow.
        t.commitRetaining();
    }
    s.setSql("select count(*) from BENCH_WIERSZE");
    s.execute();
    // Any other count, including a partly filled table, deletes every row and refills from zero.
    if (s.value(0).toInt() != kTableRows) {
        std::printf("filling the table with %d rows...\n", kTableRows);
        std::fflush(stdout);
        s.setSql("delete from BENCH_WIERSZE");
        s.execute();
        // The :i in the block is the block's own variable, not a statement parameter, so parameter
        // checking is turned off.
        s.setParamCheck(false);
        // Each row is derived from i. For i = 4: ID 4, NAZWA 'Kuracjusz 4', KWOTA 5.0, DATA the
        // base timestamp plus 4 seconds, ILOSC 1.333…, and an OPIS ending in 4.
        s.setSql(QString("execute block as declare i integer = 0; begin while (i < %1) do begin "
                         "insert into BENCH_WIERSZE values (:i, 'Kuracjusz ' || :i, :i * 1.25, "
                         "dateadd(:i second to timestamp '2026-01-01 00:00:00'), :i / 3.0, "
                         "'Zabieg numer ' || :i || ' – masaż leczniczy'); i = i + 1; end end")
                     .arg(kTableRows));
        s.execute();
    }
    // The commit makes the rows visible to the separate connections that do the measuring.
    t.commit();
}

// The bare interface: every row fetched into one message buffer, nothing converted.
// dataBytes receives the rows' actual data: fixed fields at their size, texts at their length.
int bareFetch(fb::Connection* c, int rows, qint64* dataBytes = nullptr)
{
    using namespace Firebird;
    // This path uses the client's object interface directly. ThrowStatusWrapper turns each error
    // status into a thrown exception.
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    const QByteArray sql = selectRows(rows).toLatin1();
    // The transaction is started with no parameter block, apart from the fb wrapper classes.
    ITransaction* tra = c->handle()->startTransaction(&st, 0, nullptr);
    // PREPARE_PREFETCH_METADATA fetches the output description during prepare, which
    // getOutputMetadata then reads.
    IStatement* stmt = c->handle()->prepare(&st, tra, 0, sql.constData(), SQL_DIALECT_V6,
                                            IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // A single buffer of one message's size is overwritten by every fetch. Memory therefore does
    // not grow with the row count, which makes this method the memory baseline.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    struct Col {
        unsigned type, length, offset, nullOffset;
    };
    std::vector<Col> cols;
    // Clearing the low bit, which marks a nullable column, lets SQL_VARYING match both nullable
    // and non-null columns.
    for (unsigned i = 0; i < meta->getCount(&st); ++i)
        cols.push_back({meta->getType(&st, i) & ~1u, meta->getLength(&st, i), meta->getOffset(&st, i),
                        meta->getNullOffset(&st, i)});
    // The cursor is opened with the same metadata, so the offsets read below describe the buffer's
    // layout.
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    qint64 bytes = 0;
    // The loop stops at the first result other than RESULT_OK, which is the end of the data.
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        ++n;
        // In the timed rounds dataBytes is null, so rows are only counted.
        if (!dataBytes)
            continue;
        for (const Col& k : cols) {
            // The null indicator is a short at nullOffset. Any nonzero value means NULL, and that
            // column adds nothing.
            short null;
            std::memcpy(&null, &buf[k.nullOffset], sizeof null);
            if (null)
                continue;
            unsigned short len = 0;
            // A varchar starts with a 2-byte length, and only that many bytes count. 'Kuracjusz 4'
            // adds 11, not the declared 40.
            if (k.type == SQL_VARYING)
                std::memcpy(&len, &buf[k.offset], sizeof len);
            bytes += k.type == SQL_VARYING ? len : k.length;
        }
    }
    // Cleanup runs in this order: the cursor is closed, the metadata released, the statement
    // freed, the transaction committed, and the status disposed.
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    st.dispose();
    if (dataBytes)
        *dataBytes = bytes;
    return n;
}

// Set only by a call with readAll. memoryChild prints it, and it stays 0 in a child that ran
// anything but "read".
double lastReadMs = 0; // the reading of every value in the last datasetFetch

int datasetFetch(fb::Connection* c, int rows, bool readAll, std::unique_ptr<fb::Dataset>* keep = nullptr)
{
    // d is declared after t, so on return d is destroyed before the transaction it uses.
    auto t = std::make_unique<fb::Transaction>(c, fb::TransactionKind::ReadOnly);
    auto d = std::make_unique<fb::Dataset>(t.get());
    d->setSql(selectRows(rows));
    d->open();
    if (readAll) {
        QElapsedTimer readTimer;
        readTimer.start();
        qint64 seen = 0;
        const int fields = d->fieldCount();
        for (int r = 0; r < d->recordCount(); ++r)
            for (int f = 0; f < fields; ++f)
                seen += d->value(r, f).isValid();
        // seen cannot be negative; this test only gives the summed reads a use.
        if (seen < 0)
            std::printf("?");
        lastReadMs = double(readTimer.nsecsElapsed()) / 1e6;
    }
    const int n = d->recordCount();
    // Hands the transaction to the dataset through setParent and moves the dataset out. The
    // fetched rows then stay in memory when the child reads peakKb.
    if (keep) {
        t.release()->setParent(d.get());
        *keep = std::move(d);
    }
    return n;
}

int qtFetch(QSqlDatabase& q, int rows)
{
    q.transaction();
    QSqlQuery query(q);
    // Forward-only mode stops QSqlQuery from keeping rows already passed.
    query.setForwardOnly(true);
    query.exec(selectRows(rows));
    int n = 0;
    qint64 seen = 0;
    while (query.next()) {
        ++n;
        for (int f = 0; f < 6; ++f)
            seen += query.value(f).isValid();
    }
    if (seen < 0)
        std::printf("?");
    // The result is released before the transaction commits.
    query.finish();
    q.commit();
    return n;
}

// A child process: one method's run on `rows` rows, its time and peak resident memory.
int memoryChild(const QString& method, int rows, const QString& name)
{
    // before is taken after connecting, so the connection's own memory is already in it.
    auto c = polacz(name);
    const long before = peakKb();
    qint64 data = 0;
    int n = 0;
    std::unique_ptr<fb::Dataset> kept;
    QElapsedTimer timer;
    timer.start();
    // "bare" counts data bytes. Any other name fetches through the dataset, and only "read" also
    // reads every value.
    if (method == QLatin1String("bare"))
        n = bareFetch(c.get(), rows, &data);
    else
        n = datasetFetch(c.get(), rows, method == QLatin1String("read"), &kept);
    // One line of six space-separated fields. The parent uses field 1 (peak kB) and field 2 (data
    // bytes).
    std::printf("%ld %ld %lld %d %lld %.1f\n", before, peakKb(), static_cast<long long>(data), n,
                static_cast<long long>(timer.elapsed()), lastReadMs);
    return 0;
}

} // namespace

// Runs in one of two modes. With "--memory METHOD ROWS DATABASE" it is a memory child; otherwise
// it is the benchmark itself.
int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // A failing child exits with 1, which the parent turns into an exception carrying the child's
    // stderr text.
    if (argc == 5 && std::strcmp(argv[1], "--memory") == 0) {
        try {
            return memoryChild(QString::fromLatin1(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "memory run failed: %s\n", e.what());
            return 1;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE [TCP-DATABASE]\n", argv[0]);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString tcp = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        // The table is prepared over its own connection. After that, c is the one connection
        // reused by every bare and dataset round.
        prepareTable(name);
        auto c = polacz(name);

        QSqlDatabase q = QSqlDatabase::addDatabase("QIBASE", "bench");
        const QStringList params = parametry_polaczenia_programu();
        q.setDatabaseName(name);
        // Each parameter has the form key=value, and section takes the text after the first '='.
        // For example, "USER=abc" gives "abc".
        q.setUserName(params.value(0).section('=', 1));
        q.setPassword(params.value(1).section('=', 1));
        q.setConnectOptions("ISC_DPB_LC_CTYPE=WIN1250");
        // When the driver cannot open, the Qt runs and their ratios are skipped in every round.
        const bool haveQt = q.open();
        if (!haveQt)
            std::printf("Qt's Firebird driver: not available (%s)\n", qPrintable(q.lastError().text()));

        struct Size {
            int rows, rounds;
        } sizes[] = {{10000, 31}, {100000, 15}, {1000000, 5}};
        std::printf("%9s %9s %9s %9s %9s | %-13s %-13s %-13s\n", "rows", "bare ms", "lazy ms", "read ms", "Qt ms",
                    "lazy/bare", "read/Qt", "lazy/Qt");
        // The 49 blanks span five 9-wide columns plus their four separating spaces (5 × 9 + 4), so
        // each goal sits under its ratio.
        std::printf("%49s | %-13s %-13s %-13s\n", "", "goal <= 1.10", "goal <= 0.80", "(no goal)");
        for (const Size& s : sizes) {
            std::vector<double> bare, lazy, read, qt, lazyBare, readQt, lazyQt;
            // Every round runs the methods in the same order, and each ratio is taken within its
            // own round, so drift over time affects both sides of a ratio alike.
            for (int round = 0; round < s.rounds; ++round) {
                int n = 0;
                bare.push_back(ms([&] { n = bareFetch(c.get(), s.rows); }));
                lazy.push_back(ms([&] { n = datasetFetch(c.get(), s.rows, false); }));
                read.push_back(ms([&] { n = datasetFetch(c.get(), s.rows, true); }));
                if (haveQt)
                    qt.push_back(ms([&] { n = qtFetch(q, s.rows); }));
                // Only the last method's count is checked: Qt's when it is available, otherwise
                // the read dataset's.
                if (n != s.rows)
                    throw std::runtime_error("wrong row count");
                // For example, lazy 110 ms over bare 100 ms gives 1.10, exactly at the goal.
                lazyBare.push_back(lazy.back() / bare.back());
                if (haveQt) {
                    readQt.push_back(read.back() / qt.back());
                    lazyQt.push_back(lazy.back() / qt.back());
                }
            }
            std::printf("%9d %9.1f %9.1f %9.1f %9.1f | %-13.2f %-13.2f %-13.2f\n", s.rows, mediana(bare), mediana(lazy),
                        mediana(read), mediana(qt), mediana(lazyBare), mediana(readQt), mediana(lazyQt));
            std::fflush(stdout);
        }

        // Peak memory of 1,000,000 rows, one process per method.
        auto child = [&](const char* method, long* peak, qint64* data) {
            // Each method runs in a fresh process of this same program, so its peak starts clean
            // of the earlier fetches.
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(),
                    {"--memory", method, QString::number(kTableRows), name});
            // 600,000 ms is ten minutes. A timeout or a nonzero exit throws, carrying the child's
            // stderr.
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                throw std::runtime_error("memory run failed: " + p.readAllStandardError().toStdString());
            const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
            *peak = f.value(1).toLong();
            *data = f.value(2).toLongLong();
        };
        long barePeak = 0, dsPeak = 0;
        qint64 data = 0, unused = 0;
        child("bare", &barePeak, &data);
        // "dataset" is neither "bare" nor "read", so it fetches without reading any values. Its
        // data figure is 0 and is discarded.
        child("dataset", &dsPeak, &unused);
        // The limit is in kB. For example, 100 MB of data (102,400 kB) × 1.5 plus a bare peak of
        // 20,000 kB gives 173,600 kB, about 169.5 MB.
        const double limit = 1.5 * double(data) / 1024.0 + double(barePeak);
        std::printf("peak memory, %d rows: bare %.1f MB, dataset %.1f MB; rows' data %.1f MB\n", kTableRows,
                    barePeak / 1024.0, dsPeak / 1024.0, double(data) / 1048576.0);
        std::printf("dataset peak / (1.5 x data + bare peak): %.2f (goal: at most 1.00, limit %.1f MB)\n",
                    double(dsPeak) / limit, limit / 1024.0);

        // This part runs only when a second database argument is given.
        if (!tcp.isEmpty()) {
            std::vector<double> t;
            for (int i = 0; i < 21; ++i)
                t.push_back(ms([&] {
                    // Each sample opens a new connection, so connecting and disconnecting are
                    // inside the timing. Each select runs in its own read-only transaction.
                    auto r = polacz(tcp);
                    for (const char* sql : {"select localtimestamp from RDB$DATABASE rows 1",
                                            "select P_STRING100 from POMOCNICZA where POLE = 'FTP_LOCAL'",
                                            "select OPIS from KOMPUTERY_OPIS where MAC = '00-00-00-00-00-00'"}) {
                        fb::Transaction tr(r.get(), fb::TransactionKind::ReadOnly);
                        tr.start();
                        fb::Statement st(&tr);
                        st.setSql(sql);
                        st.execute();
                    }
                    r->close();
                }));
            std::printf("card request over TCP : %8.2f ms (connect, three selects, disconnect)\n", mediana(t));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
