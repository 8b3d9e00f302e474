/*
 * Integration tests for the data layer against a test database, and for the file log. DaneTest
 * runs sql_wartosc and its companions on the fixture's connection. It injects ticks and local
 * times through zegary and clears them in TearDown, so they cannot leak into later tests. LogTest
 * starts each test with neither log nor backup, restores the size threshold afterwards, and reads
 * files back as UTF-8 lines. Several tests close dm->IBBaza midway to check what each call returns
 * without a connection.
 */
#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "data/zegary.h"
#include "fb/decimal.h"
#include "fb/error.h"
#include "platform/folders.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <QMap>
#include <thread>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class DaneTest : public BazaTest {
protected:
    // ustaw_tick and ustaw_lokalny replace process-wide sources, so both are cleared before the
    // base fixture tears down; otherwise later tests would inherit them.
    void TearDown() override
    {
        zegary::ustaw_tick({});
        zegary::ustaw_lokalny({});
        BazaTest::TearDown();
    }
    bool tylkoDoOdczytu(const QString& sql)
    {
        // Which kind of transaction ran the statement shows in its own monitoring row.
        return sql_wartosc(sql, "", {}).toInt() == 1;
    }
    int ileOpisow(const QString& mac)
    {
        return sql_wartosc("select count(*) from KOMPUTERY_OPIS where MAC = :MAC", "MAC", {mac}).toInt();
    }
};

TEST_F(DaneTest, KindOfOwnTransactionFollowsTheFirstSevenCharacters)
{
    const QString q = "select MON$READ_ONLY from MON$TRANSACTIONS where MON$TRANSACTION_ID = current_transaction";
    // A statement whose first seven characters are "select " runs in a read-only transaction. The
    // upper-case spelling counts as well. Two leading spaces push the word out of those seven
    // characters, so that statement runs in a writable one.
    EXPECT_TRUE(tylkoDoOdczytu(q));
    EXPECT_TRUE(tylkoDoOdczytu("SELECT" + q.mid(6)));
    EXPECT_FALSE(tylkoDoOdczytu("  " + q));
}

TEST_F(DaneTest, NamesAndValuesArePairedAsFarAsBothGo)
{
    QVariant w;
    // Two names, one value: only the first (trimmed) is bound, the second stays NULL.
    ASSERT_TRUE(sql_wartosc(nullptr, "select cast(:A as integer), cast(:B as integer) from RDB$DATABASE", "A; B", {7}, w));
    // With two or more result columns the value is a QVariantList with one entry per column. A
    // single column comes back as the bare value, as the sum below shows.
    ASSERT_EQ(w.toList().size(), 2);
    EXPECT_EQ(w.toList()[0].toInt(), 7);
    EXPECT_TRUE(jest_null(w.toList()[1]));
    // Two names, three values: the third value is ignored.
    ASSERT_TRUE(sql_wartosc(nullptr, "select cast(:A as integer) + cast(:B as integer) from RDB$DATABASE", "A; B",
                            {1, 2, 100}, w));
    EXPECT_EQ(w.toInt(), 3);
    // A name the statement does not have makes the call fail.
    EXPECT_FALSE(sql_wartosc(nullptr, "select 1 from RDB$DATABASE where 1 = :A", "A;C", {1, 2}, w));
}

