/*
 * Tests the export helpers and the preview's export actions. The helpers cover safe file names,
 * CSV quoting and blocks, CSV file encoding, dataset values in locale formats, the stored filter
 * index and lock detection. PreviewExports gets an ExportUi whose callbacks, set in the fixture,
 * write each question and message to asked or shown and return the answer and password fields the
 * test set beforehand. A test therefore sets those fields, calls an action and checks the lists
 * and the files made. Mail goes to a shell script that logs its arguments, and signing uses a test
 * certificate chain built once per suite.
 */
#include "report/exports.h"
#include "report/filterlibrary.h"
#include "report/report.h"

#include "fb/database.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "platform/testcerts.h"
#include "report/pdf_testutil.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace report;

namespace {

TEST(ExportNames, MakeSafeFileName)
{
    // "\r\n" becomes one space and a lone "\r" or "\n" also becomes one space, so "\r\r\n" gives
    // two spaces. Each of the nine reserved characters becomes "_", Polish letters stay, and a
    // null string stays null.
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Rachunek 1/2\r\nKowalski.pdf"), QStringLiteral("Rachunek 1_2 Kowalski.pdf")},
        {QStringLiteral("a\n\rb\rc\nd"), QStringLiteral("a b c d")},
        {QStringLiteral("a\r\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("\\/:*?\"<>|"), QStringLiteral("_________")},
        {QStringLiteral("Zażółć gęślą jaźń.csv"), QStringLiteral("Zażółć gęślą jaźń.csv")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSafeFileName(c.in), c.out) << c.in.toStdString();
}

TEST(ExportCsv, QuoteCSVValue)
{
    // Quoting applies to values that start with '-' or '=', or that contain ';', '"', CR or LF,
    // and inner quotes are doubled. "5-" stays bare because only a leading '-' counts. force
    // quotes any value, even an empty one.
    const struct {
        QString in;
        bool force;
        QString out;
    } cases[] = {
        {"-5", false, "\"-5\""},
        {"=SUMA(A1)", false, "\"=SUMA(A1)\""},
        {"a;b", false, "\"a;b\""},
        {"powiedział \"tak\"", false, "\"powiedział \"\"tak\"\"\""},
        {"dwie\r\nlinie", false, "\"dwie\r\nlinie\""},
        {"x\ny", false, "\"x\ny\""},
        {"abc", false, "abc"},
        {"5-", false, "5-"},
        {"", false, ""},
        {"abc", true, "\"abc\""},
        {"", true, "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCSVValue(c.in, c.force), c.out) << c.in.toStdString();
}

// A plain table for the CSV blocks.
struct Table : CsvSource {
    // Column headers, one per field.
    QStringList names;
    QList<bool> blob;
    QList<QStringList> rows;
    int fieldCount() const override { return int(names.size()); }
    QString fieldName(int f) const override { return names[f]; }
    // value() returns false past the end, so blob may be shorter than names, as it is for tables
    // with no binary column.
    bool isUntypedBlob(int f) const override { return blob.value(f); }
    int recordCount() const override { return int(rows.size()); }
    QString text(int r, int f) const override { return rows[r][f]; }
};

TEST(ExportCsv, BlocksHeadersAndSkippedBinaryColumns)
{
    Table a;
    // ZDJECIE is marked as untyped binary and must vanish from both the header and the rows.
    a.names = {"NAZWISKO", "ZDJECIE", "KWOTA"};
    a.blob = {false, true, false};
    a.rows = {{"Kowalska", "\xFF\xD8", "-5"}, {"Nowak; Jan", "", "12,50"}};
    Table empty;
    empty.names = {"X"};
    Table b;
    b.names = {"UWAGI;1"};
    b.rows = {{"abc"}};

    QStringList lines;
    // A table with no records adds nothing, not even its header.
    AppendDataSetCSV(lines, empty);
    EXPECT_TRUE(lines.isEmpty());
    AppendDataSetCSV(lines, a);
    AppendDataSetCSV(lines, empty);
    AppendDataSetCSV(lines, b);
    // Every field ends in ';' and headers are always quoted. The single empty line separates the
    // two blocks that have rows; the empty table between them adds no separator.
    EXPECT_EQ(lines, (QStringList{"\"NAZWISKO\";\"KWOTA\";", "Kowalska;\"-5\";", "\"Nowak; Jan\";12,50;", "",
                                  "\"UWAGI;1\";", "abc;"}));
}

TEST(ExportCsv, WindowsCodePageWithCrLfAndNoByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/dane.csv";
    QString err;
    // The last line holds a character the code page cannot hold.
    ASSERT_TRUE(WriteCsvFile(path, {"\"NAZWA\";", "Zażółć gęślą jaźń €;", "漢;"}, &err)) << err.toStdString();
    // Lines end in CRLF, there is no byte order mark, and the unmappable character is written as
    // '?'.
    const QByteArray expected = QByteArray("\"NAZWA\";\r\n") + "Za\xBF\xF3\xB3\xE6 g\xEA\x9C" "l\xB9 ja\x9F\xF1 \x80;\r\n" + "?;\r\n";
    EXPECT_EQ(pdftest::readAll(path), expected);
    // Only the target file is left in the folder, with no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ExportCsv, DatasetValuesInTheLocaleFormats)
{
    testy::KopiaBazy kopia;
    auto conn = testy::polacz(kopia.sciezka());
    fb::Transaction tr(conn.get(), fb::TransactionKind::ReadOnly);
    fb::Dataset ds(&tr);
    // The second row has NULLs, a negative numeric and a timestamp at midnight. BIN is a binary
    // blob, which is left out of the output, while NOTA is a text blob, which is kept.
    ds.setSql("select * from (select 1 as ID, 'Zażółć' as NAZWA, cast(1234.5 as numeric(15,2)) as KWOTA, "
              "cast('2026-03-01' as date) as DZIEN, cast('2026-03-01 08:05:09' as timestamp) as CHWILA, "
              "cast('ab' as blob sub_type binary) as BIN, cast('notatka;x' as blob sub_type text) as NOTA, -5 as ZMIANA "
              "from RDB$DATABASE union all select 2, null, cast(-0.25 as numeric(15,2)), null, "
              "cast('2026-03-02 00:00:00' as timestamp), null, null, 7 from RDB$DATABASE) order by ID");
    ds.open();
    ds.setRecNo(1);
    QStringList lines;
    AppendDataSetCSV(lines, ds, QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(ds.recNo(), 1); // the cursor stays
    const QString day = QLocale(QLocale::Polish, QLocale::Poland).toString(QDate(2026, 3, 1), QLocale::ShortFormat);
    const QString day2 = QLocale(QLocale::Polish, QLocale::Poland).toString(QDate(2026, 3, 2), QLocale::ShortFormat);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "\"ID\";\"NAZWA\";\"KWOTA\";\"DZIEN\";\"CHWILA\";\"NOTA\";\"ZMIANA\";");
    // 1234.50 is written as "1234,5", with the locale's decimal comma and no trailing zero. The
    // timestamp is the short date and the time, and "notatka;x" is quoted because of its ';'.
    EXPECT_EQ(lines[1], "1;Zażółć;1234,5;" + day + ";" + day + " 08:05:09;\"notatka;x\";\"-5\";");
    // NULLs give empty fields, the negative value is quoted, and a midnight timestamp shows the
    // date alone.
    EXPECT_EQ(lines[2], "2;;\"-0,25\";;" + day2 + ";;7;");

    fb::Dataset none(&tr);
    none.setSql("select 1 as ID from RDB$DATABASE where 1 = 0");
    none.open();
    AppendDataSetCSV(lines, none);
    // A dataset with no rows adds nothing to lines that already hold data.
    EXPECT_EQ(lines.size(), 3);
}

TEST(ExportSettings, FilterIndexIsKeptAsText)
{
    // 1 is the value read when nothing has been stored.
    EXPECT_EQ(ReadExportFilterIndex(), 1);
    WriteExportFilterIndex(4);
    EXPECT_EQ(ReadExportFilterIndex(), 4);
    // The index is stored as text under this key.
    EXPECT_EQ(platform::SettingsStore::user().readString("Software\\LUMERA\\Ustawienia", "FiltrExportu"), "4");
    platform::SettingsStore::user().writeString("Software\\LUMERA\\Ustawienia", "FiltrExportu", "x");
    // A stored value that is not a number reads back as 1.
    EXPECT_EQ(ReadExportFilterIndex(), 1);
}

// Another program holding a lock on a file for as long as it runs.
struct Holder {
    QProcess p;
    // flock --no-fork holds the lock for as long as "sleep 30" runs, and killing it releases the
    // lock. waitForStarted does not wait for the lock itself, hence waitLocked.
    explicit Holder(const QString& path, const char* kind = "--exclusive")
    {
        p.start("flock", {"--no-fork", kind, path, "sleep", "30"});
        p.waitForStarted();
    }
    ~Holder()
    {
        p.kill();
        p.waitForFinished();
    }
};

bool waitLocked(const QString& path)
{
    // Polls up to 200 times 10 ms, about 2 s, until the holder has the lock.
    for (int i = 0; i < 200; ++i) {
        if (IsFileLocked(path))
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(ExportFiles, IsFileLocked)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/raport.qrp";
    EXPECT_FALSE(IsFileLocked(path)); // does not exist
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_FALSE(IsFileLocked(path));
    {
        Holder h(path);
        EXPECT_TRUE(waitLocked(path));
    }
    // The holder was killed at the end of the block above, so the lock is gone.
    EXPECT_FALSE(IsFileLocked(path));
    {
        // A shared lock also counts as in use.
        Holder h(path, "--shared");
        EXPECT_TRUE(waitLocked(path));
    }
    // A file that cannot be opened for writing is in use for our purposes (not for root).
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        EXPECT_TRUE(IsFileLocked(path));
    }

    // The CSV writer leaves a locked file as it was.
    Holder h(path);
    ASSERT_TRUE(waitLocked(path));
    QString err;
    EXPECT_FALSE(WriteCsvFile(path, {"a;"}, &err));
    EXPECT_TRUE(err.contains("w użyciu"));
    // The failed write left the original content in place.
    EXPECT_EQ(pdftest::readAll(path), QByteArray("x"));
}

// The preview's actions with dialogs answered by the test and a stand-in mail client.
class PreviewExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for the whole suite because building the chain and the signer is costly; every
        // test reads the same "jan" files.
        certs = new QTemporaryDir;
        ASSERT_TRUE(testcerts::chain().ok);
        // The signer's common name is the text CertificateChoices expects.
        ASSERT_TRUE(testcerts::chain().makeSigner(certs->path(), "jan", "/CN=Jan Kowalski"));
    }
    static void TearDownTestSuite()
    {
        delete certs;
        certs = nullptr;
    }

    void SetUp() override
    {
        // Records its arguments, one a line, and answers with the code in its folder's "kod".
        mailer = dir.path() + "/xdg-email";
        // Each test gets its own dir, so the log and "kod" files start fresh.
        QFile s(mailer);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\nd=$(dirname \"$0\")\nfor a in \"$@\"; do echo \"$a\"; done >> \"$d/wywolania\"\n"
                "echo --- >> \"$d/wywolania\"\nexit $(cat \"$d/kod\" 2>/dev/null || echo 0)\n");
        s.close();
        QFile::setPermissions(mailer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = std::make_unique<EnvGuard>("KIOSK_XDG_EMAIL", QFile::encodeName(mailer));
        // Mail attachments are written under TMPDIR, so pointing it into dir lets a test predict
        // their path and check that they are removed.
        tmp = std::make_unique<EnvGuard>("TMPDIR", QFile::encodeName(dir.path() + "/tmp"));
        QDir().mkpath(dir.path() + "/tmp");

        // An empty answer stands for a cancelled dialog.
        ui.askSavePath = [this](const QString& title, const QString& suffix, const QString& filter, const QString& name) {
            asked << (QStringList{title, suffix, filter, name}).join('|');
            return answer;
        };
        ui.message = [this](const QString& m) { shown << m; };
        ui.askPassword = [this](const platform::CertificateInfo&) { return password; };
        ui.openFile = [this](const QString& p) { opened << p; };
        ui.askReportPath = [this](const QString& title, const QString& filter, const QString& name, int* index) {
            // Records the index the dialog was offered, then puts reportIndex in its place when
            // that is above 0, as a user's choice of filter would.
            asked << (QStringList{title, filter, name, QString::number(*index)}).join('|');
            if (reportIndex > 0)
                *index = reportIndex;
            return answer;
        };
        ui.askOpenPath = [this](const QString& title, const QString& filter) {
            asked << (QStringList{title, filter}).join('|');
            return answer;
        };
    }

    platform::CertificateInfo cert() const
    {
        platform::CertificateInfo info;
        EXPECT_TRUE(platform::CertStore::readPemCertificate(certs->path() + "/jan.pem", &info));
        // Signing uses the PKCS#12 file next to the PEM that supplied the certificate details.
        info.pkcs12Path = certs->path() + "/jan.p12";
        return info;
    }

    ExportReport reportWith(bool signer)
    {
        ExportReport r;
        // The title holds a '/' and CRLF, so the suggested names show what MakeSafeFileName does
        // to them.
        r.pdf = pdftest::source(2, QStringLiteral("Rachunek 1/2\r\nKowalski"));
        // printerTitle becomes the title of the save dialog.
        r.pdf.printerTitle = QStringLiteral("Wydruk rachunku");
        if (signer)
            r.signer = cert();
        return r;
    }

    QStringList mailCalls() const
    {
        QString text = QString::fromUtf8(pdftest::readAll(dir.path() + "/wywolania"));
        // The script ends each call with a "---" line, so splitting there gives one entry per
        // call.
        QStringList calls = text.split("---\n", Qt::SkipEmptyParts);
        for (QString& c : calls)
            c = c.trimmed();
        return calls;
    }

    static QTemporaryDir* certs;
    QTemporaryDir dir;
    QString mailer;
    std::unique_ptr<EnvGuard> env, tmp;
    ExportUi ui;
    QString answer;
    // The password dialog returns this; std::nullopt stands for cancelling it.
    std::optional<QString> password = testcerts::kPassword;
    QStringList asked, shown, opened;
    int reportIndex = 0;
};
QTemporaryDir* PreviewExportsTest::certs = nullptr;

TEST_F(PreviewExportsTest, SavePdfAsksForTheNameAndSignsWithTheChosenCertificate)
{
    PreviewExports ex(ui);
    ex.save2Pdf(reportWith(true)); // cancelled dialog
    // Fields are joined by '|', and the filter text "Plik PDF|*.pdf" has a '|' of its own.
    EXPECT_EQ(asked, QStringList{"Wydruk rachunku|pdf|Plik PDF|*.pdf|Rachunek 1_2 Kowalski.pdf"});
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf"}).isEmpty());

    answer = dir.path() + "/podpisany.pdf";
    ex.save2Pdf(reportWith(true));
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    // valid() means a signature is there and checks out against the test chain's root.
    EXPECT_TRUE(pdftest::verify(answer, testcerts::chain().root).valid());

    // "Nie podpisany": no signature at all.
    answer = dir.path() + "/zwykly.pdf";
    ex.save2Pdf(reportWith(false));
    EXPECT_EQ(pdftest::qpdfCheck(answer).code, 0);
    // No /ByteRange means no signature dictionary was written.
    EXPECT_FALSE(pdftest::readAll(answer).contains("/ByteRange"));
    EXPECT_FALSE(pdftest::verify(answer, testcerts::chain().root).found);
}

TEST_F(PreviewExportsTest, SavePdfFailuresAreShown)
{
    PreviewExports ex(ui);
    answer = dir.path() + "/brak/folderu/plik.pdf";
    ex.save2Pdf(reportWith(false));
    ASSERT_EQ(shown.size(), 1);
    // The message starts with the path that failed.
    EXPECT_TRUE(shown[0].startsWith("Błąd zapisu pliku: " + answer)) << shown[0].toStdString();

    shown.clear();
    password = QStringLiteral("złe");
    answer = dir.path() + "/plik.pdf";
    ex.save2Pdf(reportWith(true));
    EXPECT_EQ(shown, QStringList{"Błąd podpisywania pliku.\r\nNieprawidłowe hasło certyfikatu."});
    // A failed signature leaves no file behind.
    EXPECT_FALSE(QFile::exists(answer));
}

TEST_F(PreviewExportsTest, MailSendsTheSignedFileAndRemovesItWithTheWindow)
{
    QString path;
    {
        PreviewExports ex(ui);
        ex.mailPdf(reportWith(true));
        EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
        // The file takes the safe name of the title, while the subject below keeps the raw title.
        path = dir.path() + "/tmp/Rachunek 1_2 Kowalski.pdf";
        EXPECT_EQ(ex.tmpFiles(), QStringList{path});
        ASSERT_EQ(mailCalls().size(), 1);
        EXPECT_EQ(mailCalls()[0], "--subject\nRachunek 1/2\r\nKowalski\n--attach\n" + path);
        EXPECT_TRUE(pdftest::verify(path, testcerts::chain().root).valid());

        // The same report again: the same file, listed once.
        ex.mailPdf(reportWith(true));
        // Mailing the same report again rewrites the same path, and tmpFiles does not list it
        // twice.
        EXPECT_EQ(ex.tmpFiles(), QStringList{path});
        EXPECT_EQ(mailCalls().size(), 2);
        EXPECT_TRUE(QFile::exists(path));
    }
    // The temporary file goes when PreviewExports is destroyed.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PreviewExportsTest, MailClientFailureShowsTheMessage)
{
    QFile kod(dir.path() + "/kod");
    ASSERT_TRUE(kod.open(QIODevice::WriteOnly));
    // The script exits with this code, so the mail client reports failure.
    kod.write("4\n");
    kod.close();
    PreviewExports ex(ui);
    ex.mailPdf(reportWith(false));
    EXPECT_EQ(mailCalls().size(), 1);
    EXPECT_EQ(shown, QStringList{"Błąd wysyłania."});

    // No mail client at all.
    shown.clear();
    // The guard resets the variable when the test ends; a mail client that cannot start gives the
    // same message.
    EnvGuard none("KIOSK_XDG_EMAIL", QFile::encodeName(dir.path() + "/nie-ma-takiego"));
    ex.mailPdf(reportWith(false));
    EXPECT_EQ(shown, QStringList{"Błąd wysyłania."});
}

// A signature that failed deletes its file and says so: the mail client gets nothing,
// and no further message follows; neither does an earlier mail's file go out instead.
TEST_F(PreviewExportsTest, MailAfterFailedSignatureSendsNothing)
{
    PreviewExports ex(ui);
    ex.mailPdf(reportWith(true));
    ASSERT_EQ(mailCalls().size(), 1);

    shown.clear();
    password = QStringLiteral("złe");
    ex.mailPdf(reportWith(true));
    EXPECT_EQ(shown, QStringList{"Błąd podpisywania pliku.\r\nNieprawidłowe hasło certyfikatu."});
    // The earlier mail's file was not sent in place of the unsigned one.
    EXPECT_EQ(mailCalls().size(), 1);

    // The password dialog cancelled: nothing sent, nothing shown.
    shown.clear();
    password = std::nullopt;
    ex.mailPdf(reportWith(true));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(mailCalls().size(), 1);
}

TEST_F(PreviewExportsTest, CsvExport)
{
    PreviewExports ex(ui);
    ExportReport r = reportWith(false);
    Table empty;
    empty.names = {"X"};
    // The null entry is skipped, and a set with no rows at all stops before the save dialog.
    r.csv = {&empty, nullptr};
    ex.save2Csv(r);
    EXPECT_EQ(shown, QStringList{"Brak danych do wyeksportowania."});
    EXPECT_TRUE(asked.isEmpty());

    Table a;
    a.names = {"NAZWISKO"};
    a.rows = {{"Wiśniewski"}};
    Table b;
    b.names = {"ILOSC"};
    b.rows = {{"2"}, {"-1"}};
    r.csv = {&a, &b};
    shown.clear();
    answer = dir.path() + "/dane.csv";
    ex.save2Csv(r);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(asked.last(), "Wydruk rachunku|csv|Plik CSV|*.csv|Rachunek 1_2 Kowalski.csv");
    // Two blocks with an empty line between them, CRLF line ends and code-page bytes, the same as
    // WriteCsvFile writes.
    EXPECT_EQ(pdftest::readAll(answer), QByteArray("\"NAZWISKO\";\r\nWi\x9Cniewski;\r\n\r\n\"ILOSC\";\r\n2;\r\n\"-1\";\r\n"));
    // The saved file is opened only after a successful save.
    EXPECT_EQ(opened, QStringList{answer});

    answer = dir.path() + "/nie/ma/dane.csv";
    ex.save2Csv(r);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Błąd zapisu pliku: ")) << shown[0].toStdString();
    // After the failure no second file is opened.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PreviewExportsTest, SaveAndLoadReportFiles)
{
    // The stored index 2 is what the dialog is offered, as the last field of the asked entry
    // shows.
    platform::SettingsStore::user().writeString("Software\\LUMERA\\Ustawienia", "FiltrExportu", "2");
    PreviewExports ex(ui);
    Report report;
    report.onPage = [](PageCanvas& c, int n) {
        c.text(QRectF(20, 20, 170, 10), 0, QStringLiteral("Strona numer %1").arg(n), PageCanvas::font("DejaVu Sans", 12));
        return n < 2;
    };
    ReportPrinter pages;
    pages.generate(report, false);
    const QString title = QStringLiteral("Rachunek 1/2\r\nKowalski");
    const FilterLibrary& library = FilterLibrary::instance();

    // Cancelled: nothing written, the index stays.
    reportIndex = 3;
    ex.saveReport(pages, title, library);
    EXPECT_EQ(asked, QStringList{"Zapisz raport|plik QuickReport(*.QRP)|*.QRP|Plik tekstowy (*.TXT)|*.TXT|"
                                 "Plik PDF (*.PDF)|*.PDF|Rachunek 1_2 Kowalski|2"});
    // A cancelled dialog does not store the index it returned.
    EXPECT_EQ(ReadExportFilterIndex(), 2);

    enum Kind { Qrp, Pdf, Txt, Nothing };
    const struct {
        const char* name;
        int index;
        const char* written; // the file that appears
        Kind kind;
    } cases[] = {
        {"raport.qrp", 3, "raport.qrp", Qrp},  {"raport", 1, "raport.QRP", Qrp},
        {"wydruk", 3, "wydruk.PDF", Pdf},      {"wydruk2.pdf", 1, "wydruk2.pdf", Pdf},
        {"tekst", 2, "tekst.TXT", Txt},        {"inny.xyz", 1, "", Nothing},
        {"domyslny", 7, "domyslny.PDF", Pdf},
    };
    for (const auto& c : cases) {
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        answer = dir.path() + "/" + c.name;
        reportIndex = c.index;
        ex.saveReport(pages, title, library);
        // The chosen index is stored even when nothing was written.
        EXPECT_EQ(ReadExportFilterIndex(), c.index) << c.name;
        QStringList added = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& f : before)
            added.removeAll(f);
        EXPECT_EQ(added, *c.written ? QStringList{c.written} : QStringList()) << c.name;
        const QString path = dir.path() + "/" + c.written;
        if (c.kind == Qrp) {
            ReportPrinter loaded;
            EXPECT_TRUE(loaded.load(path, nullptr)) << c.name;
            EXPECT_EQ(loaded.pageCount(), 2) << c.name;
        } else if (c.kind == Pdf) {
            EXPECT_EQ(pdftest::qpdfCheck(path).code, 0) << c.name;
            EXPECT_FALSE(pdftest::readAll(path).contains("/ByteRange")) << c.name; // never signed here
        } else if (c.kind == Txt) {
            EXPECT_TRUE(pdftest::readAll(path).startsWith("Strona numer 1\r\n")) << c.name;
        }
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();

    // A file in use by another program: nothing saved, the index not written.
    answer = dir.path() + "/raport.qrp";
    const QByteArray kept = pdftest::readAll(answer);
    Holder h(answer);
    ASSERT_TRUE(waitLocked(answer));
    reportIndex = 3;
    ex.saveReport(pages, title, library);
    EXPECT_EQ(shown, QStringList{"Plik jest obecnie w użyciu lub tylko do odczytu - zapis anulowany"});
    EXPECT_EQ(pdftest::readAll(answer), kept);
    // The index stays at 7 from the last case, because the save stopped before storing it.
    EXPECT_EQ(ReadExportFilterIndex(), 7);

    // A report file that cannot be written.
    shown.clear();
    answer = dir.path() + "/nie/ma/raport.qrp";
    ex.saveReport(pages, title, library);
    ASSERT_EQ(shown.size(), 1);
    // A write into a missing folder gives the general error message, not the in-use one.
    EXPECT_TRUE(shown[0].startsWith("Wystąpił nieoczekiwany błąd\r\n")) << shown[0].toStdString();

    // Loading.
    QStringList loaded;
    shown.clear();
    asked.clear();
    answer = dir.path() + "/nie-ma.qrp";
    ex.loadReport([&](const QString& p) { loaded << p; });
    // The open dialog is asked only for the title and the filter.
    EXPECT_EQ(asked, QStringList{"Załąduj raport|plik QuickReport (*.QRP)|*.QRP"});
    EXPECT_EQ(shown, QStringList{"Plik nie istnieje"});
    answer = dir.path() + "/raport.qrp";
    ex.loadReport([&](const QString& p) { loaded << p; });
    EXPECT_EQ(loaded, QStringList{answer});
    ex.loadReport([&](const QString&) { throw std::runtime_error("zły format"); });
    // An exception thrown by the load callback is shown after the general error text.
    EXPECT_EQ(shown.last(), "Wystąpił nieoczekiwany błąd\r\nzły format");
}

TEST_F(PreviewExportsTest, CertificateChoices)
{
    auto none = signingCertificateChoices(platform::CertStore(dir.path() + "/brak"));
    ASSERT_EQ(none.size(), 1);
    // The first choice is always the unsigned option, with no certificate.
    EXPECT_EQ(none[0].text, "Nie podpisany");
    EXPECT_FALSE(none[0].cert);
    EXPECT_EQ(defaultCertificateChoice(none), 0);

    auto some = signingCertificateChoices(platform::CertStore(certs->path()));
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some[1].text, "Jan Kowalski");
    ASSERT_TRUE(some[1].cert);
    EXPECT_TRUE(some[1].cert->pkcs12Path.endsWith("/jan.p12"));
    // With a certificate present the default choice is that certificate, not the unsigned option.
    EXPECT_EQ(defaultCertificateChoice(some), 1);
}

} // namespace
