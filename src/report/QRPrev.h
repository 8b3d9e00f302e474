#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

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

// A certificate the user can sign a PDF with.
struct SigningCertificate {
    QString displayName;
    QString path; // where the certificate store keeps it
    QDateTime notBefore, notAfter;
};
// The user's certificates, all of them; the preview lists those valid now. The default reads
// PEM files from the folder in KIOSK_CERT_DIR (none when unset); the certificate store
// replaces it.
using CertificateSource = std::function<QList<SigningCertificate>()>;
void setCertificateSource(CertificateSource source);
QList<SigningCertificate> certificatesValidAt(const QDateTime& when);

// Mail is offered when xdg-email and a mail handler exist.
bool mailAvailable();
// The same answer without waiting: `done` runs (in `context`'s thread) once it is known.
void mailAvailableAsync(QObject* context, std::function<void(bool)> done);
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
    QStringList TmpFiles;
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
    void LoadSigningCertificates(QComboBox* combo);
    void ApplyPreviewSetup(const report::PreviewController& c);
    // The certificate chosen for signing; empty path for "Nie podpisany".
    report::SigningCertificate selectedCertificate() const;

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
    void escExecute();

    // Other modules add their actions to every window built (the PDF, CSV and mail exports
    // connect Save2PDF, MailPDF and Save2CSV here).
    using Extension = std::function<void(TQRStandardPreview& window)>;
    static void addExtension(Extension e);
    // Runs an action the window's way: only when no generation runs and the sender is enabled,
    // with the toolbar disabled meanwhile.
    void runAction(QToolButton* sender, const std::function<void()>& run);
    // A message of the window (tests may catch it in showMessage).
    void message(const QString& text);

    // Dialog answers for tests: the go-to-page box and the search dialog (text, match case).
    std::function<QString(const QString& caption, const QString& prompt, const QString& value, bool& ok)> askText;
    std::function<bool(QString& text, bool& matchCase)> GetTextSearch;
    std::function<QString(const QString& title, const QString& filter)> askSaveName, askOpenName;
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
    bool m_shown = false;
};