TEST_F(DaneTest, ResultsOfEveryShape)
{
    QVariant w;
    // With no row the call returns false and leaves the output invalid. The default-taking variant
    // then hands back its default.
    EXPECT_FALSE(sql_wartosc(nullptr, "select OPIS from KOMPUTERY_OPIS where MAC = 'none'", "", {}, w));
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(sql_wartosc_domyslna("select OPIS from KOMPUTERY_OPIS where MAC = 'none'", "", {}, "dflt").toString(),
              "dflt");

    EXPECT_TRUE(sql_wartosc(nullptr, "select cast(null as integer) from RDB$DATABASE", "", {}, w));
    EXPECT_TRUE(jest_null(w));
    // A row whose column is NULL still counts as found, so the default 5 is not used and the NULL
    // is returned.
    EXPECT_TRUE(jest_null(sql_wartosc_domyslna("select cast(null as integer) from RDB$DATABASE", "", {}, 5)));

    // For a statement with no result set the value is the number of affected rows. Here it is 0,
    // because no MAC is 'none'.
    EXPECT_TRUE(sql_wartosc(nullptr, "update KOMPUTERY_OPIS set OPIS = 'x' where MAC = 'none'", "", {}, w));
    EXPECT_EQ(w.toLongLong(), 0);

    EXPECT_FALSE(sql_wartosc(nullptr, "select ID, NAZWISKO from KURACJUSZE where ID = -1", "", {}, w));
    ASSERT_EQ(w.toList().size(), 2); // the array of empty elements stays
    EXPECT_FALSE(w.toList()[0].isValid());

    ASSERT_TRUE(sql_wartosc(nullptr, "select NAZWISKO, ZDJECIE, cast('ab' as blob sub_type 0) from KURACJUSZE where ID = 1",
                            "", {}, w));
    const QVariantList row = w.toList();
    EXPECT_EQ(row[0].toString(), QStringLiteral("Kowalska"));
    EXPECT_EQ(row[1].typeId(), QMetaType::QString); // a text blob comes back as text
    // A binary blob (sub_type 0) comes back as raw bytes, unlike the text blob before it.
    EXPECT_EQ(row[2].toByteArray(), QByteArray("ab"));

    EXPECT_FALSE(sql_wartosc(nullptr, "select broken syntax", "", {}, w));
}

TEST_F(DaneTest, EmptyTextBecomesNullOnlyWhereNullIsAllowed)
{
    // The empty MAC is kept as '' because MAC is NOT NULL. The empty OPIS goes into a nullable
    // column and is stored as NULL. The 1 is the affected-row count.
    ASSERT_EQ(sql_wartosc("update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)", "MAC;OPIS", {"", ""})
                  .toInt(),
              1);
    QVariant w;
    ASSERT_TRUE(sql_wartosc(nullptr, "select MAC, OPIS from KOMPUTERY_OPIS where MAC = ''", "", {}, w));
    EXPECT_EQ(w.toList()[0].toString(), "");
    EXPECT_TRUE(jest_null(w.toList()[1]));
}

TEST_F(DaneTest, WriteWhoseCommitFailsIsReportedAndNotKept)
{
    QVariant w;
    // The commit trigger raises once an 'ODMOWA' row exists. The insert itself succeeds and only
    // its commit fails, so the false result below must come from the commit step.
    ASSERT_TRUE(sql_wartosc(nullptr, "create exception E_ODMOWA 'commit refused'", "", {}, w));
    ASSERT_TRUE(sql_wartosc(nullptr,
                            "create trigger T_ODMOWA on transaction commit as begin "
                            "if (exists(select 1 from KOMPUTERY_OPIS where MAC = 'ODMOWA')) then exception E_ODMOWA; end",
                            "", {}, w));
    EXPECT_FALSE(sql_wartosc(nullptr, "insert into KOMPUTERY_OPIS (MAC, OPIS) values ('ODMOWA', 'x')", "", {}, w));
    // The failed commit took the row back out. The next insert, with another MAC, commits
    // normally, because the trigger only reacts to 'ODMOWA'.
    EXPECT_EQ(ileOpisow("ODMOWA"), 0);
    EXPECT_TRUE(sql_wartosc(nullptr, "insert into KOMPUTERY_OPIS (MAC, OPIS) values ('ZGODA', 'x')", "", {}, w));
    EXPECT_EQ(ileOpisow("ZGODA"), 1);
}

