#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "report/exports.h"
#include "report/report.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class TTimeOut;

namespace report {
class PageView;

// "DuplexPoziomy180" of the user's settings is 1.
bool ReadDuplexHorizontal180();
} // namespace report

// The preview of every report: pages, zoom, search, thumbnails and a toolbar of printer,
// tray, copies, two-sided printing and signing certificate choices.
class TQRStandardPreview : public QDialog {
    Q_OBJECT
public:
    static TQRStandardPreview* CreatePreview(QWidget* owner, report::ReportPrinter* aQRPrinter);
    ~TQRStandardPreview() override;

    // Shared by all preview windows; the window built last sets them.
    static QPointer<report::Report> PreviewReport;
    static QString PreviewTitle;
    static bool PreviewEventHandled;
    static bool SelectingPage, ChangingPage;

    report::ReportPrinter* FQRPrinter = nullptr;
    report::Orientation FReportOrientation = report::Orientation::Portrait;
    int LastProgress = 0;
    int ThumbFontHeight = 0, ThumbDrawWidth = 0, ThumbDrawHeight = 0, ThumbLeftMargin = 0, ThumbTopMargin = 0;
    bool ShowThumbs = true, ShowSearch = true;
    report::ZoomState InitZoom = report::ZoomState::ToFit;
    bool loadedReport = false;

    // Components.
    QToolBar *ToolBar1, *ToolBar2;
    QComboBox* drukarka;
    QComboBox* podajnik;
    QSpinBox* kopii;
    QCheckBox* dupleks;
    QComboBox* certyfikaty;
    QToolButton *PrintSetup, *Print, *LoadReport, *SaveReport, *Save2CSV, *Save2PDF, *MailPDF, *CancelButton;
    QToolButton *ZoomFit, *ZoomToWidth, *Zoom100, *SpeedButton1, *FirstPage, *PreviousPage, *nextPage, *LastPage,
        *GotoPageButton, *FindButton, *hideThumbs, *copybutton, *ExitButton;
    QTabWidget* Tabs;
    QWidget *TabThumbs, *TabSearchResult;
    QTableWidget* ThumbGrid;
    QGroupBox* GroupBox1;
    QLabel* SearchTextLabel;
    QListWidget* SearchResultBox;
    report::PageView* QRPreview;
    QStatusBar* StatusBar;
    QLabel* panele[4];
    QMenu* Zoommenu;
    TTimeOut* TimeOut;
    int mailTag = 0;      // MailPDF's tag
    int save2pdfImage = 18; // 19 while a certificate is chosen

    void Show();
    void SetButtonsEnabled(bool on);
    void RefreshPrinterControls();
    void SelectPage(int n);
    void UpdateInfo();
    void ResizeThumb();
    void LoadPrinterBins(const QString& printerName, QComboBox* list);
    static int SelectedItemValue(QComboBox* combo, int def);
    static void ApplyCustomBinCode(report::PrinterSettings& printer, int bin);
    static void ApplyDuplexSetting(report::PrinterSettings& printer, bool on, bool portrait);
    // "Nie podpisany", then the certificates of the user's store valid now.
    void LoadSigningCertificates(QComboBox* combo);
    void ApplyPreviewSetup(const report::PreviewController& c);
    // The certificate chosen for signing; none for "Nie podpisany".
    std::optional<platform::CertificateInfo> selectedCertificate() const;

    // The exports of this window; they keep the temporary mail files until it is destroyed.
    report::PreviewExports& exports() { return *m_exports; }
    // The PDF files written for mail.
    QStringList TmpFiles() const { return m_exports->tmpFiles(); }
    // The report as the exports see it: the printer's pages, titles, paper and the chosen
    // certificate; with `csv`, the data sets of the report and of its composite's members.
    report::ExportReport exportReport(std::vector<std::unique_ptr<report::CsvSource>>* csv = nullptr) const;

    // Handlers.
    void QRPreviewPageAvailable(int pageNum);
    void QRPreviewProgressUpdate(int progress);
    void drukarkaChange();
    void podajnikChange();
    void kopiiChange();
    void dupleksClick();
    void certyfikatyChange();
    void PrintClick();
    void PrintSetupClick();
    void ZoomToFitClick();
    void ZoomToWidthClick();
    void ZoomTo100Click();
    void N50Click(const QString& itemName);
    void FirstPageClick();
    void PrevPageClick();
    void NextPageClick();
    void LastPageClick();
    void GotoPageButtonClick();
    void FindButtonClick();
    void SearchResultBoxClick();
    void ThumbGridSelectCell(int row);
    void hideThumbsClick();
    void copybuttonClick();
    void CancelButtonClick();
    void SaveClick();
    void LoadClick();
    void Save2PDFClick();
    void MailPDFClick();
    void Save2CSVClick();
    void escExecute();

    // A message of the window (tests may catch it in showMessage).
    void message(const QString& text);

    // Dialog answers for tests: the go-to-page box and the search dialog (text, match case).
    std::function<QString(const QString& caption, const QString& prompt, const QString& value, bool& ok)> askText;
    std::function<bool(QString& text, bool& matchCase)> GetTextSearch;
    std::function<void(const QString& text)> showMessage;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TQRStandardPreview(QWidget* owner, report::ReportPrinter* printer);
    bool hook(report::PreviewEvent ev, const QString& name);
    template <typename F>
    void action(QToolButton* sender, F&& run);
    void copyChoicesToReports(const std::function<void(report::PrinterSettings&)>& set);
    void FormShow();
    void applyTray();
    void loadReportFile(const QString& path);
    bool m_shown = false;
    std::unique_ptr<report::PreviewExports> m_exports;
    QList<report::CertificateChoice> m_certificates; // the items of certyfikaty, in order
};
