/*
 * Tests the report engine directly, without a database or printer. RaportTestowy draws numbered
 * pages on a PageCanvas. ReportPrinter turns a Report (or a CompositeReport of several) into Page
 * objects, synchronously or in the background. It then saves and loads those pages in its own file
 * format, exports them through FilterLibrary filters, and writes PDF checked with pdfinfo and
 * pdftotext. The tests cover text size at different resolutions, text search, page order,
 * cancelling, rejection of bad files, failed saves, and the rule that writing PDF runs no pending
 * events.
 */
#include "report/filterlibrary.h"
#include "report/report.h"
#include "support/envguard.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "druk_cups.h"

using namespace report;

namespace {

// A report of `strony` A4 pages, each with its number and a line of text.
struct RaportTestowy : Report {
    // Coordinates below are in millimetres on the page: the text boxes run from 20 to 190, inside
    // an A4 width of 210.
    int strony = 3;
    bool createPage(PageCanvas& c, int n) override
    {
        c.text(QRectF(20, 20, 170, 10), Qt::AlignLeft, QStringLiteral("Strona numer %1").arg(n),
               PageCanvas::font(QStringLiteral("DejaVu Sans"), 12));
        c.text(QRectF(20, 40, 170, 10), Qt::AlignLeft, QStringLiteral("Zażółć gęślą jaźń"),
               PageCanvas::font(QStringLiteral("DejaVu Sans"), 10));
        c.line(QPointF(20, 55), QPointF(190, 55));
        // Returning true asks for another page. With strony = 3, pages 1 and 2 return true and
        // page 3 returns false, giving exactly three pages.
        return n < strony;
    }
};

// Width in millimetres of the dark pixels of an image rendered at `px_na_mm`.
double szerokosc_tuszu_mm(const QImage& img, double px_na_mm)
{
    // lewy starts past the right edge and prawy before the left, so an image with no dark pixel
    // ends with prawy < lewy and returns 0.
    int lewy = img.width(), prawy = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                lewy = qMin(lewy, x);
                prawy = qMax(prawy, x);
            }
    // The span is inclusive. For example, dark columns 10 to 49 at 4 px/mm give 40 / 4 = 10 mm.
    return prawy < lewy ? 0 : (prawy - lewy + 1) / px_na_mm;
}

} // namespace