TEST_F(DaneTest, TransactionKinds)
{
    // Each entry gives a transaction kind and the read-only flag and isolation mode the monitoring
    // table should report for it. It also says whether ending without an explicit choice commits;
    // only ReadOnly does.
    struct Kind {
        fb::TransactionKind rodzaj;
        bool readOnly;
        int isolation; // MON$ISOLATION_MODE: 0 consistency, 1 concurrency, 2/3 read committed
        bool commitsByDefault;
    } kinds[] = {{fb::TransactionKind::ReadCommitted, false, 2, false},
                 {fb::TransactionKind::Snapshot, false, 1, false},
                 {fb::TransactionKind::ReadOnlyTableStability, true, 0, false},
                 {fb::TransactionKind::TableStability, false, 0, false},
                 {fb::TransactionKind::ReadOnly, true, 2, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(int(k.rodzaj));
        auto t = utworz_transakcje(k.rodzaj);
        ASSERT_TRUE(t);
        QVariant w;
        ASSERT_TRUE(sql_wartosc(t.get(),
                                "select MON$READ_ONLY, MON$ISOLATION_MODE from MON$TRANSACTIONS "
                                "where MON$TRANSACTION_ID = current_transaction",
                                "", {}, w));
        EXPECT_EQ(w.toList()[0].toInt() == 1, k.readOnly);
        EXPECT_EQ(w.toList()[1].toInt(), k.isolation);
        EXPECT_EQ(t->defaultAction() == fb::EndAction::Commit, k.commitsByDefault);
    }
    // A statement of its own transaction: freeing it ends the transaction by default (rollback).
    {
        NowySql s = nowy_sql(fb::TransactionKind::ReadCommitted);
        ASSERT_TRUE(s);
        s->setSql("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('NIC', 'x')");
        s->execute();
    }
    // The scope above ended by freeing the statement, which rolled back its own transaction, so
    // the row is absent.
    EXPECT_EQ(ileOpisow("NIC"), 0);
    // A query with its own read-only transaction still reads committed rows; the fixture holds
    // more than three patients.
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    ASSERT_TRUE(q);
    q->setSql("select ID from KURACJUSZE order by ID");
    q->open();
    EXPECT_GT(q->recordCount(), 3);

    // With the connection closed, every factory returns an empty handle and sql_wartosc reports
    // failure.
    dm->IBBaza->close();
    EXPECT_FALSE(utworz_transakcje(fb::TransactionKind::ReadCommitted));
    EXPECT_FALSE(nowy_sql(fb::TransactionKind::ReadOnly));
    EXPECT_FALSE(utworz_sql(nullptr));
    QVariant w;
    EXPECT_FALSE(sql_wartosc(nullptr, "select 1 from RDB$DATABASE", "", {}, w));
}

TEST_F(DaneTest, ServerTimeIsReadAtMostOncePerMinuteAndAfterTheTickWraps)
{
    // The tick starts 65536 ms before the 32-bit counter wraps, so the test can reach the wrap
    // without waiting.
    quint32 tick = 0xFFFF0000u;
    zegary::ustaw_tick([&] { return tick; });
    const QDateTime first = czas_serwera();
    ASSERT_TRUE(first.isValid());
    // The reading holds whole seconds, with milliseconds at zero, and lies within two seconds of
    // the local clock.
    EXPECT_EQ(first.time().msec(), 0);
    EXPECT_LE(qAbs(first.secsTo(QDateTime::currentDateTime())), 2);

    tick += 59000; // within the minute: advanced locally, no query
    EXPECT_EQ(czas_serwera(), first.addSecs(59));
    tick += 2000;  // past the minute: read again, so the local advance is dropped
    EXPECT_LE(qAbs(czas_serwera().secsTo(QDateTime::currentDateTime())), 2);

    const QDateTime again = czas_serwera();
    // At this point the tick is 0xFFFF0000 + 61000. The unsigned difference from there to 100 is
    // only 4636 ms, under a minute, so the minute rule alone cannot explain the fresh reading
    // checked below.
    tick = 100; // the counter wrapped: read again
    EXPECT_LE(qAbs(czas_serwera().secsTo(QDateTime::currentDateTime())), 2);
    (void)again;

    dm->IBBaza->close(); // closed: cached reading advanced by the tick
    const QDateTime base = czas_serwera();
    // 3600000 ms of tick move the cached value by exactly 3600 s.
    tick += 3600000;
    EXPECT_EQ(czas_serwera(), base.addSecs(3600));
}

TEST_F(DaneTest, ServerTimeBeforeFirstReadingIsTheLocalClock)
{
    dm->IBBaza->close();
    // Forgetting the cached reading while closed leaves nothing to advance, so the injected local
    // clock is returned unchanged.
    czas_serwera_zapomnij();
    const QDateTime lokalny(QDate(2030, 1, 2), QTime(3, 4, 5));
    zegary::ustaw_lokalny([&] { return lokalny; });
    EXPECT_EQ(czas_serwera(), lokalny);
}

TEST_F(DaneTest, StationDescriptions)
{
    // A 60-character description ending in ż is stored cut to its first 50 characters, so the ż
    // past the limit is lost.
    dm->nadaj_opis_komputera("AA-00", QString(60, QLatin1Char('x')) + "ż");
    EXPECT_EQ(dm->zwroc_opis_komputera("AA-00"), QString(50, QLatin1Char('x')));
    dm->nadaj_opis_komputera("AA-00", QStringLiteral("Gabinet 3 – masaż"));
    EXPECT_EQ(dm->zwroc_opis_komputera("AA-00"), QStringLiteral("Gabinet 3 – masaż"));
    // A MAC with no description returns the MAC itself. An unknown POMOCNICZA key returns an empty
    // string.
    EXPECT_EQ(dm->zwroc_opis_komputera("BB-11"), "BB-11");
    EXPECT_EQ(dm->pomocnicza_zwroc_pole_string("FTP_LOCAL"), "127.0.0.1");
    EXPECT_EQ(dm->pomocnicza_zwroc_pole_string("BRAK"), "");
    // After closing, writes are skipped and reads return empty strings, even for a MAC whose
    // description exists.
    dm->IBBaza->close();
    dm->nadaj_opis_komputera("CC-22", "x"); // nothing happens
    EXPECT_EQ(dm->zwroc_opis_komputera("AA-00"), "");
    EXPECT_EQ(dm->pomocnicza_zwroc_pole_string("FTP_LOCAL"), "");
}

TEST_F(DaneTest, CurrentPatientAndEmployeeQueriesEmptyTheirCodesOnClose)
{
    // Patient 1 is loaded by parameter, and KOSZYK comes back as a decimal with four fractional
    // digits.
    dm->IBKuracjusz->setParam("ID_KURACJUSZA", 1);
    dm->IBKuracjusz->open();
    dm->k_kod = "$Z1";
    ASSERT_EQ(dm->IBKuracjusz->recordCount(), 1);
    EXPECT_EQ(dm->IBKuracjusz->field("NAZWISKO_IMIE").asString(), QStringLiteral("Kowalska Zofia"));
    EXPECT_EQ(dm->IBKuracjusz->field("KOSZYK").asDecimal().toString(), "77.0000");
    dm->IBPracownik->open(); // the stored condition finds nobody
    EXPECT_TRUE(dm->IBPracownik->isEmpty());
    dm->p_kod = "$$1";
    // Closing the database also empties k_kod and p_kod, which were set by hand after the queries
    // opened.
    dm->IBBaza->close();
    EXPECT_EQ(dm->k_kod, "");
    EXPECT_EQ(dm->p_kod, "");
}

TEST_F(DaneTest, EveryCatalogueStatementPrepares)
{
    auto t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    ASSERT_TRUE(t);
    // Each catalogue text is prepared, not executed, in one read-committed transaction;
    // SCOPED_TRACE names any that fails.
    for (const auto& p : sql_teksty::katalog()) {
        SCOPED_TRACE(p.nazwa);
        fb::Statement s(t.get());
        s.setSql(*p.tekst);
        EXPECT_NO_THROW(s.prepare());
    }
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts without a log or backup, so line counts and rotation checks see only
        // that test's own writes.
        sciezka = sciezka_logu();
        QFile::remove(sciezka);
        QFile::remove(kopia());
    }
    // Restores the threshold to 104857600 bytes (100 MiB) after tests that lower it.
    void TearDown() override { ustaw_prog_logu(104857600); }
    QString kopia() const
    {
        const QFileInfo fi(sciezka);
        // The backup sits beside the log with the last suffix replaced, so name.log becomes
        // name.bak.
        return fi.path() + "/" + fi.completeBaseName() + ".bak";
    }
    static QStringList linie(const QString& plik)
    {
        QFile f(plik);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // A missing file gives an empty list. Empty pieces are skipped, so the final newline adds
        // no line.
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString sciezka;
};

TEST_F(LogTest, LinesCarryTimeAndTextInUtf8)
{
    // Each line is a 19-character local timestamp, one space and the text, written as UTF-8 so
    // Polish letters survive.
    EXPECT_TRUE(sciezka.endsWith("/ValmorentaKiosk.log"));
    zapisz_log(QStringLiteral("Błąd połączenia z bazą: żółw"));
    const QStringList l = linie(sciezka);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Błąd połączenia z bazą: żółw$").match(l[0]).hasMatch())
        << l[0].toStdString();
}

// A card code with CR, LF or NUL (a reader frame, a typed code) stays inside its own line.
TEST_F(LogTest, ControlCharactersInValuesCannotStartALine)
{
    zapisz_log(QStringLiteral("$Z1\r\n2000-01-01 00:00:00 Pracownik Nowak") + QChar(0) + QStringLiteral("\t\x7f") + QChar(0x2028)
               + QStringLiteral("ą"));
    const QStringList l = linie(sciezka);
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(QStringLiteral(" $Z1\\x0d\\x0a2000-01-01 00:00:00 Pracownik Nowak\\x00\\x09\\x7f\\u2028ą")))
        << l[0].toStdString();
}

