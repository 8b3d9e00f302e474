/*
 * Tests PDF export, with and without a signature, by running `PdfDocumentFilter` on a whole export
 * and then checking the output with qpdf, pdfinfo, pdfsig, pdftotext and the `pdftest::verify`
 * helper, and by calling `PdfPodpis`'s signing steps directly on buffers. The suite creates one
 * certificate folder for all tests, with signers of normal, expired and deliberately small keys.
 * Each test gets its own empty temporary folder, a message collector and a password-prompt
 * counter. Failure cases also check what is left in the folder: no temporary file, and whether an
 * older file survives.
 */
#include "report/pdfeksport.h"
#include "report/pdfpodpis.h"
#include "report/exports.h"

#include "platform/testcerts.h"
#include "report/pdf_testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/obj_mac.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using report::PdfDocumentFilter;

namespace {

// Collects every message the filter reports, so a test can require none or compare the exact text.
struct Messages {
    QStringList shown;
    PdfDocumentFilter::MessageFn fn()
    {
        // Captures `this`, so the collector must outlive the filter; here it is a fixture member
        // and the filter is local to each call.
        return [this](const QString& m) { shown << m; };
    }
};

class PdfSignTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the slow key and certificate generation happens once; a
    // failed ASSERT only returns from this function.
    static void SetUpTestSuite()
    {
        certs = new QTemporaryDir;
        const auto& c = testcerts::chain();
        ASSERT_TRUE(c.ok);
        ASSERT_TRUE(c.makeSigner(certs->path(), "jan", "/CN=Jan Kowalski/O=Uzdrowisko Testowe"));
        // Same call as for `jan` but with -1 where the others pass 365; a later test expects this
        // certificate to be reported as not valid.
        ASSERT_TRUE(c.makeSigner(certs->path(), "stary", "/CN=Stary Certyfikat", -1));
        // A key too small for SHA-256 with RSA: the signer must fall back to SHA-1.
        const QString small = c.path("maly.key");
        ASSERT_TRUE(testcerts::writeSmallRsaKey(small, 480));
        ASSERT_TRUE(c.makeSigner(certs->path(), "maly", "/CN=Maly Klucz", 365, small));
        // Too small for either: only an MD5 request fits it.
        const QString tiny = c.path("najmniejszy.key");
        ASSERT_TRUE(testcerts::writeSmallRsaKey(tiny, 360));
        // The extra `-md5` argument is the only difference from the call for `maly`.
        ASSERT_TRUE(c.makeSigner(certs->path(), "najmniejszy", "/CN=Najmniejszy Klucz", 365, tiny, QString(), "-md5"));
    }
    // Deleting the `QTemporaryDir` removes the folder and every certificate in it.
    static void TearDownTestSuite()
    {
        delete certs;
        certs = nullptr;
    }

    // Reads the PEM certificate and points `pkcs12Path` at the matching .p12 beside it. On a read
    // failure it records a non-fatal failure and still returns the partly filled info.
    static platform::CertificateInfo cert(const QString& name)
    {
        platform::CertificateInfo info;
        EXPECT_TRUE(platform::CertStore::readPemCertificate(certs->path() + "/" + name + ".pem", &info));
        info.pkcs12Path = certs->path() + "/" + name + ".p12";
        return info;
    }

    // Runs one export. Each password prompt increments `prompts` and returns `password`;
    // `std::nullopt` plays a user who cancels.
    PdfDocumentFilter::Result exportTo(const QString& path, const report::PdfSource& src,
                                       const std::optional<platform::CertificateInfo>& signer,
                                       std::optional<QString> password = testcerts::kPassword)
    {
        PdfDocumentFilter f(path);
        f.setSignerCert(signer);
        // Captures `password` by reference, which is valid because the prompt can only run inside
        // `writePdfDocument` below.
        f.setPasswordPrompt([&](const platform::CertificateInfo&) {
            ++prompts;
            return password;
        });
        f.setMessageHandler(messages.fn());
        return f.writePdfDocument(src);
    }

