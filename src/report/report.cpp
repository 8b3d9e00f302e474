/*
 * Runs report generation, storage, PDF export and printing. ReportPrinter asks a Report for one
 * page at a time through createPage, either in a loop or one page per event-loop turn, keeps the
 * pages and emits progress and page signals. save and load move those pages through a checksummed
 * file. print turns them into a temporary PDF through PdfDocumentFilter and hands that to the cups
 * helpers. Report passes each page to its onPage callback, and CompositeReport strings several
 * reports into one page sequence.
 */
#include "report/report.h"

#include "report/cupsprinting.h"
#include "report/pdfeksport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

namespace report {

QSizeF PrinterSettings::pageSizeMm() const
{
    const QSizeF s = paperSizeMm(paperSize);
    // Landscape swaps the paper's width and height.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

// ---------------------------------------------------------------- report printer

ReportPrinter::ReportPrinter(QObject* parent) : QObject(parent) {}
ReportPrinter::~ReportPrinter() = default;

QStringList ReportPrinter::printers() const
{
    return cups::printerNames();
}

void ReportPrinter::setPrinterIndex(int index)
{
    const QStringList list = printers();
    // An index outside the CUPS list clears the choice, so printerName() falls back to the CUPS
    // default.
    if (index < 0 || index >= list.size()) {
        settings.printerIndex = -1;
        settings.printerName.clear();
        return;
    }
    settings.printerIndex = index;
    settings.printerName = list.at(index);
}

QString ReportPrinter::printerName() const
{
    return settings.printerName.isEmpty() ? cups::defaultPrinter() : settings.printerName;
}

const Page* ReportPrinter::page(int number) const
{
    // Page numbers are 1-based; 0 or a number past the end gives nullptr.
    if (number < 1 || number > int(m_pages.size()))
        return nullptr;
    return m_pages[number - 1].get();
}

void ReportPrinter::clear()
{
    m_pages.clear();
    m_status = mpReady;
    m_generated = 0;
}

void ReportPrinter::begin()
{
    clear();
    m_status = mpBusy;
}

Page& ReportPrinter::addPage(const QSizeF& sizeMm)
{
    m_pages.push_back(std::make_unique<Page>());
    m_pages.back()->sizeMm = sizeMm;
    return *m_pages.back();
}

void ReportPrinter::pageDone()
{
    emit pageAvailable(pageCount());
}

void ReportPrinter::finish()
{
    m_status = mpFinished;
    m_more = false;
    emit progressUpdate(100);
    emit pageAvailable(pageCount());
    emit generationFinished();
}

void ReportPrinter::generate(Report& r, bool asynchronous)
{
    begin();
    m_report = &r;
    r.userCancel = false;
    title = r.reportTitle;
    // The report's title and settings overwrite whatever the caller set on the printer.
    settings = r.printerSettings;
    r.beginGeneration();
    m_more = true;
    emit progressUpdate(0);
    // Asynchronous: only the first page is scheduled and the call returns at once, and each page
    // schedules the next. Synchronous: pages are made here until finish changes the status.
    if (asynchronous) {
        QTimer::singleShot(0, this, &ReportPrinter::nextPage);
        return;
    }
    while (m_status == mpBusy)
        nextPage();
}

void ReportPrinter::nextPage()
{
    // A timer that fires after finish or clear does nothing.
    if (m_status != mpBusy)
        return;
    Report* r = m_report;
    // Cancelling takes effect only once a page exists, so a run cancelled before its first page
    // still yields one page.
    if (!r || (r->userCancel && pageCount() > 0)) {
        finish();
        return;
    }
    bool more = false;
    // The page is added before the report draws, so it counts even when createPage returns false.
    // A report without onPage therefore yields one blank page.
    Page& p = addPage(r->pageSizeMm());
    {
        // The block ends the canvas's lifetime before the page is announced.
        PageCanvas canvas(p);
        more = r->createPage(canvas, pageCount());
    }
    pageDone();
    if (!more || !m_report || m_report->userCancel) {
        finish();
        return;
    }
    // Checked again so nothing is scheduled if the status changed while pageAvailable was handled.
    if (m_status == mpBusy)
        QTimer::singleShot(0, this, &ReportPrinter::nextPage);
}

void ReportPrinter::closePreview(QObject*)
{
    // Only a run in progress is cancelled; nextPage acts on the flag.
    if (m_status == mpBusy && m_report)
        m_report->userCancel = true;
}

// ---------------------------------------------------------------- report file

namespace {
// File layout: the 8 raw magic bytes, the version, the payload's SHA-256, then the payload as a
// byte array.
const QByteArray kMagic = QByteArrayLiteral("KIOSKQRP");
constexpr quint32 kVersion = 1;
// A 1 GiB limit on the whole file, checked before anything is read.
constexpr qint64 kMaxFile = qint64(1) << 30;
const QString kBadFile = QStringLiteral("Plik \"%1\" nie jest prawidłowym plikiem raportu");
} // namespace

bool ReportPrinter::save(const QString& path, QString* error) const
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        // Payload: title, orientation (1 landscape, 0 portrait), paper code and page count, then
        // for each page its size, picture bytes and text runs.
        s << title << qint32(settings.orientation == Orientation::Landscape ? 1 : 0) << qint32(settings.paperSize)
          << qint32(pageCount());
        for (const auto& p : m_pages) {
            s << p->sizeMm << QByteArray(p->picture.data(), p->picture.size()) << qint32(p->texts.size());
            for (const TextRun& t : p->texts)
                s << t.rectMm << t.text;
        }
    }
    // QSaveFile replaces the target only on commit, so a failed save leaves an existing file
    // intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    s.writeRawData(kMagic.constData(), kMagic.size());
    s << kVersion << QCryptographicHash::hash(payload, QCryptographicHash::Sha256) << payload;
    if (s.status() != QDataStream::Ok || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool ReportPrinter::load(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(path);
    if (!f.exists())
        return fail(QStringLiteral("Plik nie istnieje"));
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    if (f.size() > kMaxFile)
        return fail(kBadFile.arg(path));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    QByteArray magic(kMagic.size(), '\0');
    if (s.readRawData(magic.data(), magic.size()) != magic.size() || magic != kMagic)
        return fail(kBadFile.arg(path));
    quint32 version = 0;
    s >> version;
    if (s.status() != QDataStream::Ok)
        return fail(kBadFile.arg(path));
    if (version != kVersion)
        return fail(QStringLiteral("Plik raportu \"%1\" ma nieobsługiwaną wersję %2").arg(path).arg(version));
    QByteArray hash, payload;
    s >> hash >> payload;
    // The hash is checked before any parsing, so a corrupted payload is rejected whole.
    if (s.status() != QDataStream::Ok || QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != hash)
        return fail(QStringLiteral("Plik raportu \"%1\" jest uszkodzony").arg(path));

    QDataStream p(payload);
    p.setVersion(QDataStream::Qt_6_4);
    QString t;
    qint32 orient = 0, paper = 0, count = 0;
    p >> t >> orient >> paper >> count;
    if (p.status() != QDataStream::Ok || count < 0)
        return fail(QStringLiteral("Plik raportu \"%1\" jest uszkodzony").arg(path));
    // Pages are parsed into a local list; the printer's pages, title and settings change only
    // after the whole file has been read.
    std::vector<std::unique_ptr<Page>> pages;
    for (qint32 i = 0; i < count; ++i) {
        auto page = std::make_unique<Page>();
        QByteArray pic;
        qint32 runs = 0;
        p >> page->sizeMm >> pic >> runs;
        // An empty picture is never set and stays null, so the check below rejects it.
        if (p.status() == QDataStream::Ok && !pic.isEmpty())
            page->picture.setData(pic.constData(), uint(pic.size()));
        // A picture that fails its own format check comes back null.
        if (p.status() != QDataStream::Ok || runs < 0 || page->sizeMm.isEmpty() || page->picture.isNull())
            return fail(QStringLiteral("Plik raportu \"%1\" jest uszkodzony").arg(path));
        // Stops at the first stream error; the status check after the loop reports it.
        for (qint32 j = 0; j < runs && p.status() == QDataStream::Ok; ++j) {
            TextRun r;
            p >> r.rectMm >> r.text;
            page->texts.append(r);
        }
        if (p.status() != QDataStream::Ok)
            return fail(QStringLiteral("Plik raportu \"%1\" jest uszkodzony").arg(path));
        pages.push_back(std::move(page));
    }
    m_pages = std::move(pages);
    title = t;
    // Any orientation code other than 1 reads as portrait.
    settings.orientation = orient == 1 ? Orientation::Landscape : Orientation::Portrait;
    settings.paperSize = paper;
    // A loaded report counts as finished, just as after generation.
    m_status = mpFinished;
    return true;
}

// ---------------------------------------------------------------- printing

bool ReportPrinter::writePdf(const QString& path, QString* error) const
{
    if (m_pages.empty()) {
        if (error)
            *error = QStringLiteral("Raport nie ma stron");
        return false;
    }
    try {
        // No signer certificate is set on the filter here. The report title comes from the last
        // generated report and is empty after only a load.
        PdfDocumentFilter(path).writePdfDocument(pdfSourceOf(*this, m_report ? m_report->reportTitle : QString()));
    } catch (const PdfError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

PdfSource pdfSourceOf(const ReportPrinter& printer, const QString& reportTitle)
{
    PdfSource s;
    s.printerTitle = printer.title;
    s.reportTitle = reportTitle;
    s.paperSize = printer.settings.paperSize;
    s.landscape = printer.settings.orientation == Orientation::Landscape;
    // n runs from 1 to pageCount, so page never returns null here. pictureSize tells the writer
    // the picture spans the whole paper at kUnitsPerMm units per millimetre.
    for (int n = 1; n <= printer.pageCount(); ++n) {
        const Page* p = printer.page(n);
        // The picture is recorded over the whole paper in the logical unit.
        s.pages.append(PdfPage{p->picture, p->sizeMm, p->sizeMm * kUnitsPerMm});
    }
    return s;
}

bool ReportPrinter::print(QString* error)
{
    m_lastJob = 0;
    // The temporary file only reserves a unique name. It is closed so writePdf can write by path,
    // and it is removed when tmp goes out of scope after submission.
    QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/kiosk-wydruk-XXXXXX.pdf"));
    if (!tmp.open()) {
        if (error)
            *error = tmp.errorString();
        return false;
    }
    tmp.close();
    if (!writePdf(tmp.fileName(), error))
        return false;
    cups::JobOptions o;
    o.printer = settings.printerName;
    o.title = title;
    o.copies = settings.copies;
    o.collate = settings.collate;
    o.firstPage = settings.firstPage;
    o.lastPage = settings.lastPage;
    // The media size comes from the first page only.
    o.media = cups::mediaFor(m_pages.front()->sizeMm.width(), m_pages.front()->sizeMm.height());
    // The extended code wins when its flag is set, and plain duplex means long edge. Any code
    // other than horizontal or vertical prints one-sided.
    if (settings.duplex || settings.extendedDuplexFlag) {
        const int d = settings.extendedDuplexFlag ? settings.extendedDuplex : duplexVertical;
        o.sides = d == duplexHorizontal ? QStringLiteral("two-sided-short-edge")
                  : d == duplexVertical ? QStringLiteral("two-sided-long-edge")
                                        : QStringLiteral("one-sided");
    } else {
        o.sides = QStringLiteral("one-sided");
    }
    if (settings.useCustomBin && settings.customBinCode > 0) {
        // The trays of printerName(), so the CUPS default when no printer is chosen. The last
        // matching tray wins; with no match mediaSource stays unset.
        const QList<cups::Tray> list = cups::trays(printerName());
        for (const cups::Tray& t : list)
            if (t.bin == settings.customBinCode)
                o.mediaSource = t.keyword;
    }
    // m_lastJob was reset to 0 at the start, so any earlier return leaves 0; success means a job
    // id above 0.
    m_lastJob = cups::printFile(tmp.fileName(), o, error);
    return m_lastJob > 0;
}

// ---------------------------------------------------------------- reports

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

bool Report::createPage(PageCanvas& canvas, int number)
{
    // Without onPage this returns false, which makes the first page the last.
    return onPage ? onPage(canvas, number) : false;
}

bool Report::print(QString* error)
{
    // The local printer generates synchronously, so all pages exist before printing; it and its
    // pages are gone when this returns.
    ReportPrinter printer;
    printer.settings = printerSettings;
    printer.generate(*this, false);
    printer.settings = printerSettings;
    if (!printer.print(error))
        return false;
    // Called only after the job was submitted.
    if (afterPrint)
        afterPrint();
    return true;
}

CompositeReport::CompositeReport(QObject* parent) : Report(parent) {}

void CompositeReport::add(Report* r)
{
    reports.append(r);
    r->parentComposite = this;
}

QSizeF CompositeReport::pageSizeMm() const
{
    // Before beginGeneration or after the last member, Report's own size is used. nextPage asks
    // for the size before createPage, so each page takes the size of the member about to draw it.
    if (m_member >= 0 && m_member < reports.size())
        return reports.at(m_member)->pageSizeMm();
    return Report::pageSizeMm();
}

void CompositeReport::beginGeneration()
{
    m_member = 0;
    m_memberPage = 0;
    for (Report* r : reports)
        r->beginGeneration();
}

bool CompositeReport::createPage(PageCanvas& canvas, int number)
{
    if (m_member >= reports.size())
        return false;
    // The overall number is ignored; each member counts its own pages from 1.
    const bool more = reports.at(m_member)->createPage(canvas, ++m_memberPage);
    if (!more) {
        ++m_member;
        m_memberPage = 0;
    }
    // Example: A returns true then false, B returns false. Page 1 is A1 (true). Page 2 is A2,
    // which ends A; it returns true because B remains. Page 3 is B1, which ends B and returns
    // false. Three pages in all.
    return m_member < reports.size();
}

} // namespace report