// The log is the user's own: in their state folder, in a folder only they can enter, and a file found
// there readable by others is made private before anything is written to it.
TEST_F(LogTest, LogLivesInAFolderOfTheUsersOwn)
{
    // The folder holding the log must lie under the state folder and have mode 0700.
    const QFileInfo folder(QFileInfo(sciezka).path());
    EXPECT_TRUE(sciezka.startsWith(platform::stateFolder() + "/")) << sciezka.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    {
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A log left open to everyone (0666) is narrowed to 0600 by the next write, and the line still
    // lands in it.
    ASSERT_EQ(::chmod(QFile::encodeName(sciezka).constData(), 0666), 0);
    zapisz_log("$Z1");
    ASSERT_EQ(::stat(QFile::encodeName(sciezka).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(linie(sciezka).size(), 1);
}

// A log file that belongs to someone else receives nothing.
TEST_F(LogTest, FileOfAnotherUserReceivesNothing)
{
    {
        QFile f(sciezka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cudzy\n");
    }
    // Handing the file to another uid needs root; without it the test is skipped.
    if (::chown(QFile::encodeName(sciezka).constData(), ::geteuid() + 1, ::getegid()) != 0)
        GTEST_SKIP() << "giving a file away needs root";
    testing::internal::CaptureStderr();
    // Two writes to a file owned by another user leave its one line alone, and the error on stderr
    // names the log file.
    zapisz_log("$Z1");
    zapisz_log("$Z2");
    const std::string bledy = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linie(sciezka), QStringList{"cudzy"});
    EXPECT_NE(bledy.find("ValmorentaKiosk.log"), std::string::npos) << bledy;
    QFile::remove(sciezka);
}

// A full disk (here the file size limit) takes no half line: the failure is reported once,
// and the lines that could not be written go out with the next one that can.
TEST_F(LogTest, FullDiskWritesNoHalfLineAndRetriesOnTheNextLine)
{
    zapisz_log(QString(300, QLatin1Char('p')));
    const qint64 przed = QFileInfo(sciezka).size();
    struct rlimit stary {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &stary), 0);
    struct rlimit maly = stary;
    // The limit leaves only ten bytes beyond the current size, which is less than either of the
    // next two lines. SIGXFSZ is ignored so that going past the limit fails the write instead of
    // ending the process.
    maly.rlim_cur = rlim_t(przed + 10);
    auto stara_obsluga = std::signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &maly), 0);
    zapisz_log("druga linia, dłuższa niż dziesięć bajtów");
    zapisz_log("trzecia linia, też za długa");
    const qint64 w_trakcie = QFileInfo(sciezka).size();
    setrlimit(RLIMIT_FSIZE, &stary);
    const std::string bledy = testing::internal::GetCapturedStderr();
    std::signal(SIGXFSZ, stara_obsluga);

    EXPECT_EQ(w_trakcie, przed); // nothing of either line
    size_t zgloszen = 0;
    // Counts how often the failure message appears: two failed lines must give exactly one report.
    for (size_t i = bledy.find("cannot write the log"); i != std::string::npos; i = bledy.find("cannot write the log", i + 1))
        ++zgloszen;
    EXPECT_EQ(zgloszen, 1u) << bledy;

    // With the limit lifted, this write also brings out the two held-back lines in order, giving
    // four lines in all.
    zapisz_log("czwarta");
    const QStringList l = linie(sciezka);
    ASSERT_EQ(l.size(), 4);
    EXPECT_TRUE(l[1].endsWith(" druga linia, dłuższa niż dziesięć bajtów")) << l[1].toStdString();
    EXPECT_TRUE(l[2].endsWith(" trzecia linia, też za długa")) << l[2].toStdString();
    EXPECT_TRUE(l[3].endsWith(" czwarta"));
}