    // Only the expected files in the folder: no temporary file left behind.
    static QStringList filesIn(const QString& dir)
    {
        // Includes hidden entries so a dot-named temporary file would also show up.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Shared by all tests and created in `SetUpTestSuite`; `dir` is fresh for each test.
    static QTemporaryDir* certs;
    QTemporaryDir dir;
    Messages messages;
    int prompts = 0;
};
QTemporaryDir* PdfSignTest::certs = nullptr;

TEST_F(PdfSignTest, SignedFileIsAcceptedByQpdfAndVerifiedByOpenssl)
{
    const QString path = dir.path() + "/Rachunek 1_2.pdf";
    // Three pages signed as `jan`, and the file name has a space in it.
    ASSERT_EQ(exportTo(path, pdftest::source(3), cert("jan")), PdfDocumentFilter::Result::Written);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join("|").toStdString();
    // The password is asked for exactly once per signed export.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"Rachunek 1_2.pdf"});

    const auto q = pdftest::qpdfCheck(path);
    EXPECT_EQ(q.code, 0) << q.out.toStdString();
    EXPECT_TRUE(q.out.contains("No syntax or stream encoding errors found")) << q.out.toStdString();
    EXPECT_TRUE(pdftest::pdfinfo(path).contains(QRegularExpression("Pages:\\s+3")));

    const auto s = pdftest::verify(path, testcerts::chain().root);
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(s.cmsVerified) << s.cmsOutput.toStdString();
    // The digest carried in the CMS equals the digest computed over the two byte ranges.
    EXPECT_EQ(s.cmsContent, s.rangeDigest);
    EXPECT_EQ(s.digestNid, NID_sha256);
    // Zero or less means no signed attributes.
    EXPECT_LE(s.signedAttributes, 0);
    EXPECT_EQ(s.certificates, (QStringList{"Jan Kowalski", "Testowe Uzdrowisko CA", "Testowe Uzdrowisko Root CA"}));
    // The room left over after the signature holds zeros up to ">", and is even.
    EXPECT_FALSE(s.hexTail.isEmpty());
    EXPECT_EQ(s.hexTail, QByteArray(s.hexTail.size(), '0'));
    // `a` and `b` bound the hex signature, so an even gap holds whole hex byte pairs.
    EXPECT_EQ((s.b - s.a) % 2, 0);

    // The field as laid out: in the catalog's form, invisible, not on any page.
    const QByteArray file = pdftest::readAll(path);
    // Exact byte layout of the form, widget and signature dictionary, with no spaces between
    // tokens.
    EXPECT_TRUE(file.contains("/AcroForm<</Fields["));
    EXPECT_TRUE(file.contains("/SigFlags 3>>"));
    EXPECT_TRUE(file.contains("/Type/Annot/Subtype/Widget/T(Signature1)/F 132/FT/Sig/Rect[0 0 0 0]/DR<<>>/P "));
    EXPECT_TRUE(file.contains("/Type/Sig/Filter/Adobe.PPKLite/SubFilter/adbe.pkcs7.sha1/M(D:"));
    // Length given explicitly because the literal contains zero bytes, which would end a C string
    // early.
    EXPECT_TRUE(file.contains(QByteArray("stream\n\x78\x9C\x03\x00\x00\x00\x00\x01\nendstream", 25)));
    // No marker from the placeholder may survive signing.
    EXPECT_FALSE(file.contains("$$$Podpis"));
    // Takes the widget's object number so the next check can prove that no page's `/Annots` array
    // refers to it.
    const auto widget = QRegularExpression("(\\d+) 0 obj\n<</Type/Annot/Subtype/Widget").match(QString::fromLatin1(file));
    ASSERT_TRUE(widget.hasMatch());
    EXPECT_FALSE(QString::fromLatin1(file).contains(
        QRegularExpression("/Annots\\s*\\[[^\\]]*\\b" + widget.captured(1) + " 0 R")));
}

// Flips one byte in each region the signature covers or holds, and expects every altered copy to
// fail verification.
TEST_F(PdfSignTest, ChangedByteFailsVerification)
{
    const QString path = dir.path() + "/podpisany.pdf";
    ASSERT_EQ(exportTo(path, pdftest::source(1), cert("jan")), PdfDocumentFilter::Result::Written);
    const QByteArray good = pdftest::readAll(path);
    ASSERT_TRUE(pdftest::verify(path, testcerts::chain().root).valid());
    // `sig.a` and `sig.b` are the byte offsets where the signature's hex string starts and ends.
    const auto sig = pdftest::verify(path, testcerts::chain().root);

    struct Case {
        const char* what;
        qint64 offset;
    } cases[] = {
        {"the header", 3},
        {"the first range's middle", sig.a / 2},
        {"the second range", sig.b + 2},
        {"the signature itself", sig.a + 200},
    };
    for (const auto& c : cases) {
        QByteArray bad = good;
        // A '7' becomes '8' and anything else becomes '7', so the byte always changes; inside the
        // hex signature it stays a hex digit.
        bad[c.offset] = bad[c.offset] == '7' ? '8' : '7';
        // Each case truncates and rewrites the same path from the untouched `good` copy.
        const QString badPath = dir.path() + "/zmieniony.pdf";
        QFile f(badPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        EXPECT_FALSE(pdftest::verify(badPath, testcerts::chain().root).valid()) << c.what;
    }
}

// The `maly` key is too small for SHA-256 with RSA, so the signature must still verify but with a
// SHA-1 digest.
TEST_F(PdfSignTest, KeyTooSmallForSha256SignsWithSha1)
{
    const QString path = dir.path() + "/sha1.pdf";
    ASSERT_EQ(exportTo(path, pdftest::source(2), cert("maly")), PdfDocumentFilter::Result::Written)
        << messages.shown.join("|").toStdString();
    const auto s = pdftest::verify(path, testcerts::chain().root);
    EXPECT_TRUE(s.valid()) << s.cmsOutput.toStdString();
    EXPECT_EQ(s.digestNid, NID_sha1);
    EXPECT_EQ(pdftest::qpdfCheck(path).code, 0);
    // With a SHA-1 signer poppler's checker agrees too.
    const auto p = pdftest::run("pdfsig", {path});
    EXPECT_TRUE(p.out.contains("Signature Validation: Signature is Valid.")) << p.out.toStdString();
}

// A key that can sign with neither algorithm fails the export as an error, not a message.
TEST_F(PdfSignTest, KeyThatCannotSignFailsTheExport)
{
    // A file already exists at the target path; the empty-folder check at the end shows the failed
    // export removes it too.
    const QString path = dir.path() + "/zaden.pdf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    // The export must throw; returning normally is a failure.
    try {
        exportTo(path, pdftest::source(1), cert("najmniejszy"));
        ADD_FAILURE() << "no error";
    } catch (const report::PdfError& e) {
        // The error text starts with the target path.
        EXPECT_TRUE(e.message().startsWith(path + ": Nie można utworzyć podpisu")) << e.message().toStdString();
    }
    // Errors of this kind reach the caller only through the exception, never through the message
    // handler.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST_F(PdfSignTest, SigningKeepsTheFileLengthAndTouchesOnlyThePlaceholder)
{
    // A file as Qt writes it, with the update appended, signed step by step.
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    {
        // The painter is declared after the writer, so it is destroyed first and the writer then
        // finishes the document into `buf` before the update is appended.
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.drawText(100, 100, "Strona");
    }
    QString err;
    const auto id = platform::CertStore::loadIdentity(cert("jan"), testcerts::kPassword, &err);
    ASSERT_FALSE(id.isNull()) << err.toStdString();
    report::PdfPodpis signer(id);
    // The hash choice is checked right after `dodajPodpis`.
    signer.dodajPodpis();
    EXPECT_EQ(signer.hashName(), QStringLiteral("SHA256"));
    // Appending the update with a signer writes the placeholder that `podpisz` later replaces.
    report::appendPdfUpdate(buf, "T", {}, {}, {}, &signer);
    const QByteArray before = buf.data();
    const qint64 p = before.indexOf("/Podpis$$$");
    // In `$$$Podpis)>>`, the first '>' is at index 10, so `e` points at it and `e - 1` is the ')'.
    // The placeholder therefore runs from `p` up to but not including `e`.
    const qint64 e = before.indexOf("$$$Podpis)>>") + 10;
    ASSERT_GT(p, 0);
    EXPECT_EQ(before.mid(e - 1, 3), QByteArray(")>>"));
    // The hex signature uses two characters per byte, plus a fixed 49 bytes for the rest of the
    // placeholder.
    EXPECT_EQ(signer.placeholder().size(), 2 * signer.signatureSize() + 40 + 9);

    ASSERT_TRUE(signer.podpisz(buf)) << signer.blad().toStdString();
    EXPECT_TRUE(signer.blad().isEmpty());
    const QByteArray after = buf.data();
    // Signing only overwrites bytes, so the offsets already recorded in the file stay correct.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(p), before.left(p));
    EXPECT_EQ(after.mid(e), before.mid(e));
    EXPECT_TRUE(after.mid(p).startsWith("/ByteRange[0 "));
    // The ')' that ended the placeholder is now the '>' closing the hex string.
    EXPECT_EQ(after.at(e - 1), '>');
}

TEST_F(PdfSignTest, SignerFailuresAreReportedWithoutAFile)
{
    QString err;
    const auto id = platform::CertStore::loadIdentity(cert("jan"), testcerts::kPassword, &err);
    ASSERT_FALSE(id.isNull());
    report::PdfPodpis signer(id);
    signer.dodajPodpis();

    // No placeholder at all: nothing to sign, no step named.
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    plain.write("%PDF-1.4\n1 0 obj\n<</Type/Catalog>>\nendobj\n%%EOF\n");
    // Without a placeholder, `podpisz` fails but leaves `blad` empty.
    EXPECT_FALSE(signer.podpisz(plain));
    EXPECT_TRUE(signer.blad().isEmpty());

    // A placeholder too small for the signature: the signing step is named.
    QBuffer small;
    small.open(QIODevice::ReadWrite);
    // Only 200 hex characters of room, less than the signature needs.
    small.write("%PDF-1.4\n1 0 obj\n<</Type/Sig/Podpis$$$ (" + QByteArray(200, '0') + "$$$Podpis)>>\nendobj\n%%EOF\n");
    const QByteArray before = small.data();
    EXPECT_FALSE(signer.podpisz(small));
    // `blad` names the step that failed.
    EXPECT_EQ(signer.blad(), QStringLiteral("CryptSignMessage"));
    // A failed signing attempt does not change the buffer's length.
    EXPECT_EQ(small.data().size(), before.size());
}

TEST_F(PdfSignTest, BuildingBlocks)
{
    // A text across the boundary of two 16 KB blocks is found; a missing one is not.
    QByteArray data(40000, 'x');
    // Bytes 16380 to 16389 straddle the 16384-byte block boundary.
    data.replace(16380, 10, "/Podpis$$$");
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(report::PdfPodpis::findTextInStream(b, "/Podpis$$$"), 16380);
    b.seek(0);
    EXPECT_EQ(report::PdfPodpis::findTextInStream(b, "$$$Podpis)>>"), -1);
    // The search starts at the device's current position, so starting one byte past the match
    // misses it.
    b.seek(16381);
    EXPECT_EQ(report::PdfPodpis::findTextInStream(b, "/Podpis$$$"), -1);

    // In place from the last byte to the first.
    QByteArray sig("\x30\x82\x0A\xFF", 4);
    sig += QByteArray(6, '0');
    report::PdfPodpis::hexEncodeSignature(sig, 4);
    // Each byte i becomes characters 2i and 2i+1, which are at or after i. Working from the last
    // byte to the first therefore never overwrites a byte before it is read. The last two '0's are
    // untouched padding.
    EXPECT_EQ(sig, QByteArray("30820AFF00"));

    // A file of 1,000,000 bytes: three six- and seven-digit numbers fit, the room is even.
    for (qint64 pOff : {qint64(999000), qint64(999001)}) {
        QByteArray file(1000000, ' ');
        const qint64 e = 999900;
        QBuffer fb(&file);
        fb.open(QIODevice::ReadWrite);
        // Returns `a`, the offset of '<'. The second range runs from `e` to the end of the file,
        // 1000000 − 999900 = 100 bytes. The fixed text before '<' is 41 characters. With `pOff`
        // 999000, '<' would land at 999041, leaving an odd gap of 859, so one extra space moves it
        // to 999042. With 999001, '<' lands at 999042 directly and the gap is 858.
        const qint64 a = report::PdfPodpis::writeByteRange(fb, e, pOff);
        ASSERT_LT(a, e);
        EXPECT_EQ((e - a) % 2, 0);
        EXPECT_EQ(file.at(a), '<');
        EXPECT_EQ(file.at(e - 1), '>');
        const QByteArray head = file.mid(pOff, a - pOff + 1);
        EXPECT_TRUE(head == "/ByteRange[0 " + QByteArray::number(a) + " 999900 100]/Contents <"
                    || head == "/ByteRange[0 " + QByteArray::number(a) + " 999900 100]/Contents  <")
            << head.toStdString();
        // The range is written in place without changing the buffer's length.
        EXPECT_EQ(file.size(), 1000000);
    }
}

// Title precedence shown by the cases: document title, then printer title, then report title.
// Failing those, the file name is used with underscores turned into spaces and only the final
// `.pdf` dropped.
TEST_F(PdfSignTest, UnsignedFileHasNoFormAndTheDocumentInformation)
{
    struct Case {
        const char* file;
        QString docTitle, printerTitle, reportTitle;
        const char* title;
    } cases[] = {
        {"Faktura_12.pdf", {}, {}, {}, "Faktura 12"},
        {"a_b_c.x.pdf", {}, {}, {}, "a b c.x"},
        {"x.pdf", {}, {}, QStringLiteral("Rachunek pobytu"), "Rachunek pobytu"},
        {"y.pdf", {}, QStringLiteral("Wydruk"), QStringLiteral("Rachunek"), "Wydruk"},
        {"z.pdf", QStringLiteral("Zaświadczenie"), QStringLiteral("Wydruk"), QStringLiteral("R"), "Zaświadczenie"},
    };
    for (const auto& c : cases) {
        const QString path = dir.path() + "/" + c.file;
        PdfDocumentFilter f(path);
        f.setDocTitle(c.docTitle);
        f.setDocAuthor(QStringLiteral("Łucja Dąbrowska"));
        f.setMessageHandler(messages.fn());
        auto src = pdftest::source(1, c.reportTitle);
        src.printerTitle = c.printerTitle;
        ASSERT_EQ(f.writePdfDocument(src), PdfDocumentFilter::Result::Written);
        const QString info = pdftest::pdfinfo(path);
        // The title is escaped because the expected text is matched as a regular expression.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+") + QRegularExpression::escape(QString::fromUtf8(c.title)) + "\n")))
            << c.file << "\n" << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Łucja Dąbrowska\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+") + report::kPdfProducer))) << info.toStdString();
        EXPECT_EQ(pdftest::qpdfCheck(path).code, 0);
        const QByteArray bytes = pdftest::readAll(path);
        // An unsigned file has no form and no placeholder.
        EXPECT_FALSE(bytes.contains("AcroForm"));
        EXPECT_FALSE(bytes.contains("/Podpis$$$"));
    }
    // Without a signer the password is never asked for.
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PdfSignTest, PagesKeepTheirPaperAndScale)
{
    const QString path = dir.path() + "/strony.pdf";
    auto src = pdftest::source(1);
    report::PdfPage landscape = pdftest::page(2);
    // 297 × 210 mm is A4 landscape, 842 × 595 pt. The picture has ten units per millimetre here.
    landscape.sizeMm = QSizeF(297, 210);
    landscape.pictureSize = QSizeF(2970, 2100);
    src.pages.append(landscape);
    // A page of the default paper: Letter, landscape.
    report::PdfPage byDefault = pdftest::page(3);
    // An empty size makes the page take the document's `paperSize` and `landscape` settings.
    byDefault.sizeMm = QSizeF();
    byDefault.pictureSize = QSizeF(2794, 2159);
    src.pages.append(byDefault);
    src.paperSize = 1;
    src.landscape = true;
    ASSERT_EQ(exportTo(path, src, std::nullopt), PdfDocumentFilter::Result::Written);
    const QString info = pdftest::pdfinfo(path, {"-f", "1", "-l", "3"});
    // The first page of `source(1)` comes out as A4 portrait, 595 × 842 pt.
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+1 size:\\s+595 x 842 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+2 size:\\s+842 x 595 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+3 size:\\s+792 x 612 pts"))) << info.toStdString();

    // The picture's coordinates span the whole paper: its middle lands in the page's middle.
    const auto box = pdftest::run("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Strona1</word>");
    const auto m = word.match(box.out);
    ASSERT_TRUE(m.hasMatch()) << box.out.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 595.28 / 2, 2.0);
    // The tolerance is larger here because `yMax` is the text's base line, not its middle.
    EXPECT_NEAR(m.captured(3).toDouble(), 841.89 / 2, 8.0); // the text's base line
}

TEST_F(PdfSignTest, BadPasswordExpiredCertificateAndCancelLeaveNoFile)
{
    const QString path = dir.path() + "/raport.pdf";
    // An ASSERT inside the lambda returns only from the lambda, not from the test.
    auto writeOld = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("stary plik");
    };

    writeOld();
    EXPECT_EQ(exportTo(path, pdftest::source(1), cert("jan"), QStringLiteral("złe hasło")),
              PdfDocumentFilter::Result::SignatureFailed);
    EXPECT_EQ(messages.shown, QStringList{"Błąd podpisywania pliku.\r\nNieprawidłowe hasło certyfikatu."});
    // A failed signature leaves the folder empty, removing even the older file; only a cancel
    // keeps it.
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(",").toStdString();

    messages.shown.clear();
    writeOld();
    EXPECT_EQ(exportTo(path, pdftest::source(1), cert("stary")), PdfDocumentFilter::Result::SignatureFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith("Błąd podpisywania pliku.\r\nCertyfikat \"Stary Certyfikat\" jest nieważny"))
        << messages.shown[0].toStdString();
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());