TEST(Strona, TekstMaTenSamRozmiarWKazdejRozdzielczosci)
{
    Page p;
    p.sizeMm = QSizeF(100, 30);
    const QFont f = PageCanvas::font(QStringLiteral("DejaVu Sans"), 12);
    {
        PageCanvas c(p);
        c.text(QRectF(5, 5, 95, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("MMMMMMMMMM"), f);
    }
    // Ten capitals of 12 points: the font's own advance, in millimetres.
    const double oczekiwana = QFontMetricsF(f).horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / kUnitsPerMm;
    // For this 100 mm wide page, the test takes toImage(400) as 4 pixels per millimetre and
    // toImage(2400) as 24. At 4 px/mm one pixel is 0.25 mm, which is why the small render gets a
    // 4% tolerance.
    const double maly = szerokosc_tuszu_mm(p.toImage(400), 4.0);
    const double duzy = szerokosc_tuszu_mm(p.toImage(2400), 24.0);
    EXPECT_NEAR(maly, duzy, oczekiwana * 0.04);
    EXPECT_NEAR(duzy, oczekiwana, oczekiwana * 0.08);
    // 12 pt capitals are a few millimetres each, nothing like a screen-pixel size.
    EXPECT_GT(duzy, 30.0);
}

TEST(Strona, SzukanieTekstu)
{
    Page p;
    p.sizeMm = QSizeF(100, 100);
    {
        PageCanvas c(p);
        c.text(QRectF(0, 0, 50, 10), 0, QStringLiteral("Imię i nazwisko:"), PageCanvas::font(QStringLiteral("DejaVu Sans"), 10));
        c.text(QRectF(50, 0, 50, 10), 0, QStringLiteral("Jan Kowalski"), PageCanvas::font(QStringLiteral("DejaVu Sans"), 10));
    }
    struct Przypadek {
        const char* tekst;
        bool wielkosc;
        bool jest;
    };
    // Search is on the page's text as a whole, so "nazwisko: Jan" matches across the two separate
    // boxes. Without case sensitivity "kowalski" matches, and an empty string never matches.
    for (const Przypadek& c : {Przypadek{"kowalski", false, true}, Przypadek{"kowalski", true, false},
                               Przypadek{"Kowalski", true, true}, Przypadek{"nazwisko: Jan", false, true},
                               Przypadek{"Nowak", false, false}, Przypadek{"", false, false}})
        EXPECT_EQ(p.contains(QString::fromUtf8(c.tekst), c.wielkosc), c.jest) << c.tekst << " " << c.wielkosc;
}

TEST(Drukarka, GenerowanieStronaPoStronie)
{
    RaportTestowy r;
    r.strony = 4;
    ReportPrinter d;
    QList<int> strony;
    QList<ReportPrinter::Status> stany;
    // Each status is recorded inside the signal, so the test can see that the first page arrives
    // while generation is still busy.
    QObject::connect(&d, &ReportPrinter::pageAvailable, [&](int n) {
        strony << n;
        stany << d.status();
    });
    d.generate(r, true);
    // generate(r, true) returns at once: right after it, no page exists yet and the status is
    // mpBusy.
    EXPECT_EQ(d.status(), ReportPrinter::mpBusy);
    EXPECT_EQ(d.pageCount(), 0);
    ASSERT_TRUE(druk::czekaj([&] { return d.status() == ReportPrinter::mpFinished; }, 10000));
    EXPECT_EQ(d.pageCount(), 4);
    ASSERT_GE(strony.size(), 4);
    EXPECT_EQ(strony.mid(0, 4), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(stany.first(), ReportPrinter::mpBusy); // the first page is out while the rest is made
    EXPECT_TRUE(d.page(3)->contains(QStringLiteral("Strona numer 3"), true));
    // Pages are numbered from 1, so index 0 and anything past the last page give nullptr.
    EXPECT_EQ(d.page(0), nullptr);
    EXPECT_EQ(d.page(5), nullptr);

    // Cancelling stops after the page being made.
    r.strony = 100;
    // This second handler is added on top of the first, which keeps recording. Cancelling on page
    // 3 of 100 must leave exactly three pages.
    QObject::connect(&d, &ReportPrinter::pageAvailable, [&](int n) {
        if (n == 3)
            r.userCancel = true;
    });
    d.generate(r, true);
    ASSERT_TRUE(druk::czekaj([&] { return d.status() == ReportPrinter::mpFinished; }, 10000));
    EXPECT_EQ(d.pageCount(), 3);
}

TEST(Drukarka, RaportZlozonyMaStronyCzlonkowWKolejnosci)
{
    RaportTestowy a, b;
    a.strony = 2;
    b.strony = 1;
    b.printerSettings.orientation = Orientation::Landscape;
    b.printerSettings.paperSize = A5;
    CompositeReport z;
    z.add(&a);
    z.add(&b);
    // add records the composite in each member's parentComposite.
    EXPECT_EQ(a.parentComposite, &z);
    ReportPrinter d;
    for (int runda = 0; runda < 2; ++runda) { // generating again starts from the first member
        d.generate(z, false);
        ASSERT_EQ(d.pageCount(), 3);
        // Pages follow member order: a's two A4 pages, then b's page as page 3. Its A5 landscape
        // size is 210 × 148 mm, and it is numbered 1 by its own report.
        EXPECT_EQ(d.page(2)->sizeMm, QSizeF(210, 297));
        EXPECT_EQ(d.page(3)->sizeMm, QSizeF(210, 148));
        EXPECT_TRUE(d.page(3)->contains(QStringLiteral("Strona numer 1"), true));
    }
}

TEST(PlikRaportu, ZapisIOdczyt)
{
    QTemporaryDir dir;
    RaportTestowy r;
    r.reportTitle = QStringLiteral("Raport próbny");
    r.printerSettings.orientation = Orientation::Landscape;
    ReportPrinter d;
    d.generate(r, false);
    const QString plik = dir.filePath(QStringLiteral("raport.QRP"));
    QString blad;
    // A failed save explains itself through blad, which is streamed into the failure message.
    ASSERT_TRUE(d.save(plik, &blad)) << blad.toStdString();

    ReportPrinter w;
    ASSERT_TRUE(w.load(plik, &blad)) << blad.toStdString();
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_EQ(w.title, QStringLiteral("Raport próbny"));
    EXPECT_EQ(w.settings.orientation, Orientation::Landscape);
    EXPECT_EQ(w.status(), ReportPrinter::mpFinished);
    for (int n = 1; n <= 3; ++n) {
        // The reloaded pages must match both in extracted text and pixel for pixel when rendered
        // at 300.
        EXPECT_EQ(w.page(n)->texts, d.page(n)->texts);
        EXPECT_EQ(w.page(n)->toImage(300), d.page(n)->toImage(300)) << n;
    }
}

TEST(PlikRaportu, ZlePlikiDajaKomunikatINieZmieniajaStron)
{
    QTemporaryDir dir;
    RaportTestowy r;
    ReportPrinter d;
    d.generate(r, false);
    const QString dobry = dir.filePath(QStringLiteral("dobry.QRP"));
    ASSERT_TRUE(d.save(dobry, nullptr));
    QFile f(dobry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tresc = f.readAll();
    f.close();

    auto zapisz = [&](const QString& nazwa, const QByteArray& dane) {
        const QString p = dir.filePath(nazwa);
        QFile g(p);
        EXPECT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(dane);
        return p;
    };
    QByteArray uszkodzony = tresc;
    // Flipping bits in one middle byte must be caught as damage, just as cutting 100 bytes off the
    // end is.
    uszkodzony[uszkodzony.size() / 2] = char(uszkodzony[uszkodzony.size() / 2] ^ 0x5a);
    QByteArray wersja = tresc;
    // A 4-byte big-endian version follows the 8-byte mark, at bytes 8 to 11. Byte 11 is the
    // lowest, so writing 2 there makes the file claim version 2.
    wersja[11] = 2; // the version follows the 8-byte mark, big-endian
    struct Przypadek {
        QString plik;
        QString komunikat;
    };
    const QList<Przypadek> przypadki = {
        {zapisz(QStringLiteral("uszkodzony.QRP"), uszkodzony), QStringLiteral("jest uszkodzony")},
        {zapisz(QStringLiteral("obciety.QRP"), tresc.left(tresc.size() - 100)), QStringLiteral("jest uszkodzony")},
        {zapisz(QStringLiteral("wersja.QRP"), wersja), QStringLiteral("nieobsługiwaną wersję 2")},
        {zapisz(QStringLiteral("obcy.QRP"), QByteArray("%PDF-1.4 cokolwiek")), QStringLiteral("nie jest prawidłowym plikiem raportu")},
        {zapisz(QStringLiteral("pusty.QRP"), QByteArray()), QStringLiteral("nie jest prawidłowym plikiem raportu")},
        {dir.filePath(QStringLiteral("brak.QRP")), QStringLiteral("Plik nie istnieje")},
    };
    for (const Przypadek& c : przypadki) {
        ReportPrinter w;
        // Each case first loads the good three-page file, so the later page-count check shows that
        // a failed load keeps the pages already held.
        ASSERT_TRUE(w.load(dobry, nullptr));
        QString blad;
        EXPECT_FALSE(w.load(c.plik, &blad)) << c.plik.toStdString();
        EXPECT_TRUE(blad.contains(c.komunikat)) << blad.toStdString();
        EXPECT_EQ(w.pageCount(), 3) << c.plik.toStdString();
    }
}

TEST(PlikRaportu, NieudanyZapisNieZostawiaPliku)
{
    QTemporaryDir dir;
    RaportTestowy r;
    ReportPrinter d;
    d.generate(r, false);
    QString blad;
    // The parent directories do not exist, so the save must fail with a message and create
    // nothing.
    const QString wbrak = dir.filePath(QStringLiteral("nie/ma/takiego/raport.QRP"));
    EXPECT_FALSE(d.save(wbrak, &blad));
    EXPECT_FALSE(blad.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(wbrak));
    // A file already there stays whole when the new one cannot be written over it.
    const QString stary = dir.filePath(QStringLiteral("stary.QRP"));
    ASSERT_TRUE(d.save(stary, nullptr));
    const qint64 rozmiar = QFileInfo(stary).size();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("katalog.QRP")));
    EXPECT_FALSE(d.save(dir.filePath(QStringLiteral("katalog.QRP")), &blad));
    EXPECT_EQ(QFileInfo(stary).size(), rozmiar);
    // entryList(QDir::Files) leaves out the katalog.QRP directory. Only stary.QRP being listed
    // means the failed save left no partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stary.QRP")});
}

TEST(Filtry, BibliotekaITekst)
{
    auto& lib = FilterLibrary::instance();
    // The dialog filter is a chain of description|pattern pairs separated by "|", with the
    // report's own format first.
    EXPECT_TRUE(lib.dialogFilter().startsWith(QStringLiteral("plik QuickReport(*.QRP)|*.QRP|")));
    EXPECT_TRUE(lib.dialogFilter().contains(QStringLiteral("|Plik tekstowy (*.TXT)|*.TXT")));
    EXPECT_EQ(lib.filterFor(QStringLiteral("xyz")), nullptr);
    // Lookup is by extension without the dot: the lowercase "txt" finds the filter listed as
    // *.TXT, and an unknown extension gives nullptr.
    auto f = lib.filterFor(QStringLiteral("txt"));
    ASSERT_NE(f, nullptr);
    QTemporaryDir dir;
    RaportTestowy r;
    r.strony = 2;
    ReportPrinter d;
    d.generate(r, false);
    const QString plik = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(f->write(d, plik, nullptr));
    QFile g(plik);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(g.readAll()),
              QStringLiteral("Strona numer 1\r\nZażółć gęślą jaźń\r\n\f\r\nStrona numer 2\r\nZażółć gęślą jaźń\r\n"));
}