TEST_F(LogTest, RotatesAboveTheThresholdAndKeepsWriting)
{
    ustaw_prog_logu(100);
    zapisz_log(QString(60, 'a')); // 80 bytes: below
    zapisz_log(QString(60, 'b')); // appended: 160 bytes
    EXPECT_EQ(linie(sciezka).size(), 2);
    EXPECT_FALSE(QFile::exists(kopia()));
    // The first two lines total about 160 bytes, above 100. So the backup receives both of them
    // and the fresh log holds only "c".
    zapisz_log("c"); // above the threshold: moved aside first
    EXPECT_EQ(linie(kopia()).size(), 2);
    ASSERT_EQ(linie(sciezka).size(), 1);
    EXPECT_TRUE(linie(sciezka)[0].endsWith(" c"));
    // The 120-character line is appended because the log holding only "c" is below 100 bytes. The
    // next write finds the log above the threshold and rotates, so the new backup holds "c" and
    // the d line.
    zapisz_log(QString(120, 'd'));
    zapisz_log("e"); // the old backup is replaced
    EXPECT_EQ(linie(kopia()).size(), 2);
    EXPECT_EQ(linie(sciezka).size(), 1);
}

TEST_F(LogTest, ExactlyAtTheThresholdIsAppended)
{
    zapisz_log("x");
    // The threshold equals the current size and the next line is still appended, so rotation needs
    // a size strictly above it.
    ustaw_prog_logu(QFileInfo(sciezka).size());
    zapisz_log("y");
    EXPECT_EQ(linie(sciezka).size(), 2);
    EXPECT_FALSE(QFile::exists(kopia()));
}