    // The user gave no password: nothing written, the old file stays.
    messages.shown.clear();
    writeOld();
    // Cancelling at the password prompt returns `Cancelled` and leaves the existing file as it
    // was.
    EXPECT_EQ(exportTo(path, pdftest::source(1), cert("jan"), std::nullopt), PdfDocumentFilter::Result::Cancelled);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(pdftest::readAll(path), QByteArray("stary plik"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"raport.pdf"});
}

TEST_F(PdfSignTest, FileInUseByAnotherProgramIsLeftAlone)
{
    const QString path = dir.path() + "/otwarty.pdf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("czytany");
    }
    // Another program holds a lock on the file for as long as it runs.
    QProcess holder;
    // flock holds an exclusive lock on the path while `sleep 30` runs; `--no-fork` keeps the lock
    // in the process being waited on.
    holder.start("flock", {"--no-fork", "--exclusive", path, "sleep", "30"});
    ASSERT_TRUE(holder.waitForStarted());
    // Starting the process does not mean the lock is already held, so this polls up to 100 × 20 ms
    // = 2 s.
    for (int i = 0; i < 100 && !report::IsFileLocked(path); ++i)
        QThread::msleep(20);
    try {
        exportTo(path, pdftest::source(1), cert("jan"));
        ADD_FAILURE() << "no error";
    } catch (const report::PdfError& e) {
        EXPECT_TRUE(e.message().contains("w użyciu")) << e.message().toStdString();
    }
    // The lock check comes before the password prompt, so no prompt is shown.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(pdftest::readAll(path), QByteArray("czytany"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"otwarty.pdf"});
    // Kills and reaps the holder so the lock is released before the read-only check.
    holder.kill();
    holder.waitForFinished();

    // A read-only file counts as in use too.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (::geteuid() != 0) { // root writes whatever the permissions say
        EXPECT_THROW(exportTo(path, pdftest::source(1), std::nullopt), report::PdfError);
        EXPECT_EQ(pdftest::readAll(path), QByteArray("czytany"));
    }
}

