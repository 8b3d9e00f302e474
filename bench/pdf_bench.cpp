// The signed PDF export against the same pages written by Qt's PDF writer alone: both
// write the same report pages into a file of the same folder; the signed side also opens
// the PKCS#12 key, appends the signature field and signs the file in place. The two sides
// alternate round by round; the median of the per-round ratios is printed with the goal.
// A throw-away certificate chain is made with the openssl program for the run.
// Usage: pdf_bench [PAGES] [ROUNDS]; by default a 3-page, a 20-page and a 200-page report.
#include "platform/certstore.h"
#include "report/pdfeksport.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using pomiary::mediana;

bool openssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "openssl %s: %s\n", qPrintable(args.join(' ')), p.readAll().constData());
        return false;
    }
    return true;
}

bool makeCertificate(const QString& d)
{
    QFile ext(d + "/ca.ext");
    ext.open(QIODevice::WriteOnly);
    ext.write("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
    ext.close();
    return openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key", "-out", "root.pem", "-days", "30",
                       "-subj", "/CN=Bench Root"})
        && openssl(d, {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", "int.key", "-out", "int.csr", "-subj", "/CN=Bench CA"})
        && openssl(d, {"x509", "-req", "-in", "int.csr", "-CA", "root.pem", "-CAkey", "root.key", "-CAcreateserial", "-days", "30",
                       "-extfile", "ca.ext", "-out", "int.pem"})
        && openssl(d, {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", "s.key", "-out", "s.csr", "-subj", "/CN=Bench Signer"})
        && openssl(d, {"x509", "-req", "-in", "s.csr", "-CA", "int.pem", "-CAkey", "int.key", "-CAcreateserial", "-days", "30",
                       "-out", "s.pem"})
        && openssl(d, {"pkcs12", "-export", "-inkey", "s.key", "-in", "s.pem", "-certfile", "int.pem", "-out", "s.p12",
                       "-passout", "pass:bench"});
}

// A printout of table rows, as the resort's reports look: a header, 40 lines of text and
// rules per page, recorded in tenths of a millimetre.
report::PdfSource pages(int count)
{
    report::PdfSource src;
    src.reportTitle = QStringLiteral("Zestawienie zabiegów");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(35);
    for (int n = 1; n <= count; ++n) {
        report::PdfPage page;
        page.sizeMm = QSizeF(210, 297);
        page.pictureSize = QSizeF(2100, 2970);
        QPainter p(&page.picture);
        p.setFont(font);
        p.drawText(QPointF(150, 150), QStringLiteral("Zestawienie zabiegów – strona %1 z %2").arg(n).arg(count));
        for (int row = 0; row < 40; ++row) {
            const qreal y = 250 + row * 65;
            p.drawLine(QPointF(150, y + 15), QPointF(1950, y + 15));
            p.drawText(QPointF(150, y), QStringLiteral("%1. Kąpiel solankowa, gabinet %2").arg(row + 1).arg(100 + row % 7));
            p.drawText(QPointF(1200, y), QStringLiteral("Żaneta Wiśniewska-Łęcka"));
            p.drawText(QPointF(1750, y), QStringLiteral("%1:%2").arg(8 + row / 6).arg((row * 10) % 60, 2, 10, QLatin1Char('0')));
        }
        p.end();
        src.pages.append(page);
    }
    return src;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> pageCounts{3, 20, 200};
    if (argc > 1)
        pageCounts = {std::max(1, atoi(argv[1]))};
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

    QTemporaryDir dir;
    if (!makeCertificate(dir.path()))
        return 1;
    platform::CertificateInfo cert;
    if (!platform::CertStore::readPemCertificate(dir.path() + "/s.pem", &cert))
        return 1;
    cert.pkcs12Path = dir.path() + "/s.p12";
    for (const int pageCount : pageCounts) {
        const report::PdfSource src = pages(pageCount);

        std::vector<double> plain, signedRuns, ratios;
        qint64 plainSize = 0, signedSize = 0;
        for (int r = 0; r < rounds + 1; ++r) {
            double t[2] = {0, 0};
            // Alternate which side goes first.
            for (int k = 0; k < 2; ++k) {
                const int side = (r + k) % 2;
                QElapsedTimer timer;
                if (side == 0) {
                    const QString path = dir.path() + "/qt.pdf";
                    timer.start();
                    QFile f(path);
                    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                    report::writePdfPages(f, src, src.reportTitle, QString());
                    f.close();
                    t[0] = timer.nsecsElapsed() / 1e6;
                    plainSize = QFile(path).size();
                } else {
                    const QString path = dir.path() + "/podpisany.pdf";
                    timer.start();
                    report::PdfDocumentFilter filter(path);
                    filter.setSignerCert(cert);
                    filter.setPasswordPrompt([](const platform::CertificateInfo&) { return std::optional<QString>(QStringLiteral("bench")); });
                    QString failure;
                    filter.setMessageHandler([&](const QString& m) { failure = m; });
                    if (filter.writePdfDocument(src) != report::PdfDocumentFilter::Result::Written) {
                        std::fprintf(stderr, "signed export failed: %s\n", qPrintable(failure));
                        return 1;
                    }
                    t[1] = timer.nsecsElapsed() / 1e6;
                    signedSize = QFile(path).size();
                }
            }
            if (r == 0)
                continue; // warm-up: fonts, OpenSSL's providers
            plain.push_back(t[0]);
            signedRuns.push_back(t[1]);
            ratios.push_back(t[1] / t[0]);
        }
        const double ratio = mediana(ratios);
        std::printf("signed PDF export, %d pages, %d rounds alternating\n", pageCount, rounds);
        std::printf("  Qt's PDF writer alone: median %.1f ms (%lld bytes)\n", mediana(plain), static_cast<long long>(plainSize));
        std::printf("  signed export:         median %.1f ms (%lld bytes)\n", mediana(signedRuns), static_cast<long long>(signedSize));
        std::printf("  median ratio %.3f (goal <= 1.3): %s\n", ratio, ratio <= 1.3 ? "met" : "NOT met");
    }
    return 0;
}
