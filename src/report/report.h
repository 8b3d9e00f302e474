#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "report/reportpage.h"

namespace fb {
class Dataset;
}

namespace report {

enum class Orientation { Portrait, Landscape };

// Output bins by their standard numbers; a printer's own trays use custom bin codes.
enum OutputBin {
    binFirst = 1, binUpper = 1, binLower = 2, binMiddle = 3, binManual = 4, binEnvelope = 5, binEnvManual = 6,
    binAuto = 7, binTractor = 8, binSmallFormat = 9, binLargeFormat = 10, binLargeCapacity = 11, binCassette = 14,
    binLast = 14
};

// Extended duplex values.
enum { duplexSimplex = 1, duplexVertical = 2, duplexHorizontal = 3 };

struct PrinterSettings {
    int printerIndex = -1;  // in the printer list; -1 = the default printer
    QString printerName;    // the printer the index named when it was chosen
    int copies = 1;
    bool collate = true;
    int firstPage = 0;      // 0 = all pages
    int lastPage = 0;
    bool duplex = false;
    bool extendedDuplexFlag = false;
    int extendedDuplex = duplexSimplex;
    int outputBin = binAuto;
    bool useCustomBin = false;
    int customBinCode = 0;  // a tray's place in the printer's list of media sources
    Orientation orientation = Orientation::Portrait;
    int paperSize = A4;
    bool operator==(const PrinterSettings&) const = default;

    QSizeF pageSizeMm() const; // paper size turned for the orientation
};

enum class ZoomState { ToFit, ToWidth, Other, Hundred };

struct PreviewSettings {
    bool showThumbs = true;
    bool showSearch = true;
    ZoomState initialZoom = ZoomState::ToFit;
    int zoom = 100;
    Qt::WindowState state = Qt::WindowMaximized;
    QRect geometry;                 // used unless maximised
    bool stayOnTop = true;
};

// A report's own choice of the preview's look: what it shows and which buttons it offers.
struct PreviewController {
    bool showThumbs = true;
    bool showSearch = true; // also the find button
    ZoomState initialZoom = ZoomState::ToWidth;
    Qt::WindowState state = Qt::WindowMaximized;
    QRect geometry;
    bool stayOnTop = true;
    bool showLoad = true, showSave = true, showCancel = true, showPrint = true, showPrintSetup = true;
    bool showGotoPage = true, showZoomPick = true, showZoom100 = true, showZoomFit = true, showZoomWidth = true;
    bool showFirst = true, showPrevious = true, showNext = true, showLast = true;
    bool minimizeButton = true, maximizeButton = true, systemMenu = true;
};

enum class PreviewEvent { Open, Close, Copy, Print, PrintSetup, Load, Save, Cancel };

class Report;

// Holds the generated pages of a report and prints them.
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    enum Status { mpReady, mpBusy, mpFinished };

    explicit ReportPrinter(QObject* parent = nullptr);
    ~ReportPrinter() override;

    PrinterSettings settings;
    QString title;

    // The printers of the CUPS server, read afresh.
    QStringList printers() const;
    // Chooses a printer by its index in printers() (-1: the default one).
    void setPrinterIndex(int index);
    // The printer a job goes to: the chosen one, else the default one.
    QString printerName() const;

    Status status() const { return m_status; }
    int pageCount() const { return int(m_pages.size()); }
    const Page* page(int number) const; // from 1; null when there is none

    // Generating: pages are added one by one and announced.
    void begin();
    Page& addPage(const QSizeF& sizeMm);
    void pageDone();
    void finish();
    void clear();

    // Generates the report's pages; asynchronous ones come one per pass of the event loop,
    // so a preview shows the first page while later ones are made.
    void generate(Report& report, bool asynchronous);
    Report* report() const { return m_report; }

    // The pages as the report file (".QRP"); nothing under the name is replaced on failure.
    bool save(const QString& path, QString* error) const;
    bool load(const QString& path, QString* error);

    // All pages as an unsigned PDF file, each at its own paper size, through the same writer
    // as the signed export (PdfDocumentFilter); nothing is left under the name on failure.
    bool writePdf(const QString& path, QString* error) const;
    // Prints through CUPS with the settings; false with the reason.
    bool print(QString* error);
    int lastJobId() const { return m_lastJob; }

    // The preview window showing this printer asks to be let go.
    void closePreview(QObject* preview);

signals:
    void pageAvailable(int pageNumber);
    void progressUpdate(int percent);
    void generationFinished();

private:
    void nextPage();

    std::vector<std::unique_ptr<Page>> m_pages;
    Status m_status = mpReady;
    QPointer<Report> m_report;
    int m_generated = 0;
    bool m_more = false;
    int m_lastJob = 0;
};

class CompositeReport;

// A report: its pages come from createPage, page by page.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    QString reportTitle;
    PrinterSettings printerSettings;
    PreviewSettings preview;
    const PreviewController* previewSetup = nullptr; // when set, it decides the preview's look
    CompositeReport* parentComposite = nullptr;
    fb::Dataset* dataSet = nullptr;  // the data the report was made from, when it has them
    int pagesInPreview = 0;           // stop generating a preview after this many pages (0: all)
    bool printAfterSetup = false;
    bool printFlagA = false;
    int tag = 0;
    bool userCancel = false;
    bool printIfEmpty = true;

    // Hook of the preview window; `handled` set skips the window's own action.
    std::function<void(QObject* sender, PreviewEvent event, const QString& name, bool& handled)> onPreviewEvent;
    // Runs after the report has gone to the printer.
    std::function<void()> afterPrint;
    // Draws page `number` (from 1); true when more pages follow. Used by the default createPage.
    std::function<bool(PageCanvas& canvas, int number)> onPage;

    // Page size of this report's pages.
    virtual QSizeF pageSizeMm() const { return printerSettings.pageSizeMm(); }
    virtual bool createPage(PageCanvas& canvas, int number);
    // Called before the first page of a generation.
    virtual void beginGeneration() {}

    // Generates and prints with printerSettings; runs afterPrint on success.
    bool print(QString* error = nullptr);
    // Generates into a preview window shown modally.
    void previewModal();
    // The printer-setup dialog; false (and tag 1) when cancelled.
    bool printerSetup();
};

// Several reports printed as one: their pages follow each other.
class CompositeReport : public Report {
    Q_OBJECT
public:
    explicit CompositeReport(QObject* parent = nullptr);
    QList<Report*> reports;
    void add(Report* r);
    bool createPage(PageCanvas& canvas, int number) override;
    void beginGeneration() override;
    QSizeF pageSizeMm() const override;

private:
    int m_member = 0;
    int m_memberPage = 0;
};

} // namespace report