TEST_F(LogTest, PlantedSymlinkIsNotFollowed)
{
    const QString cel = sciezka + ".cel";
    QFile::remove(cel);
    {
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret\n");
    }
    // The log path is made a symbolic link to another file. The write must not reach that file,
    // whose single line stays as it was.
    ASSERT_TRUE(QFile::link(cel, sciezka));
    zapisz_log("attack");
    EXPECT_EQ(linie(cel), QStringList{"secret"});
    QFile::remove(sciezka);
    QFile::remove(cel);
}

// Eight threads write across one rotation: every line is in the log or its backup, exactly
// once and whole.
TEST_F(LogTest, ThreadsLoseNoLineAcrossARotation)
{
    // 800 lines of 37 bytes: one rotation past 20000 bytes, the rest stays below it.
    ustaw_prog_logu(20000);
    // Each text has 16 characters; with the 20-character time prefix and the newline a line is 37
    // bytes. The 542nd write therefore moves 541 lines aside, and the last 259 lines, 9583 bytes,
    // stay below the threshold.
    auto tekst = [](int watek, int i) { return QStringLiteral("watek%1 linia%2").arg(watek).arg(i, 4, 10, QLatin1Char('0')); };
    std::vector<std::thread> watki;
    for (int w = 0; w < 8; ++w)
        watki.emplace_back([w, &tekst] {
            for (int i = 0; i < 100; ++i)
                zapisz_log(tekst(w, i));
        });
    for (auto& w : watki)
        w.join();
    QMap<QString, int> ile;
    // mid(20) drops the timestamp and its space. Backup and log are counted together, since a line
    // may sit in either.
    for (const QString& l : linie(kopia()) + linie(sciezka))
        ++ile[l.mid(20)];
    QStringList zle;
    for (int w = 0; w < 8; ++w)
        for (int i = 0; i < 100; ++i)
            if (ile.take(tekst(w, i)) != 1)
                zle << tekst(w, i);
    EXPECT_TRUE(zle.isEmpty()) << zle.size() << " lines lost or repeated, e.g. " << zle.value(0).toStdString();
    EXPECT_TRUE(ile.isEmpty()) << QStringList(ile.keys()).join('|').toStdString(); // no torn or foreign line
}

} // namespace
