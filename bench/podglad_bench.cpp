// Report preview latency: from asking for the preview of a 200-page report until its first
// page is painted in the preview window, against the same preview of a report of that one
// page alone (recorded and shown). Pages are generated one by one while the window shows
// the first, so the long report should cost little more than the short one. The two sides
// alternate round by round. Usage: podglad_bench [ROUNDS]
#include "report/QRPrev.h"
#include "report/pageview.h"
#include "report/report.h"
#include "pomiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using pomiary::mediana;

// A dense list page: a header, 45 lines of five columns, a footer.
class Zestawienie : public report::Report {
public:
    explicit Zestawienie(int strony) : m_strony(strony) { reportTitle = QStringLiteral("Zestawienie zabiegów"); }
    bool createPage(report::PageCanvas& c, int n) override
    {
        const QFont naglowek = report::PageCanvas::font(QStringLiteral("DejaVu Sans"), 12, true);
        const QFont tekst = report::PageCanvas::font(QStringLiteral("DejaVu Sans"), 8);
        c.text(QRectF(10, 10, 190, 8), Qt::AlignHCenter, QStringLiteral("ZESTAWIENIE WYKONANYCH ZABIEGÓW"), naglowek);
        for (int i = 0; i < 45; ++i) {
            const double y = 25 + i * 5.8;
            const int lp = (n - 1) * 45 + i + 1;
            c.text(QRectF(10, y, 12, 5), Qt::AlignRight, QString::number(lp), tekst);
            c.text(QRectF(25, y, 55, 5), 0, QStringLiteral("Kowalska Zofia %1").arg(lp % 97), tekst);
            c.text(QRectF(82, y, 60, 5), 0, QStringLiteral("Masaż częściowy – kręgosłup"), tekst);
            c.text(QRectF(145, y, 25, 5), 0, QStringLiteral("12.12.2026 10:%1").arg(lp % 60, 2, 10, QLatin1Char('0')), tekst);
            c.text(QRectF(172, y, 28, 5), 0, QStringLiteral("Anna Zielińska"), tekst);
            c.line(QPointF(10, y + 5.2), QPointF(200, y + 5.2), 0.1);
        }
        c.text(QRectF(10, 287, 190, 5), Qt::AlignRight, QStringLiteral("Strona %1").arg(n), tekst);
        return n < m_strony;
    }

private:
    int m_strony;
};

// Milliseconds from the request until the preview has painted page 1.
double pierwsza_strona(int strony)
{
    Zestawienie raport(strony);
    report::ReportPrinter drukarka;
    QElapsedTimer zegar;
    QEventLoop petla;
    double wynik = -1;
    zegar.start();
    drukarka.generate(raport, true);
    TQRStandardPreview* okno = TQRStandardPreview::CreatePreview(nullptr, &drukarka);
    QObject::connect(okno->QRPreview, &report::PageView::painted, &petla, [&] {
        if (wynik < 0 && drukarka.pageCount() > 0) {
            wynik = zegar.nsecsElapsed() / 1e6;
            petla.quit();
        }
    });
    okno->setAttribute(Qt::WA_DeleteOnClose, false);
    okno->resize(1000, 700);
    okno->Show();
    QTimer::singleShot(20000, &petla, &QEventLoop::quit);
    petla.exec();
    // Stop the rest of the long report and let the window go.
    raport.userCancel = true;
    while (drukarka.status() == report::ReportPrinter::mpBusy)
        QCoreApplication::processEvents();
    delete okno;
    QCoreApplication::processEvents();
    return wynik;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rundy = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    // The window lists no certificates of whoever runs the benchmark.
    QTemporaryDir bezCertyfikatow;
    qputenv("KIOSK_CERT_DIR", QFile::encodeName(bezCertyfikatow.path()));
    // Warm-up: fonts, the window's first construction.
    pierwsza_strona(1);
    pierwsza_strona(200);
    std::vector<double> dluga, jedna;
    for (int i = 0; i < rundy; ++i) {
        if (i % 2 == 0) {
            dluga.push_back(pierwsza_strona(200));
            jedna.push_back(pierwsza_strona(1));
        } else {
            jedna.push_back(pierwsza_strona(1));
            dluga.push_back(pierwsza_strona(200));
        }
    }
    // The whole long report recorded at once, for scale.
    Zestawienie raport(200);
    report::ReportPrinter drukarka;
    QElapsedTimer z;
    z.start();
    drukarka.generate(raport, false);
    const double calosc = z.nsecsElapsed() / 1e6;

    const double a = mediana(dluga), b = mediana(jedna);
    std::printf("preview of 200 pages, first page painted: %8.2f ms (median of %d)\n", a, rundy);
    std::printf("preview of that page alone, painted:      %8.2f ms\n", b);
    std::printf("ratio: %.2f (goal <= 1.50)\n", b > 0 ? a / b : 0.0);
    std::printf("all 200 pages recorded at once:           %8.2f ms\n", calosc);
    return 0;
}