// Writes fail part-way: the export reports it and leaves nothing in the folder.
TEST_F(PdfSignTest, FullDiskLeavesNoHalfWrittenFile)
{
    // A small file system of its own, when this process may mount one.
    QTemporaryDir mnt;
    // Mounting needs privilege. Without it the block is skipped and only the file-size limit below
    // is tested; the tmpfs is capped at 96 KB.
    const bool mounted = ::mount("tmpfs", QFile::encodeName(mnt.path()).constData(), "tmpfs", 0, "size=96k") == 0;
    if (mounted) {
        const QString path = mnt.path() + "/duzy.pdf";
        try {
            // This export must fail on the 96 KB file system, and the error text starts with the
            // target path.
            exportTo(path, pdftest::source(2, "Duży", 300000), cert("jan"));
            ADD_FAILURE() << "no error on a full disk";
        } catch (const report::PdfError& e) {
            EXPECT_TRUE(e.message().startsWith(path)) << e.message().toStdString();
        }
        EXPECT_TRUE(filesIn(mnt.path()).isEmpty()) << filesIn(mnt.path()).join(",").toStdString();
        ::umount(QFile::encodeName(mnt.path()).constData());
    }

    // Without a mount: the process may not write files past a size (the writes fail with EFBIG).
    const QString path = dir.path() + "/limit.pdf";
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored because by default it terminates a process that writes past the limit.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A 64 KB size limit; the export must fail at it.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        exportTo(path, pdftest::source(2, "Duży", 300000), std::nullopt);
    } catch (const report::PdfError&) {
        threw = true;
    }
    // The limit and the signal handler are restored before the checks, so test output and later
    // tests are not capped.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(",").toStdString();
}

} // namespace
