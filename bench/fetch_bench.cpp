// Fetching 100,000 rows of six columns three ways against one database: the buffered
// dataset, the bare client interface, and Qt's own Firebird driver; then the cost of one
// card request's database work (connect, three short selects, disconnect).
#include "core/polaczenie.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <firebird/Interface.h>
#include <functional>
#include <vector>

namespace {

const char* kSelect = "select ID, NAZWA, KWOTA, DATA, ILOSC, OPIS from BENCH_WIERSZE";
constexpr int kRows = 100000;

double medianMs(int runs, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::unique_ptr<fb::Connection> open(const QString& name)
{
    auto c = std::make_unique<fb::Connection>();
    c->setDatabaseName(name);
    c->setParams(parametry_polaczenia_programu());
    c->open();
    return c;
}

void prepareTable(const QString& name)
{
    auto c = open(name);
    fb::Transaction t(c.get(), fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setSql("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'BENCH_WIERSZE'");
    s.execute();
    if (s.value(0).toInt() == 0) {
        s.setSql("create table BENCH_WIERSZE (ID integer, NAZWA varchar(40), KWOTA numeric(18,4), DATA timestamp, "
                 "ILOSC double precision, OPIS varchar(100))");
        s.execute();
        t.commitRetaining();
    }
    s.setSql("select count(*) from BENCH_WIERSZE");
    s.execute();
    if (s.value(0).toInt() != kRows) {
        s.setSql("delete from BENCH_WIERSZE");
        s.execute();
        s.setParamCheck(false);
        s.setSql(QString("execute block as declare i integer = 0; begin while (i < %1) do begin "
                         "insert into BENCH_WIERSZE values (:i, 'Kuracjusz ' || :i, :i * 1.25, "
                         "dateadd(:i second to timestamp '2026-01-01 00:00:00'), :i / 3.0, "
                         "'Zabieg numer ' || :i || ' – masaż leczniczy'); i = i + 1; end end")
                     .arg(kRows));
        s.execute();
    }
    t.commit();
}

int bareFetch(fb::Connection* c)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    ITransaction* tra = c->handle()->startTransaction(&st, 0, nullptr);
    IStatement* stmt = c->handle()->prepare(&st, tra, 0, kSelect, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
        ++n;
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    st.dispose();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE [TCP-DATABASE]\n", argv[0]);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString tcp = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        prepareTable(name);
        auto c = open(name);
        const int runs = 7;

        int rows = 0;
        const double bare = medianMs(runs, [&] { rows = bareFetch(c.get()); });
        std::printf("bare client interface : %8.1f ms for %d rows\n", bare, rows);

        const double dataset = medianMs(runs, [&] {
            fb::Transaction t(c.get(), fb::TransactionKind::ReadOnly);
            fb::Dataset d(&t);
            d.setSql(kSelect);
            d.open();
            rows = d.recordCount();
        });
        std::printf("buffered dataset      : %8.1f ms for %d rows\n", dataset, rows);

        QSqlDatabase q = QSqlDatabase::addDatabase("QIBASE", "bench");
        const QStringList params = parametry_polaczenia_programu();
        q.setDatabaseName(name);
        q.setUserName(params.value(0).section('=', 1));
        q.setPassword(params.value(1).section('=', 1));
        q.setConnectOptions("ISC_DPB_LC_CTYPE=WIN1250");
        double qt = -1;
        if (q.open()) {
            qt = medianMs(runs, [&] {
                q.transaction();
                QSqlQuery query(q);
                query.setForwardOnly(true);
                query.exec(kSelect);
                rows = 0;
                while (query.next())
                    ++rows;
                query.finish();
                q.commit();
            });
            std::printf("Qt's Firebird driver  : %8.1f ms for %d rows\n", qt, rows);
        } else {
            std::printf("Qt's Firebird driver  : not available (%s)\n", qPrintable(q.lastError().text()));
        }
        std::printf("dataset / bare        : %8.2f (goal: at most 1.30)\n", dataset / bare);
        if (qt > 0)
            std::printf("dataset / Qt driver   : %8.2f (goal: below 1.00)\n", dataset / qt);

        if (!tcp.isEmpty()) {
            const double request = medianMs(21, [&] {
                auto r = open(tcp);
                for (const char* sql : {"select localtimestamp from RDB$DATABASE rows 1",
                                        "select P_STRING100 from POMOCNICZA where POLE = 'FTP_LOCAL'",
                                        "select OPIS from KOMPUTERY_OPIS where MAC = '00-00-00-00-00-00'"}) {
                    fb::Transaction t(r.get(), fb::TransactionKind::ReadOnly);
                    t.start();
                    fb::Statement s(&t);
                    s.setSql(sql);
                    s.execute();
                }
                r->close();
            });
            std::printf("card request over TCP : %8.2f ms (connect, three selects, disconnect)\n", request);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