TEST(Pdf, StronyWRozmiarzePapieru)
{
    QTemporaryDir dir;
    RaportTestowy r;
    r.strony = 2;
    r.printerSettings.paperSize = A5;
    ReportPrinter d;
    d.generate(r, false);
    const QString plik = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(d.writePdf(plik, nullptr));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {plik});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString wynik = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(wynik.contains(QStringLiteral("Pages:           2"))) << wynik.toStdString();
    // A5 is 148 × 210 mm, that is 420 × 595 points, which pdfinfo labels "(A5)".
    EXPECT_TRUE(wynik.contains(QStringLiteral("420 x 595 pts (A5)"))) << wynik.toStdString();
    QProcess tekst;
    tekst.start(QStringLiteral("pdftotext"), {plik, QStringLiteral("-")});
    ASSERT_TRUE(tekst.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(tekst.readAllStandardOutput()).contains(QStringLiteral("Strona numer 2")));
    // The 12-point line is 12 points high in the file too.
    QProcess ramki;
    ramki.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), plik, QStringLiteral("-")});
    ASSERT_TRUE(ramki.waitForFinished(20000));
    const QString html = QString::fromUtf8(ramki.readAllStandardOutput());
    const QRegularExpression slowo(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Strona</word>"));
    const auto m = slowo.match(html);
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    const double wysokosc = m.captured(2).toDouble() - m.captured(1).toDouble();
    // The word's box height includes ascent and descent, so a 12-point line is accepted between 11
    // and 16 points.
    EXPECT_GT(wysokosc, 11.0);
    EXPECT_LT(wysokosc, 16.0);
}

// Printouts are written in the middle of a screen's work: writing the file runs none of the
// program's pending events (a tap must not start something else half-way through).
TEST(Pdf, ZapisNieUruchamiaOczekujacychZdarzen)
{
    QTemporaryDir dir;
    RaportTestowy r;
    ReportPrinter d;
    d.generate(r, false);
    bool uruchomione = false;
    // A zero-delay single shot is only queued: it runs once the event loop processes events. Here
    // that happens no earlier than the explicit processEvents below.
    QTimer::singleShot(0, [&] { uruchomione = true; });
    ASSERT_TRUE(d.writePdf(dir.filePath(QStringLiteral("r.pdf")), nullptr));
    EXPECT_FALSE(uruchomione);
    QCoreApplication::processEvents();
    EXPECT_TRUE(uruchomione);
}
