/*
 * Prints real reports to the private CUPS daemon and checks what the daemon recorded: the printer
 * and tray lists, job attributes that carry the chosen print settings, printing to the default
 * printer, and a printer removed between being chosen and printing. Each test starts with
 * WYMAGA_CUPS and is skipped when no daemon is set up. Jobs are checked through druk::zadanie and
 * the output file each queue writes.
 */
#include "report/cupsprinting.h"
#include "report/report.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "druk_cups.h"

using namespace report;

namespace {

// A report whose page callback draws one labelled line per page.
struct TrzyStrony : Report {
    bool createPage(PageCanvas& c, int n) override
    {
        c.text(QRectF(20, 20, 100, 10), 0, QStringLiteral("Strona %1").arg(n), PageCanvas::font(QStringLiteral("DejaVu Sans"), 12));
        // Returns false once n reaches 3, and that ends the report.
        return n < 3;
    }
};

int indeks(const QString& drukarka)
{
    // Returns -1 when the printer is not listed.
    return cups::printerNames().indexOf(drukarka);
}

void usun_wyjscie(const QString& kolejka)
{
    QFile::remove(druk::wyjscie(kolejka));
}

bool lpadmin(const QStringList& argumenty)
{
    QProcess p;
    // -h sends the change to the private daemon, not the system one. The result is false when
    // lpadmin does not start, runs past 30 s or exits nonzero.
    p.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER")} + argumenty);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace

TEST(Cups, DrukarkiIPodajniki)
{
    WYMAGA_CUPS();
    const QStringList d = cups::printerNames();
    // Both queues and the default printer are set up by the daemon's start script.
    EXPECT_TRUE(d.contains(QStringLiteral("kiosk-pdf")));
    EXPECT_TRUE(d.contains(QStringLiteral("kiosk-tace")));
    EXPECT_EQ(cups::defaultPrinter(), QStringLiteral("kiosk-pdf"));
    const QList<cups::Tray> t = cups::trays(QStringLiteral("kiosk-tace"));
    ASSERT_EQ(t.size(), 4);
    QStringList slowa, nazwy;
    for (const cups::Tray& x : t) {
        // Trays are numbered from 1 in list order, so slowa.size() + 1 is the number expected
        // next.
        EXPECT_EQ(x.bin, slowa.size() + 1);
        slowa << x.keyword;
        nazwy << x.name;
    }
    EXPECT_EQ(slowa, (QStringList{"auto", "tray-1", "tray-2", "manual"}));
    EXPECT_EQ(nazwy, (QStringList{"Automatyczny", "Podajnik 1", "Podajnik 2", "Podajnik ręczny"}));
    // An unknown printer gives an empty list, not an error.
    EXPECT_TRUE(cups::trays(QStringLiteral("nie-ma-takiej")).isEmpty());
    EXPECT_EQ(cups::defaultTray(QStringLiteral("kiosk-tace")), 1); // the driver's default, "Auto"
    EXPECT_EQ(cups::defaultTray(QStringLiteral("kiosk-pdf")), 0);  // no trays
}

TEST(Cups, ZadanieNiesieUstawienia)
{
    WYMAGA_CUPS();
    struct Przypadek {
        int kopie;
        int od, do_;
        bool dupleks;
        int rozszerzony;
        int podajnik;
        const char* strony;
        const char* podajnik_kw;
        const char* zakres;
    };
    // od and do_ both 0 mean no range, so no page-ranges attribute is sent. podajnik 0 turns the
    // custom tray off, so no media-source is sent.
    const Przypadek przypadki[] = {
        {2, 2, 3, true, duplexHorizontal, 3, "two-sided-short-edge", "tray-2", "2-3"},
        {1, 0, 0, true, duplexVertical, 4, "two-sided-long-edge", "manual", ""},
        {3, 1, 1, false, duplexSimplex, 0, "one-sided", "", "1-1"},
    };
    for (const Przypadek& c : przypadki) {
        // The old output is removed so the check at the end reads this job's file.
        usun_wyjscie(QStringLiteral("kiosk-tace"));
        TrzyStrony r;
        r.reportTitle = QStringLiteral("POTWIERDZENIE Próba");
        ReportPrinter d;
        d.generate(r, false);
        d.setPrinterIndex(indeks(QStringLiteral("kiosk-tace")));
        d.settings.copies = c.kopie;
        d.settings.firstPage = c.od;
        d.settings.lastPage = c.do_;
        d.settings.duplex = c.dupleks;
        // The extended duplex mode only applies with its flag on, so the flag follows dupleks.
        d.settings.extendedDuplexFlag = c.dupleks;
        d.settings.extendedDuplex = c.rozszerzony;
        d.settings.useCustomBin = c.podajnik > 0;
        d.settings.customBinCode = c.podajnik;
        QString blad;
        ASSERT_TRUE(d.print(&blad)) << blad.toStdString();
        // druk::zadanie polls until the job has ended, so the state read below is final.
        const auto z = druk::zadanie(d.lastJobId());
        EXPECT_EQ(z.value("job-state"), "completed");
        // "1" is the fallback used when the job has no copies attribute.
        EXPECT_EQ(z.value("copies", "1"), QString::number(c.kopie));
        EXPECT_EQ(z.value("sides"), c.strony);
        EXPECT_EQ(z.value("media-source"), c.podajnik_kw);
        EXPECT_EQ(z.value("page-ranges"), c.zakres);
        EXPECT_EQ(z.value("job-name"), "POTWIERDZENIE Próba");
        QFile out(druk::wyjscie(QStringLiteral("kiosk-tace")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // Only the PDF header is checked; the queue writes the job out as PDF.
        EXPECT_TRUE(out.read(5) == "%PDF-");
    }
}

// With no printer chosen, Report::print goes to the default printer, kiosk-pdf.
TEST(Cups, DrukarkaDomyslnaPdf)
{
    WYMAGA_CUPS();
    usun_wyjscie(QStringLiteral("kiosk-pdf"));
    TrzyStrony r;
    r.reportTitle = QStringLiteral("Raport");
    r.printerSettings.copies = 1;
    bool po_wydruku = false;
    r.afterPrint = [&] { po_wydruku = true; };
    QString blad;
    ReportPrinter kontrola;
    // afterPrint must have run by the time print returns true.
    ASSERT_TRUE(r.print(&blad)) << blad.toStdString();
    EXPECT_TRUE(po_wydruku);
    // The job went to the default printer; its output is there.
    for (int i = 0; i < 300 && QFileInfo(druk::wyjscie(QStringLiteral("kiosk-pdf"))).size() == 0; ++i)
        QThread::msleep(100);
    // The output file may be written after the job is accepted, hence the wait of up to 30 s
    // above.
    EXPECT_GT(QFileInfo(druk::wyjscie(QStringLiteral("kiosk-pdf"))).size(), 0);
}

TEST(Cups, ZnikniętaDrukarka)
{
    WYMAGA_CUPS();
    // The raw model is tried first; if lpadmin refuses it, the queue is added without a model.
    ASSERT_TRUE(lpadmin({"-p", "kiosk-znika", "-E", "-v", "file:///dev/null", "-m", "raw"}) ||
                lpadmin({"-p", "kiosk-znika", "-E", "-v", "file:///dev/null"}));
    TrzyStrony r;
    ReportPrinter d;
    d.generate(r, false);
    d.setPrinterIndex(indeks(QStringLiteral("kiosk-znika")));
    ASSERT_EQ(d.settings.printerName, QStringLiteral("kiosk-znika"));
    // The printer is deleted after it was chosen, so print finds the stored name gone.
    ASSERT_TRUE(lpadmin({"-x", "kiosk-znika"}));
    QString blad;
    bool po_wydruku = false;
    r.afterPrint = [&] { po_wydruku = true; };
    EXPECT_FALSE(d.print(&blad));
    EXPECT_EQ(blad, QStringLiteral("Drukarka \"kiosk-znika\" nie jest dostępna"));
    // No job was submitted, so there is no job number.
    EXPECT_EQ(d.lastJobId(), 0);
    r.printerSettings = d.settings;
    // Report::print with the same stale settings fails too, and does not run afterPrint.
    EXPECT_FALSE(r.print(&blad));
    EXPECT_FALSE(po_wydruku);
}
