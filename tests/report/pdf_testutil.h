/*
 * Helpers for the PDF export tests. They build A4 pages and sources for the exporter, run external
 * programs and check written PDFs from outside the exporter. run() sits under qpdfCheck, pdfinfo
 * and the openssl step of verify, and each gets back the exit code with stdout and stderr merged.
 * verify finds the signature through its /ByteRange entry and recomputes the SHA-1 of the two
 * signed ranges. It then has openssl's cms command check the embedded message against a CA file.
 * Last, it parses the same DER with libcrypto to report the digest algorithm, the number of signed
 * attributes and the certificate names.
 */
#pragma once

// Pages to export and independent checks of the PDF files written: qpdf, poppler's tools
// and openssl's CMS verification over the byte ranges.

#include "report/pdfeksport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

namespace pdftest {

// Outcome of one external program. code stays -1 when the program timed out, failed to start or
// did not exit normally, so a test comparing it with 0 fails in each of those cases.
struct Run {
    int code = -1;
    QString out;
};

inline Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    // Merged channels put the program's diagnostics into out as well, so the messages that tests
    // print on failure include them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    // Waits at most 120000 ms, two minutes. On a timeout or a failed start, out holds the reason
    // and code keeps -1.
    if (!p.waitForFinished(120000)) {
        r.out = QStringLiteral("did not finish: ") + p.errorString();
        return r;
    }
    // A crashed program gives -1 instead of an exit code that means nothing.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, which looks the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page recorded in tenths of a millimetre on A4: its number and a line of Polish text;
// `noise` adds an incompressible picture of that many bytes.
inline report::PdfPage page(int number, int noise = 0)
{
    report::PdfPage p;
    p.sizeMm = QSizeF(210, 297);
    // The picture is drawn in tenths of a millimetre, so 2100 x 2970 units span the 210 x 297 mm
    // page.
    p.pictureSize = QSizeF(2100, 2970);
    QPainter painter(&p.picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    painter.setFont(font);
    painter.drawText(QPointF(1050, 1485), QStringLiteral("Strona%1").arg(number));
    painter.drawText(QPointF(200, 300), QStringLiteral("Zażółć gęślą jaźń – rachunek nr %1").arg(number));
    painter.drawRect(QRectF(100, 100, 1900, 2770));
    if (noise > 0) {
        // Square side for about noise bytes at 4 bytes per ARGB pixel, never below 8: noise 40000
        // gives sqrt(10000) = 100, and 100 * 100 * 4 = 40000 bytes.
        const int side = qMax(8, int(std::sqrt(noise / 4.0)));
        QImage img(side, side, QImage::Format_ARGB32);
        auto* gen = QRandomGenerator::global();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                img.setPixel(x, y, gen->generate() | 0xFF000000u);
        painter.drawImage(QRectF(200, 400, 1700, 1700), img);
    }
    // Painting must end before p is returned, so that the picture is complete.
    painter.end();
    return p;
}

// Pages are numbered 1 to pages and all use the same noise size. Passing pages = 0 gives a source
// with no pages.
inline report::PdfSource source(int pages, const QString& reportTitle = QStringLiteral("Rachunek"), int noise = 0)
{
    report::PdfSource s;
    s.reportTitle = reportTitle;
    for (int i = 1; i <= pages; ++i)
        s.pages.append(page(i, noise));
    return s;
}

inline Run qpdfCheck(const QString& path)
{
    // qpdf --check exits with 0 only when it reports neither errors nor warnings.
    return run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
}

// Only the text is returned. If the program fails to run, this is run's reason string, so callers'
// pattern checks fail with it shown.
inline QString pdfinfo(const QString& path, const QStringList& extra = {})
{
    return run(QStringLiteral("pdfinfo"), extra + QStringList{path}).out;
}

// What a verifier finds in a signed file.
struct Signature {
    bool found = false;
    // These are the ByteRange's second to fourth numbers. The first signed range is bytes [0, a)
    // and the second is [b, b + c), with the hex signature lying between them.
    qint64 a = 0, b = 0, c = 0;
    QByteArray der;          // the PKCS#7 message
    QByteArray hexTail;      // what follows the signature's hex digits up to ">"
    QByteArray rangeDigest;  // SHA-1 of the two byte ranges
    bool cmsVerified = false;
    QByteArray cmsContent;   // the content openssl found signed
    QString cmsOutput;
    // NID of the signer's digest algorithm. It stays 0 unless the DER parsed and had exactly one
    // signer.
    int digestNid = 0;
    // Stays -1 unless exactly one signer was found.
    int signedAttributes = -1;
    QStringList certificates; // common names, in the message's order
    // The content openssl reports as signed must be exactly the SHA-1 of the byte ranges. A
    // signature over any other data does not count as valid here.
    bool valid() const { return found && cmsVerified && cmsContent == rangeDigest; }
};

inline Signature verify(const QString& path, const QString& caFile)
{
    Signature s;
    const QByteArray file = readAll(path);
    // Matches only a compact ByteRange whose first offset is 0 and which /Contents follows
    // directly. Any other layout leaves found false.
    const QRegularExpression re(QStringLiteral("/ByteRange\\[0 (\\d+) (\\d+) (\\d+)\\]/Contents *<"));
    // Latin-1 maps every byte to one character, so the binary file can be searched as text without
    // losing bytes.
    const auto m = re.match(QString::fromLatin1(file));
    if (!m.hasMatch())
        return s;
    s.a = m.captured(1).toLongLong();
    s.b = m.captured(2).toLongLong();
    s.c = m.captured(3).toLongLong();
    // Byte a must be the '<' right after the first range, and byte b - 1 the '>' right before the
    // second. The second range must also end exactly at the end of the file.
    if (file.at(s.a) != '<' || file.at(s.b - 1) != '>' || s.b + s.c != file.size())
        return s;
    s.found = true;
    // The hex digits between the delimiters, b - a - 2 bytes long, with '<' and '>' left out.
    const QByteArray hex = file.mid(s.a + 1, s.b - s.a - 2);
    const QByteArray bytes = QByteArray::fromHex(hex);
    // The DER message's own length: 30 82 hi lo.
    if (bytes.size() < 4 || quint8(bytes[0]) != 0x30 || quint8(bytes[1]) != 0x82)
        return s;
    // After 0x30 0x82 come two big-endian length bytes. Adding the 4 header bytes, 30 82 01 F4
    // gives 4 + 500 = 504 bytes of message.
    const int len = 4 + (quint8(bytes[2]) << 8 | quint8(bytes[3]));
    s.der = bytes.left(len);
    s.hexTail = hex.mid(2 * len);
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The digest covers [0, a) and then [b, b + c), the same two ranges the file declares signed.
    h.addData(QByteArrayView(file.constData(), s.a));
    h.addData(QByteArrayView(file.constData() + s.b, s.c));
    s.rangeDigest = h.result();

    // The temporary directory is removed with its files when tmp goes out of scope at return.
    QTemporaryDir tmp;
    QFile der(tmp.path() + QStringLiteral("/sig.der"));
    der.open(QIODevice::WriteOnly);
    der.write(s.der);
    der.close();
    const QString out = tmp.path() + QStringLiteral("/content.bin");
    // -binary keeps openssl from translating line endings in the content. -purpose any accepts the
    // signer certificate without a specific key usage. The signed content goes to out.
    const Run r = run(QStringLiteral("openssl"), {"cms", "-verify", "-binary", "-inform", "DER", "-in", der.fileName(),
                                                  "-CAfile", caFile, "-purpose", "any", "-out", out});
    s.cmsOutput = r.out;
    // openssl exits with 0 only when both the signature and the certificate chain up to caFile
    // check out.
    s.cmsVerified = r.code == 0;
    s.cmsContent = readAll(out);

    // d2i_PKCS7 advances the pointer it is given, so a separate pointer p is passed instead of
    // touching s.der.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.der.constData());
    if (PKCS7* p7 = d2i_PKCS7(nullptr, &p, long(s.der.size()))) {
        STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7);
        // The digest and attribute details are read only from a message with exactly one signer.
        if (infos && sk_PKCS7_SIGNER_INFO_num(infos) == 1) {
            PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(infos, 0);
            const ASN1_OBJECT* obj = nullptr;
            X509_ALGOR_get0(&obj, nullptr, nullptr, si->digest_alg);
            s.digestNid = OBJ_obj2nid(obj);
            s.signedAttributes = sk_X509_ATTRIBUTE_num(PKCS7_get_signed_attributes(si));
        }
        // Certificates are read in the order the signed data stores them. A subject without a
        // common name leaves the zeroed buffer, so it gives an empty string.
        STACK_OF(X509)* certs = p7->d.sign->cert;
        for (int i = 0; certs && i < sk_X509_num(certs); ++i) {
            char cn[256] = {};
            X509_NAME_get_text_by_NID(X509_get_subject_name(sk_X509_value(certs, i)), NID_commonName, cn, sizeof cn);
            s.certificates << QString::fromUtf8(cn);
        }
        // si, obj and certs all point into p7, so none of them is used after this line.
        PKCS7_free(p7);
    }
    return s;
}

} // namespace pdftest
