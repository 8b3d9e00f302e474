/*
 * The print-preview window for a ReportPrinter. CreatePreview builds the window, applies the
 * report's preview choices and subscribes to the printer's pageAvailable and progressUpdate
 * signals. While pages are being generated, most controls stay disabled and the newest page is
 * left out of the thumbnails and of "last page". Printer, tray, copies and duplex choices go into
 * the printer's settings and are copied to the report and its parent composite. Toolbar actions
 * run through action(), which disables the buttons for their duration. Each report-facing step
 * first offers the event to the report's onPreviewEvent via hook(). PreviewReport, PreviewTitle
 * and the page flags are class-wide, so the most recently created preview sets them for all.
 */
#include "report/QRPrev.h"

#include "screens/TimeOut.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "report/cupsprinting.h"
#include "report/filterlibrary.h"
#include "report/pageview.h"
#include "report/pdfeksport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdexcept>

using namespace report;

namespace report {

// True only when the stored text, trimmed, parses as exactly 1. A missing value, "0" or text gives
// false.
bool ReadDuplexHorizontal180()
{
    return platform::SettingsStore::user()
               .readString(QStringLiteral("Software\\LUMERA\\Ustawienia"), QStringLiteral("DuplexPoziomy180"))
               .trimmed()
               .toInt() == 1;
}

} // namespace report

// A QPointer, so it reads as null once the report object is deleted. Every method here checks it
// before use.
QPointer<Report> TQRStandardPreview::PreviewReport;
QString TQRStandardPreview::PreviewTitle;
bool TQRStandardPreview::PreviewEventHandled = false;
// Re-entry guards. SelectingPage stops the thumbnail-grid handler from reacting to a selection
// made by SelectPage. ChangingPage stops it from reacting while a page change is already in
// progress.
bool TQRStandardPreview::SelectingPage = false;
bool TQRStandardPreview::ChangingPage = false;

namespace {

// The composite a report's data and choices also belong to: its parent, or the report
// itself when a composite is previewed on its own.
const CompositeReport* compositeOf(const Report* r)
{
    if (!r)
        return nullptr;
    if (r->parentComposite)
        return r->parentComposite;
    return qobject_cast<const CompositeReport*>(r);
}

// The returned button's toolbar action is what later show/hide code finds through widgetForAction.
QToolButton* przycisk(QToolBar* bar, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}
} // namespace

TQRStandardPreview::TQRStandardPreview(QWidget* owner, ReportPrinter* printer) : QDialog(owner), FQRPrinter(printer)
{
    setObjectName(QStringLiteral("QRStandardPreview"));
    // The window deletes itself once a close is accepted, so anything parented to it, such as the
    // printer in previewModal, goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(994, 611);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    ToolBar2 = new QToolBar(this);
    drukarka = new QComboBox(ToolBar2);
    drukarka->setObjectName(QStringLiteral("drukarka"));
    drukarka->setFixedWidth(233);
    ToolBar2->addWidget(drukarka);
    podajnik = new QComboBox(ToolBar2);
    podajnik->setObjectName(QStringLiteral("podajnik"));
    podajnik->setFixedWidth(188);
    ToolBar2->addWidget(podajnik);
    kopii = new QSpinBox(ToolBar2);
    kopii->setObjectName(QStringLiteral("kopii"));
    kopii->setRange(1, 9999);
    kopii->setValue(1);
    ToolBar2->addWidget(kopii);
    dupleks = new QCheckBox(QStringLiteral("druk dwustronny"), ToolBar2);
    dupleks->setObjectName(QStringLiteral("dupleks"));
    ToolBar2->addWidget(dupleks);
    PrintSetup = przycisk(ToolBar2, QStringLiteral("PrintSetup"), QStringLiteral("Ustawienia"), QStringLiteral("Ustawienia drukarki"));
    Print = przycisk(ToolBar2, QStringLiteral("Print"), QStringLiteral("Drukuj"), QStringLiteral("Drukuj"));
    LoadReport = przycisk(ToolBar2, QStringLiteral("LoadReport"), QStringLiteral("Otwórz"), QStringLiteral("Załąduj raport"));
    SaveReport = przycisk(ToolBar2, QStringLiteral("SaveReport"), QStringLiteral("Zapisz"), QStringLiteral("Zapisz raport"));
    Save2CSV = przycisk(ToolBar2, QStringLiteral("Save2CSV"), QStringLiteral("CSV"),
                        QStringLiteral("Eksport danych użytych do stworzenia rapotu w formacie CSV"));
    certyfikaty = new QComboBox(ToolBar2);
    certyfikaty->setObjectName(QStringLiteral("certyfikaty"));
    certyfikaty->setFixedWidth(186);
    ToolBar2->addWidget(certyfikaty);
    Save2PDF = przycisk(ToolBar2, QStringLiteral("Save2PDF"), QStringLiteral("PDF"), QStringLiteral("Zapis dokument w formacie  PDF"));
    MailPDF = przycisk(ToolBar2, QStringLiteral("MailPDF"), QStringLiteral("E-mail"),
                       QStringLiteral("Wyślij dokument w formacie PDF za pomocą poczty e-mail"));
    CancelButton = przycisk(ToolBar2, QStringLiteral("CancelButton"), QStringLiteral("Anuluj"), QStringLiteral("Anuluj raport"));
    // These stay disabled until the printer reports pages. QRPreviewPageAvailable and
    // SetButtonsEnabled turn them on once generation has finished.
    for (QWidget* w : std::initializer_list<QWidget*>{drukarka, podajnik, kopii, dupleks, PrintSetup, Print, LoadReport,
                                                       SaveReport, Save2CSV, Save2PDF, MailPDF, CancelButton})
        w->setEnabled(false);
    lay->addWidget(ToolBar2);

    ToolBar1 = new QToolBar(this);
    ZoomFit = przycisk(ToolBar1, QStringLiteral("ZoomFit"), QStringLiteral("Cała"), QStringLiteral("Przybliżenie z dopasowaniem"));
    ZoomToWidth = przycisk(ToolBar1, QStringLiteral("ZoomToWidth"), QStringLiteral("Szerokość"), QStringLiteral("Przybliż według szerokości"));
    Zoom100 = przycisk(ToolBar1, QStringLiteral("Zoom100"), QStringLiteral("100%"), QStringLiteral("100% Rozmiaru"));
    // Only one of the three zoom modes shows as checked at a time.
    for (QToolButton* b : {ZoomFit, ZoomToWidth, Zoom100}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    SpeedButton1 = przycisk(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("%"), QStringLiteral("Ustaw powiększenie"));
    FirstPage = przycisk(ToolBar1, QStringLiteral("FirstPage"), QStringLiteral("|<"), QStringLiteral("Pierwsza strona"));
    PreviousPage = przycisk(ToolBar1, QStringLiteral("PreviousPage"), QStringLiteral("<"), QStringLiteral("Poprzednia strona"));
    nextPage = przycisk(ToolBar1, QStringLiteral("nextPage"), QStringLiteral(">"), QStringLiteral("Następna strona"));
    LastPage = przycisk(ToolBar1, QStringLiteral("LastPage"), QStringLiteral(">|"), QStringLiteral("Ostatnia strona"));
    GotoPageButton = przycisk(ToolBar1, QStringLiteral("GotoPageButton"), QStringLiteral("Strona"), QStringLiteral("Wybierz stronę"));
    FindButton = przycisk(ToolBar1, QStringLiteral("FindButton"), QStringLiteral("Szukaj"), QStringLiteral("Szukaj tekstu"));
    hideThumbs = przycisk(ToolBar1, QStringLiteral("hideThumbs"), QStringLiteral("Miniatury"), QStringLiteral("Pokaż/Ukryj Miniatury"));
    copybutton = przycisk(ToolBar1, QStringLiteral("copybutton"), QStringLiteral("Kopiuj"), QStringLiteral("Kopiuj stronę do schowka"));
    ExitButton = przycisk(ToolBar1, QStringLiteral("ExitButton"), QStringLiteral("Zamknij"), QStringLiteral("Zamknij podgląd"));
    // Navigation buttons are enabled by CreatePreview; copy and find wait for a finished report.
    for (QToolButton* b : {FirstPage, PreviousPage, nextPage, LastPage, GotoPageButton, FindButton, copybutton})
        b->setEnabled(false);
    // This relies on ExitButton being the last button added to ToolBar1. Adding a button after it
    // would hide that one instead.
    ToolBar1->actions().last()->setVisible(false); // ExitButton is hidden, still consulted
    lay->addWidget(ToolBar1);

    auto* srodek = new QHBoxLayout;
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setFixedWidth(193);
    Tabs->setFocusPolicy(Qt::StrongFocus);
    TabThumbs = new QWidget;
    ThumbGrid = new QTableWidget(0, 1, TabThumbs);
    ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    ThumbGrid->horizontalHeader()->hide();
    ThumbGrid->verticalHeader()->hide();
    ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ThumbGrid->verticalHeader()->setDefaultSectionSize(90);
    auto* lt = new QVBoxLayout(TabThumbs);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(ThumbGrid);
    TabSearchResult = new QWidget;
    GroupBox1 = new QGroupBox(QStringLiteral("Przeszukaj tekst"), TabSearchResult);
    SearchTextLabel = new QLabel(GroupBox1);
    auto* lg = new QVBoxLayout(GroupBox1);
    lg->addWidget(SearchTextLabel);
    SearchResultBox = new QListWidget(TabSearchResult);
    SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
    SearchResultBox->setEnabled(false);
    auto* ls = new QVBoxLayout(TabSearchResult);
    ls->addWidget(GroupBox1);
    ls->addWidget(SearchResultBox, 1);
    Tabs->addTab(TabThumbs, QStringLiteral("Miniaturki"));
    Tabs->addTab(TabSearchResult, QStringLiteral("Wyniki wyszukiwania"));
    srodek->addWidget(Tabs);
    QRPreview = new PageView(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->setZoom(100);
    srodek->addWidget(QRPreview, 1);
    lay->addLayout(srodek, 1);

    StatusBar = new QStatusBar(this);
    // Panel 0 shows progress, 1 the page, 2 the zoom and 3 the title, which takes the remaining
    // width.
    const int szer[4] = {60, 120, 120, 50};
    const char* tekst[4] = {"0%", "Strona", "Powiększenie", "Raport"};
    for (int i = 0; i < 4; ++i) {
        panele[i] = new QLabel(QString::fromUtf8(tekst[i]), StatusBar);
        panele[i]->setMinimumWidth(szer[i]);
        StatusBar->addWidget(panele[i], i == 3 ? 1 : 0);
    }
    panele[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addWidget(StatusBar);

    Zoommenu = new QMenu(this);
    // Sixteen entries from 50% to 200%. Each action is named "N" plus its percentage, for example
    // "N120", and N50Click reads the number back from that name.
    for (int z = 50; z <= 200; z += 10) {
        QAction* a = Zoommenu->addAction(QStringLiteral("%1%").arg(z));
        a->setObjectName(QStringLiteral("N%1").arg(z));
        connect(a, &QAction::triggered, this, [this, a] { N50Click(a->objectName()); });
    }

    // Keys of the action list.
    struct Skrot {
        QKeySequence key;
        void (TQRStandardPreview::*run)();
    };
    const Skrot skroty[] = {
        {Qt::Key_F9, &TQRStandardPreview::PrintClick},         {Qt::Key_F4, &TQRStandardPreview::ZoomToFitClick},
        {Qt::Key_F3, &TQRStandardPreview::ZoomToWidthClick},   {Qt::Key_F2, &TQRStandardPreview::ZoomTo100Click},
        {Qt::CTRL | Qt::Key_F6, &TQRStandardPreview::FirstPageClick}, {Qt::Key_F6, &TQRStandardPreview::PrevPageClick},
        {Qt::CTRL | Qt::Key_F7, &TQRStandardPreview::LastPageClick},  {Qt::Key_F7, &TQRStandardPreview::NextPageClick},
        {Qt::CTRL | Qt::Key_I, &TQRStandardPreview::GotoPageButtonClick},
        {Qt::CTRL | Qt::Key_T, &TQRStandardPreview::FindButtonClick},
        {Qt::Key_F12, &TQRStandardPreview::PrintSetupClick},   {Qt::CTRL | Qt::Key_S, &TQRStandardPreview::SaveClick},
        {Qt::CTRL | Qt::Key_O, &TQRStandardPreview::LoadClick}, {Qt::Key_Escape, &TQRStandardPreview::escExecute},
    };
    // Window-wide shortcuts work whichever child has focus; Escape closes through escExecute.
    for (const Skrot& s : skroty) {
        auto* sc = new QShortcut(s.key, this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, s.run);
    }

    connect(ZoomFit, &QToolButton::clicked, this, &TQRStandardPreview::ZoomToFitClick);
    connect(ZoomToWidth, &QToolButton::clicked, this, &TQRStandardPreview::ZoomToWidthClick);
    connect(Zoom100, &QToolButton::clicked, this, &TQRStandardPreview::ZoomTo100Click);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        Zoommenu->popup(mapToGlobal(SpeedButton1->geometry().bottomLeft()));
    });
    connect(FirstPage, &QToolButton::clicked, this, &TQRStandardPreview::FirstPageClick);
    connect(PreviousPage, &QToolButton::clicked, this, &TQRStandardPreview::PrevPageClick);
    connect(nextPage, &QToolButton::clicked, this, &TQRStandardPreview::NextPageClick);
    connect(LastPage, &QToolButton::clicked, this, &TQRStandardPreview::LastPageClick);
    connect(GotoPageButton, &QToolButton::clicked, this, &TQRStandardPreview::GotoPageButtonClick);
    connect(FindButton, &QToolButton::clicked, this, &TQRStandardPreview::FindButtonClick);
    connect(hideThumbs, &QToolButton::clicked, this, &TQRStandardPreview::hideThumbsClick);
    connect(copybutton, &QToolButton::clicked, this, &TQRStandardPreview::copybuttonClick);
    connect(ExitButton, &QToolButton::clicked, this, &TQRStandardPreview::escExecute);
    connect(CancelButton, &QToolButton::clicked, this, &TQRStandardPreview::CancelButtonClick);
    connect(Print, &QToolButton::clicked, this, &TQRStandardPreview::PrintClick);
    connect(PrintSetup, &QToolButton::clicked, this, &TQRStandardPreview::PrintSetupClick);
    connect(SaveReport, &QToolButton::clicked, this, &TQRStandardPreview::SaveClick);
    connect(LoadReport, &QToolButton::clicked, this, &TQRStandardPreview::LoadClick);
    connect(Save2PDF, &QToolButton::clicked, this, &TQRStandardPreview::Save2PDFClick);
    connect(MailPDF, &QToolButton::clicked, this, &TQRStandardPreview::MailPDFClick);
    connect(Save2CSV, &QToolButton::clicked, this, &TQRStandardPreview::Save2CSVClick);
    connect(drukarka, &QComboBox::activated, this, &TQRStandardPreview::drukarkaChange);
    connect(podajnik, &QComboBox::activated, this, &TQRStandardPreview::podajnikChange);
    connect(kopii, &QSpinBox::valueChanged, this, &TQRStandardPreview::kopiiChange);
    connect(dupleks, &QCheckBox::clicked, this, &TQRStandardPreview::dupleksClick);
    connect(certyfikaty, &QComboBox::currentIndexChanged, this, &TQRStandardPreview::certyfikatyChange);
    connect(SearchResultBox, &QListWidget::itemClicked, this, &TQRStandardPreview::SearchResultBoxClick);
    // currentCellChanged gives the new row first; only that row is used.
    connect(ThumbGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ThumbGridSelectCell(row); });
    // Clicking the page moves focus to the tabs, or clears it when they are hidden, so the next
    // keys reach the page-key branch of keyPressEvent.
    connect(QRPreview, &PageView::clicked, this, [this] {
        if (Tabs->isVisible())
            Tabs->setFocus();
        else if (focusWidget())
            focusWidget()->clearFocus();
    });
    connect(QRPreview, &PageView::zoomChanged, this, [this] { UpdateInfo(); });
    // The filters send keys from the grid and the view, and wheel turns over the page, through
    // keyPressEvent.
    QRPreview->viewport()->installEventFilter(this);
    QRPreview->installEventFilter(this);
    ThumbGrid->installEventFilter(this);

    // Dialogs owned by the window; its messages go the window's way.
    ExportUi ui = defaultExportUi(this);
    ui.message = [this](const QString& text) { message(text); };
    m_exports = std::make_unique<PreviewExports>(std::move(ui));

    // Closes after 10 minutes without input; flashes in the last 5 s.
    TimeOut = new TTimeOut(this);
    TimeOut->TimeOutFlash = 5;
    // A window left alone while its report is still being made would refuse the close and
    // stay open for good: the time-out stops the generation and closes once it has stopped.
    TimeOut->OnTimeOut = [this] {
        if (QWidget* f = focusWidget())
            f->clearFocus();
        // Generation is stopped through the report's userCancel flag, and the close waits for
        // generationFinished. ExitButton is re-enabled because closeEvent refuses the close while
        // it is disabled. The zero timer runs close() from the event loop rather than inside the
        // printer's signal.
        if (FQRPrinter && FQRPrinter->status() == ReportPrinter::mpBusy) {
            if (PreviewReport)
                PreviewReport->userCancel = true;
            connect(FQRPrinter, &ReportPrinter::generationFinished, this, [this] {
                QTimer::singleShot(0, this, [this] {
                    ExitButton->setEnabled(true);
                    close();
                });
            });
            return;
        }
        close();
    };
}

TQRStandardPreview::~TQRStandardPreview()
{
    // A mail check still asking must not report to a window being taken apart.
    for (QProcess* p : findChildren<QProcess*>()) {
        p->disconnect();
        p->kill();
        p->waitForFinished(1000);
        // Each child process gets up to one second to end after being killed, and is then deleted
        // here.
        delete p;
    }
    // The exports take their temporary mail files with them.
    m_exports.reset();
}

TQRStandardPreview* TQRStandardPreview::CreatePreview(QWidget* owner, ReportPrinter* p)
{
    auto* w = new TQRStandardPreview(owner, p);
    // Cancel becomes usable only when the first page arrives.
    w->CancelButton->setEnabled(false);
    w->SpeedButton1->setEnabled(false);
    Report* r = p ? p->report() : nullptr;
    // CSV export needs a data set in the report or in a member of its composite.
    bool csv = r && r->dataSet;
    if (!csv && r)
        if (const CompositeReport* c = compositeOf(r))
            for (Report* m : c->reports)
                if (m->dataSet) {
                    csv = true;
                    break;
                }
    w->Save2CSV->setVisible(csv);
    // The toolbar action is hidden as well, so the button's space in the toolbar goes too.
    for (QAction* a : w->ToolBar2->actions())
        if (w->ToolBar2->widgetForAction(a) == w->Save2CSV)
            a->setVisible(csv);
    for (QToolButton* b : {w->GotoPageButton, w->FirstPage, w->nextPage, w->PreviousPage, w->LastPage})
        b->setEnabled(true);
    w->QRPreview->setPrinter(p);
    int zoom = 100;
    // A report with a preview controller takes every window choice from it. Otherwise the report's
    // own preview fields are used, and a missing report gives a maximized window at 100%.
    if (r && r->previewSetup) {
        PreviewReport = r;
        w->ApplyPreviewSetup(*r->previewSetup);
        PreviewTitle = r->reportTitle;
        if (p)
            p->title = r->reportTitle;
        w->FReportOrientation = r->printerSettings.orientation;
        zoom = r->preview.zoom;
        w->hook(PreviewEvent::Open, QString());
    } else if (r) {
        PreviewReport = r;
        w->ShowThumbs = r->preview.showThumbs;
        w->ShowSearch = r->preview.showSearch;
        w->InitZoom = r->preview.initialZoom;
        PreviewTitle = r->reportTitle;
        if (p)
            p->title = r->reportTitle;
        w->FReportOrientation = r->printerSettings.orientation;
        zoom = r->preview.zoom;
        if (!r->preview.stayOnTop)
            w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (r->preview.state != Qt::WindowMaximized && r->preview.geometry.isValid())
            w->setGeometry(r->preview.geometry);
        w->setWindowState(r->preview.state);
        w->hook(PreviewEvent::Open, QString());
    } else {
        PreviewReport = nullptr;
        w->setWindowState(Qt::WindowMaximized);
        zoom = 100;
    }
    // The orientation chosen above becomes the printer's, so generation and thumbnails agree with
    // it.
    if (p)
        p->settings.orientation = w->FReportOrientation;
    w->setWindowTitle(QStringLiteral("Podgląd raportu: ") + (p && !p->title.isEmpty() ? p->title : QString()));
    w->LastProgress = 0;
    // One placeholder row until the page count is known.
    w->ThumbGrid->setRowCount(1);
    w->Tabs->setVisible(w->ShowThumbs || w->ShowSearch);
    if (p && p->pageCount() > 0)
        w->ThumbGrid->setRowCount(p->pageCount());
    w->Tabs->setTabVisible(0, w->ShowThumbs);
    for (QAction* a : w->ToolBar1->actions())
        if (w->ToolBar1->widgetForAction(a) == w->FindButton && !w->ShowSearch)
            a->setVisible(false);
    w->Tabs->setTabVisible(1, w->ShowSearch);
    // FormShow switches to fit-to-width when the window is first shown, so this initial zoom holds
    // only until then.
    switch (w->InitZoom) {
    case ZoomState::ToFit:
        w->QRPreview->zoomToFit();
        w->ZoomFit->setChecked(true);
        break;
    case ZoomState::ToWidth:
        w->QRPreview->zoomToWidth();
        w->ZoomToWidth->setChecked(true);
        break;
    default:
        w->QRPreview->setZoom(zoom);
        w->Zoom100->setChecked(true);
    }
    if (p) {
        connect(p, &ReportPrinter::pageAvailable, w, &TQRStandardPreview::QRPreviewPageAvailable);
        connect(p, &ReportPrinter::progressUpdate, w, &TQRStandardPreview::QRPreviewProgressUpdate);
        // A printer that has already finished sends no further pageAvailable, so the handler is
        // called here once with the final count.
        if (p->status() == ReportPrinter::mpFinished)
            w->QRPreviewPageAvailable(p->pageCount());
    }
    return w;
}

// A true result means the report's handler took the event, and the caller skips its own behaviour.
// The flag is reset first so an absent handler reads as not handled.
bool TQRStandardPreview::hook(PreviewEvent ev, const QString& name)
{
    PreviewEventHandled = false;
    if (PreviewReport && PreviewReport->onPreviewEvent)
        PreviewReport->onPreviewEvent(this, ev, name, PreviewEventHandled);
    return PreviewEventHandled;
}

void TQRStandardPreview::ApplyPreviewSetup(const PreviewController& c)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, c.stayOnTop);
    ShowThumbs = c.showThumbs;
    ShowSearch = c.showSearch;
    InitZoom = c.initialZoom;
    // A saved geometry is applied only to a window that is not maximized and only when the
    // geometry is valid.
    if (c.state != Qt::WindowMaximized && c.geometry.isValid())
        setGeometry(c.geometry);
    setWindowState(c.state);
    // Hides or shows the toolbar action holding the button, found through the button's parent
    // toolbar.
    auto pokaz = [](QToolButton* b, bool on) {
        if (auto* bar = qobject_cast<QToolBar*>(b->parentWidget()))
            for (QAction* a : bar->actions())
                if (bar->widgetForAction(a) == b)
                    a->setVisible(on);
    };
    pokaz(LoadReport, c.showLoad);
    pokaz(SaveReport, c.showSave);
    pokaz(CancelButton, c.showCancel);
    pokaz(Print, c.showPrint);
    pokaz(PrintSetup, c.showPrintSetup);
    pokaz(FindButton, c.showSearch);
    pokaz(GotoPageButton, c.showGotoPage);
    pokaz(SpeedButton1, c.showZoomPick);
    pokaz(Zoom100, c.showZoom100);
    pokaz(ZoomFit, c.showZoomFit);
    pokaz(ZoomToWidth, c.showZoomWidth);
    pokaz(FirstPage, c.showFirst);
    pokaz(PreviousPage, c.showPrevious);
    pokaz(nextPage, c.showNext);
    pokaz(LastPage, c.showLast);
    setWindowFlag(Qt::WindowMinimizeButtonHint, c.minimizeButton);
    setWindowFlag(Qt::WindowMaximizeButtonHint, c.maximizeButton);
    setWindowFlag(Qt::WindowSystemMenuHint, c.systemMenu);
}

void TQRStandardPreview::Show()
{
    show();
    UpdateInfo();
}

void TQRStandardPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_shown makes FormShow run only on the first show, even if the window is hidden and shown
    // again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TQRStandardPreview::FormShow()
{
    Report* r = PreviewReport;
    // For a member of a composite, the composite's printer choices are copied first into the
    // printer and then from the printer into the member report. Both ends therefore start from the
    // same settings.
    if (r && r->parentComposite && FQRPrinter) {
        // The printer and its choices of the composite, into the preview's printer and the report.
        auto take = [](PrinterSettings& to, const PrinterSettings& from) {
            to.printerIndex = from.printerIndex;
            to.printerName = from.printerName;
            to.outputBin = from.outputBin;
            to.useCustomBin = from.useCustomBin;
            to.customBinCode = from.customBinCode;
            to.copies = from.copies;
            to.duplex = from.duplex;
            to.extendedDuplexFlag = from.extendedDuplexFlag;
            to.extendedDuplex = from.extendedDuplex;
        };
        take(FQRPrinter->settings, r->parentComposite->printerSettings);
        take(r->printerSettings, FQRPrinter->settings);
    }
    RefreshPrinterControls();
    // No tray matched the stored code, because RefreshPrinterControls looks for -1 when no custom
    // bin is set. The printer's default tray is taken instead, and when it is not in the list,
    // index 0, the blank entry, is chosen.
    if (podajnik->currentIndex() < 0 && podajnik->count() > 0) {
        // The printer's own default tray, else none.
        const int bin = cups::defaultTray(drukarka->currentText());
        podajnik->setCurrentIndex(qMax(0, podajnik->findData(bin)));
        // Applied even while the first pages are being made: it is the starting choice.
        applyTray();
    }
    // Mail stays off until the asynchronous check answers.
    mailTag = 0;
    MailPDF->setEnabled(false);
    // Asked once the first page is on the screen (or the report is made), so it costs the
    // first frame nothing.
    auto sprawdz = std::make_shared<bool>(false);
    auto zapytaj = [this, sprawdz] {
        if (*sprawdz)
            return;
        *sprawdz = true;
        MailAvailableAsync(this, [this](bool on) {
            mailTag = on ? 1 : 0;
            // Mail also requires PDF saving to be enabled, so a window still generating keeps it
            // off.
            MailPDF->setEnabled(Save2PDF->isEnabled() && mailTag > 0);
        });
    };
    connect(QRPreview, &PageView::painted, this, zapytaj, Qt::QueuedConnection);
    if (FQRPrinter) {
        connect(FQRPrinter, &ReportPrinter::generationFinished, this, zapytaj, Qt::QueuedConnection);
        if (FQRPrinter->status() == ReportPrinter::mpFinished)
            QTimer::singleShot(0, this, zapytaj);
    }
    QRPreview->zoomToWidth();
    ZoomToWidth->setChecked(true);
    LoadSigningCertificates(certyfikaty);
    // A PDF is signed by default whenever the user has a valid certificate.
    certyfikaty->setCurrentIndex(defaultCertificateChoice(m_certificates));
    // currentIndexChanged fires only when the index moves. This call sets the PDF icon even when
    // the default choice equals the current index.
    certyfikatyChange();
    UpdateInfo();
}

void TQRStandardPreview::SetButtonsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{PrintSetup, Print, ExitButton, drukarka, podajnik, kopii, dupleks,
                                                       Save2CSV, Save2PDF, SaveReport, LoadReport, FindButton,
                                                       GotoPageButton, FirstPage, nextPage, PreviousPage, LastPage,
                                                       copybutton, SpeedButton1})
        w->setEnabled(on);
    // MailPDF is enabled only when the mail check succeeded as well.
    MailPDF->setEnabled(on && mailTag > 0);
}

// Runs a toolbar command with every button disabled and re-enables them whether it returns or
// throws; the exception is passed on. While one command runs, ExitButton is disabled, so any other
// command started meanwhile, for example from a nested dialog's event loop, returns at once.
template <typename F>
void TQRStandardPreview::action(QToolButton* sender, F&& run)
{
    if (!ExitButton->isEnabled() || (sender && !sender->isEnabled()))
        return;
    SetButtonsEnabled(false);
    if (sender)
        sender->setEnabled(false);
    try {
        run();
    } catch (...) {
        SetButtonsEnabled(true);
        if (sender)
            sender->setEnabled(true);
        throw;
    }
    SetButtonsEnabled(true);
    if (sender)
        sender->setEnabled(true);
}

void TQRStandardPreview::RefreshPrinterControls()
{
    if (!FQRPrinter)
        return;
    // Signals are blocked so refilling the lists does not call drukarkaChange, kopiiChange and the
    // other handlers back.
    const QSignalBlocker b1(drukarka), b2(kopii), b3(dupleks), b4(podajnik);
    drukarka->clear();
    const QStringList list = FQRPrinter->printers();
    drukarka->addItems(list);
    const PrinterSettings& s = FQRPrinter->settings;
    // An empty stored name means the system default printer. A name not in the list gives index
    // -1, meaning no selection.
    int idx = s.printerName.isEmpty() ? list.indexOf(cups::defaultPrinter()) : list.indexOf(s.printerName);
    drukarka->setCurrentIndex(idx);
    LoadPrinterBins(drukarka->currentText(), podajnik);
    // Only a custom bin code can match an entry. Without one, -1 matches nothing, not even the
    // blank entry whose data is 0.
    const int bin = s.useCustomBin ? s.customBinCode : -1;
    podajnik->setCurrentIndex(-1);
    for (int i = 0; i < podajnik->count(); ++i)
        if (podajnik->itemData(i).toInt() == bin)
            podajnik->setCurrentIndex(i);
    if (kopii->value() != s.copies)
        kopii->setValue(s.copies);
    dupleks->setChecked(s.duplex);
}

void TQRStandardPreview::LoadPrinterBins(const QString& printerName, QComboBox* list)
{
    list->setUpdatesEnabled(false);
    list->clear();
    // The blank first entry carries 0, which ApplyCustomBinCode reads as "no custom bin".
    list->addItem(QString(), 0);
    for (const cups::Tray& t : cups::trays(printerName))
        list->addItem(t.name, t.bin);
    list->setUpdatesEnabled(true);
}

// Returns def when there is no combo or no selection. Otherwise it returns the selected entry's
// data as an int.
int TQRStandardPreview::SelectedItemValue(QComboBox* combo, int def)
{
    if (!combo || combo->currentIndex() < 0)
        return def;
    return combo->currentData().toInt();
}

// A code of 0 or below turns the custom bin off but leaves the previous code stored.
void TQRStandardPreview::ApplyCustomBinCode(PrinterSettings& p, int bin)
{
    p.useCustomBin = bin > 0;
    if (bin > 0)
        p.customBinCode = bin;
}

// Portrait always uses vertical duplex. In landscape, the stored setting of 1 switches from
// horizontal to vertical.
void TQRStandardPreview::ApplyDuplexSetting(PrinterSettings& p, bool on, bool portrait)
{
    p.duplex = on;
    p.extendedDuplexFlag = on;
    if (!on)
        p.extendedDuplex = duplexSimplex;
    else if (portrait)
        p.extendedDuplex = duplexVertical;
    else
        p.extendedDuplex = ReadDuplexHorizontal180() ? duplexVertical : duplexHorizontal;
}

// Writes to the previewed report and, for a composite member, to its parent. A composite previewed
// on its own has no parent, so only it is written. Without a report nothing happens.
void TQRStandardPreview::copyChoicesToReports(const std::function<void(PrinterSettings&)>& set)
{
    if (!PreviewReport)
        return;
    set(PreviewReport->printerSettings);
    if (PreviewReport->parentComposite)
        set(PreviewReport->parentComposite->printerSettings);
}

void TQRStandardPreview::drukarkaChange()
{
    if (!FQRPrinter)
        return;
    // Choices cannot change while pages are being made, so the controls are reset to the printer's
    // settings.
    if (FQRPrinter->status() == ReportPrinter::mpBusy) {
        RefreshPrinterControls();
        return;
    }
    const int copies = FQRPrinter->settings.copies;
    // The copy count is saved and put back around the printer change, so the user's count survives
    // switching printers.
    FQRPrinter->setPrinterIndex(drukarka->currentIndex());
    FQRPrinter->settings.copies = copies;
    const PrinterSettings p = FQRPrinter->settings;
    copyChoicesToReports([&](PrinterSettings& s) {
        s.printerIndex = p.printerIndex;
        s.printerName = p.printerName;
    });
    // The new printer's trays are loaded, then tray, copies and duplex are applied again so the
    // reports get all of the new printer's choices.
    RefreshPrinterControls();
    podajnikChange();
    kopiiChange();
    dupleksClick();
    Tabs->setFocus();
}

void TQRStandardPreview::podajnikChange()
{
    if (!FQRPrinter)
        return;
    if (FQRPrinter->status() == ReportPrinter::mpBusy) {
        RefreshPrinterControls();
        return;
    }
    applyTray();
    Tabs->setFocus();
}

void TQRStandardPreview::applyTray()
{
    // Callers check FQRPrinter first; this method does not.
    ApplyCustomBinCode(FQRPrinter->settings, SelectedItemValue(podajnik, -1));
    const PrinterSettings p = FQRPrinter->settings;
    copyChoicesToReports([&](PrinterSettings& s) {
        s.outputBin = p.outputBin;
        s.useCustomBin = p.useCustomBin;
        s.customBinCode = p.customBinCode;
    });
}

void TQRStandardPreview::kopiiChange()
{
    if (!FQRPrinter)
        return;
    if (FQRPrinter->status() == ReportPrinter::mpBusy) {
        // Blocked so restoring the value does not call this handler again.
        const QSignalBlocker b(kopii);
        kopii->setValue(FQRPrinter->settings.copies);
        return;
    }
    FQRPrinter->settings.copies = kopii->value();
    const int c = FQRPrinter->settings.copies;
    copyChoicesToReports([&](PrinterSettings& s) { s.copies = c; });
    Tabs->setFocus();
}

void TQRStandardPreview::dupleksClick()
{
    if (!FQRPrinter)
        return;
    if (FQRPrinter->status() == ReportPrinter::mpBusy) {
        const QSignalBlocker b(dupleks);
        dupleks->setChecked(FQRPrinter->settings.duplex);
        return;
    }
    // The duplex direction follows the printer's current orientation.
    ApplyDuplexSetting(FQRPrinter->settings, dupleks->isChecked(),
                       FQRPrinter->settings.orientation == Orientation::Portrait);
    const PrinterSettings p = FQRPrinter->settings;
    copyChoicesToReports([&](PrinterSettings& s) {
        s.duplex = p.duplex;
        s.extendedDuplexFlag = p.extendedDuplexFlag;
        s.extendedDuplex = p.extendedDuplex;
    });
    Tabs->setFocus();
}

void TQRStandardPreview::LoadSigningCertificates(QComboBox* combo)
{
    const QSignalBlocker b(combo);
    combo->clear();
    // m_certificates is kept index-aligned with the combo's entries, which selectedCertificate
    // relies on.
    m_certificates = signingCertificateChoices(platform::CertStore());
    for (const CertificateChoice& c : std::as_const(m_certificates))
        combo->addItem(c.text);
}

std::optional<platform::CertificateInfo> TQRStandardPreview::selectedCertificate() const
{
    const int i = certyfikaty->currentIndex();
    // No selection or an index past the list gives no signer.
    if (i < 0 || i >= m_certificates.size())
        return std::nullopt;
    return m_certificates.at(i).cert;
}

void TQRStandardPreview::certyfikatyChange()
{
    // The icon number set here depends only on whether an entry past the first is selected.
    save2pdfImage = certyfikaty->currentIndex() > 0 ? 19 : 18;
    Save2PDF->setProperty("obrazek", save2pdfImage);
    Tabs->setFocus();
}

void TQRStandardPreview::QRPreviewPageAvailable(int)
{
    // The argument is ignored; the printer's own page count is read instead.
    if (!FQRPrinter)
        return;
    CancelButton->setEnabled(true);
    const int pages = FQRPrinter->pageCount();
    // The first page is shown as soon as it exists.
    if (pages == 1)
        SelectPage(1);
    UpdateInfo();
    if (FQRPrinter->status() == ReportPrinter::mpFinished) {
        SetButtonsEnabled(true);
        ThumbGrid->setRowCount(qMax(1, pages));
        CancelButton->setEnabled(false);
        SelectPage(1);
    } else {
        // While generating, the newest page is left out: 5 pages available gives 4 thumbnail rows.
        ThumbGrid->setRowCount(qMax(0, pages - 1));
        // These are disabled again because a command finished meanwhile may have re-enabled them
        // through action().
        for (QWidget* w : std::initializer_list<QWidget*>{PrintSetup, Print, ExitButton, drukarka, podajnik, kopii,
                                                           dupleks, Save2CSV, Save2PDF, MailPDF, SaveReport, LoadReport,
                                                           FindButton, copybutton, SpeedButton1})
            w->setEnabled(false);
    }
    ResizeThumb();
    ThumbGrid->viewport()->update();
    // A report limited to pagesInPreview pages stops generation when that count is reached: with a
    // limit of 3, the third page sets userCancel.
    if (PreviewReport && PreviewReport->pagesInPreview != 0 && PreviewReport->pagesInPreview == pages)
        PreviewReport->userCancel = true;
}

void TQRStandardPreview::QRPreviewProgressUpdate(int progress)
{
    // The label changes only when progress rises by at least 5 over the value from the previous
    // call. For example, 10 then 15 shows 15.
    if (progress >= LastProgress + 5)
        panele[0]->setText(QStringLiteral("%1%").arg(progress));
    LastProgress = progress;
}

void TQRStandardPreview::UpdateInfo()
{
    const int pages = FQRPrinter ? FQRPrinter->pageCount() : 0;
    panele[1]->setText(QStringLiteral("Strona %1 z %2").arg(QRPreview->pageNumber()).arg(pages));
    panele[3]->setText(PreviewTitle);
    panele[2]->setText(QStringLiteral("%1%").arg(QRPreview->zoom()));
}

void TQRStandardPreview::SelectPage(int n)
{
    // The page view is set even for out-of-range numbers. The grid selection moves only for a page
    // that exists and has a row.
    QRPreview->setPageNumber(n);
    UpdateInfo();
    const int pages = FQRPrinter ? FQRPrinter->pageCount() : 0;
    if (n >= 1 && n <= pages && n <= ThumbGrid->rowCount()) {
        // This tells ThumbGridSelectCell to ignore the currentCellChanged that follows.
        SelectingPage = true;
        ThumbGrid->setCurrentCell(n - 1, 0);
        SelectingPage = false;
    }
}

void TQRStandardPreview::ResizeThumb()
{
    ThumbFontHeight = ThumbGrid->fontMetrics().height();
    // Example: a 184 px viewport gives a 180 px column and a 160 px drawing width. For portrait A4
    // (210×297 mm) with a 16 px font, the height is round(160·297/210 − 16) = 210 px and the left
    // margin is 10 px.
    const int col = qMax(40, ThumbGrid->viewport()->width() - 4);
    ThumbGrid->setColumnWidth(0, col);
    ThumbDrawWidth = col - 20;
    QSizeF mm = paperSizeMm(FQRPrinter ? FQRPrinter->settings.paperSize : A4);
    if (FReportOrientation == Orientation::Landscape)
        mm.transpose();
    ThumbDrawHeight = qRound(ThumbDrawWidth * mm.height() / mm.width() - ThumbFontHeight);
    ThumbGrid->verticalHeader()->setDefaultSectionSize(qMax(20, ThumbDrawHeight));
    ThumbLeftMargin = (col - ThumbDrawWidth) / 2;
    ThumbTopMargin = 0;
    // Without a printer only the sizes are set; there are no pages to draw.
    if (!FQRPrinter)
        return;
    // Thumbnails are drawn once per page and kept as the cell's picture.
    for (int row = 0; row < ThumbGrid->rowCount(); ++row) {
        const Page* pg = FQRPrinter->page(row + 1);
        auto* item = ThumbGrid->item(row, 0);
        if (!item) {
            item = new QTableWidgetItem;
            ThumbGrid->setItem(row, 0, item);
        }
        item->setText(QString::number(row + 1));
        // Each row caches the drawing width it was rendered at, so thumbnails are redrawn only
        // after the width changes.
        if (pg && item->data(Qt::UserRole).toInt() != ThumbDrawWidth) {
            item->setData(Qt::DecorationRole, QPixmap::fromImage(pg->toImage(qMax(10, ThumbDrawWidth - 20))));
            item->setData(Qt::UserRole, ThumbDrawWidth);
        }
    }
}

void TQRStandardPreview::ThumbGridSelectCell(int row)
{
    // Negative rows come from a cleared grid.
    if (SelectingPage || ChangingPage || row < 0)
        return;
    ChangingPage = true;
    // Only a real change moves the view, which keeps the current scroll position when the same
    // page is reselected.
    if (QRPreview->pageNumber() != row + 1)
        QRPreview->setPageNumber(row + 1);
    UpdateInfo();
    ChangingPage = false;
}

void TQRStandardPreview::FirstPageClick() { SelectPage(1); }
void TQRStandardPreview::PrevPageClick() { SelectPage(QRPreview->pageNumber() - 1); }
void TQRStandardPreview::NextPageClick() { SelectPage(QRPreview->pageNumber() + 1); }
void TQRStandardPreview::LastPageClick()
{
    if (!FQRPrinter)
        return;
    // While generating, the last page counted is not yet offered, matching the thumbnail rows.
    SelectPage(FQRPrinter->status() == ReportPrinter::mpFinished ? FQRPrinter->pageCount() : FQRPrinter->pageCount() - 1);
}

void TQRStandardPreview::ZoomToFitClick()
{
    QCoreApplication::processEvents();
    QRPreview->zoomToFit();
    ZoomFit->setChecked(true);
    UpdateInfo();
}

void TQRStandardPreview::ZoomToWidthClick()
{
    QCoreApplication::processEvents();
    QRPreview->zoomToWidth();
    ZoomToWidth->setChecked(true);
    UpdateInfo();
}

void TQRStandardPreview::ZoomTo100Click()
{
    QCoreApplication::processEvents();
    QRPreview->setZoom(100);
    Zoom100->setChecked(true);
    UpdateInfo();
}

void TQRStandardPreview::N50Click(const QString& itemName)
{
    bool ok = false;
    // "N120" gives 120. A name that is not a number leaves the zoom as it is but still refreshes
    // the status panels.
    const int z = itemName.mid(1).toInt(&ok);
    if (ok)
        QRPreview->setZoom(z);
    UpdateInfo();
}

void TQRStandardPreview::GotoPageButtonClick()
{
    action(GotoPageButton, [this] {
        const int pages = FQRPrinter ? FQRPrinter->pageCount() : 0;
        bool ok = false;
        const QString caption = QStringLiteral("Wybierz stronę od 1 do %1").arg(pages);
        const QString prompt = QStringLiteral("Wprowadź numer strony");
        const QString value = QString::number(QRPreview->pageNumber());
        // askText, when set, replaces the dialog, for example in tests.
        const QString t = askText ? askText(caption, prompt, value, ok)
                                  : QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        if (!ok)
            return;
        bool num = false;
        int n = t.trimmed().toInt(&num);
        // Any entry that is not a page number goes to page 1: with 12 pages, "15" or "x" selects
        // page 1.
        if (!num || n < 1 || n > pages)
            n = 1;
        SelectPage(n);
    });
}

void TQRStandardPreview::FindButtonClick()
{
    // No search runs during generation. The buttons are re-enabled here instead.
    if (FQRPrinter && FQRPrinter->status() == ReportPrinter::mpBusy) {
        SetButtonsEnabled(true);
        return;
    }
    action(FindButton, [this] {
        QString text;
        bool matchCase = false;
        bool ok = false;
        if (GetTextSearch) {
            ok = GetTextSearch(text, matchCase);
        } else {
            QDialog d(this);
            d.setWindowTitle(QStringLiteral("Szukaj tekstu"));
            auto* f = new QFormLayout(&d);
            auto* e = new QLineEdit(&d);
            auto* c = new QCheckBox(QStringLiteral("Uwzględnij wielkość liter"), &d);
            auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
            f->addRow(QStringLiteral("Tekst:"), e);
            f->addRow(c);
            f->addRow(bb);
            connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
            connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
            ok = d.exec() == QDialog::Accepted;
            text = e->text();
            matchCase = c->isChecked();
        }
        if (!ok)
            return;
        // Each found page becomes an item carrying its number. With no hits, a placeholder item
        // without a number is shown and the list is disabled.
        SearchResultBox->setEnabled(true);
        SearchTextLabel->setText(text);
        SearchResultBox->clear();
        for (int n = 1; FQRPrinter && n <= FQRPrinter->pageCount(); ++n)
            if (FQRPrinter->page(n)->contains(text, matchCase)) {
                auto* it = new QListWidgetItem(QStringLiteral("Strona %1").arg(n));
                it->setData(Qt::UserRole, n);
                SearchResultBox->addItem(it);
            }
        if (SearchResultBox->count() == 0) {
            SearchResultBox->addItem(QStringLiteral("Brak pasującego tekstu"));
            SearchResultBox->setEnabled(false);
        }
        Tabs->setCurrentWidget(TabSearchResult);
    });
}

void TQRStandardPreview::SearchResultBoxClick()
{
    const int pages = FQRPrinter ? FQRPrinter->pageCount() : 0;
    // An item with no page number reads as 0 and falls back to page 1.
    int n = SearchResultBox->currentItem() ? SearchResultBox->currentItem()->data(Qt::UserRole).toInt() : 1;
    if (n < 1 || n > pages)
        n = 1;
    SelectPage(n);
}

void TQRStandardPreview::hideThumbsClick()
{
    // Thumbnails toggle only for a report that wants them; otherwise the tab area is always
    // hidden.
    if (PreviewReport && PreviewReport->preview.showThumbs)
        Tabs->setVisible(!Tabs->isVisible());
    else
        Tabs->setVisible(false);
    // The page view's width changed, so its zoom is recomputed.
    QRPreview->updateZoom();
    UpdateInfo();
}

void TQRStandardPreview::copybuttonClick()
{
    if (hook(PreviewEvent::Copy, QStringLiteral("Copy")))
        return;
    if (const Page* p = FQRPrinter ? FQRPrinter->page(QRPreview->pageNumber()) : nullptr)
        QApplication::clipboard()->setImage(p->toImage(qRound(p->sizeMm.width() / 25.4 * 150)));
}

void TQRStandardPreview::CancelButtonClick()
{
    if (hook(PreviewEvent::Cancel, QStringLiteral("Cancel")))
        return;
    // The same flag that the time-out and the page limit set.
    if (PreviewReport)
        PreviewReport->userCancel = true;
}


void TQRStandardPreview::message(const QString& text)
{
    // showMessage, when set, replaces the warning box.
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void TQRStandardPreview::PrintClick()
{
    action(Print, [this] {
        if (hook(PreviewEvent::Print, QStringLiteral("Print")))
            return;
        QString blad;
        bool ok = true;
        // Before a file is loaded, the report prints itself. After LoadClick, or without a report,
        // the printer prints the pages it holds.
        if (!loadedReport && PreviewReport) {
            ok = PreviewReport->print(&blad);
        } else if (FQRPrinter) {
            ok = FQRPrinter->print(&blad);
        }
        if (!ok)
            message(kNieoczekiwanyBlad + blad);
    });
}

void TQRStandardPreview::PrintSetupClick()
{
    action(PrintSetup, [this] {
        if (hook(PreviewEvent::PrintSetup, QStringLiteral("PrintSetup")))
            return;
        if (!PreviewReport || !FQRPrinter)
            return;
        // A cancelled setup dialog leaves the printer untouched.
        if (!PreviewReport->printerSetup())
            return;
        const PrinterSettings u = PreviewReport->printerSettings;
        FQRPrinter->settings.printerIndex = u.printerIndex;
        FQRPrinter->settings.printerName = u.printerName;
        FQRPrinter->settings.copies = u.copies;
        FQRPrinter->settings.collate = u.collate;
        FQRPrinter->settings.firstPage = u.firstPage;
        FQRPrinter->settings.lastPage = u.lastPage;
        FQRPrinter->settings.duplex = u.duplex;
        FQRPrinter->settings.extendedDuplex = u.extendedDuplex;
        // The flag follows whether the chosen extendedDuplex value is above 1.
        FQRPrinter->settings.extendedDuplexFlag = u.extendedDuplex > 1;
        if (PreviewReport->parentComposite)
            PreviewReport->parentComposite->printerSettings = PreviewReport->printerSettings;
        RefreshPrinterControls();
        if (PreviewReport->printAfterSetup)
            PrintClick();
    });
}

// Sources are owned by the caller's vector, while r.csv keeps plain pointers to them, so the
// vector must outlive the export. Only open data sets are exported.
ExportReport TQRStandardPreview::exportReport(std::vector<std::unique_ptr<CsvSource>>* csv) const
{
    ExportReport r;
    if (!FQRPrinter)
        return r;
    // A loaded report file is exported as loaded; the report's own title names the files.
    r.pdf = pdfSourceOf(*FQRPrinter, PreviewReport ? PreviewReport->reportTitle : FQRPrinter->title);
    r.signer = selectedCertificate();
    if (csv && PreviewReport) {
        // The report's data, then each member's of its composite, in the composite's order.
        auto add = [&](const fb::Dataset* ds) {
            if (ds && ds->isOpen()) {
                csv->push_back(datasetCsvSource(*ds));
                r.csv.append(csv->back().get());
            }
        };
        add(PreviewReport->dataSet);
        if (const CompositeReport* c = compositeOf(PreviewReport))
            for (const Report* m : c->reports)
                add(m->dataSet);
    }
    return r;
}

void TQRStandardPreview::Save2PDFClick()
{
    // PDF and mail need no CSV sources.
    action(Save2PDF, [this] { m_exports->save2Pdf(exportReport()); });
}

void TQRStandardPreview::MailPDFClick()
{
    action(MailPDF, [this] { m_exports->mailPdf(exportReport()); });
}

void TQRStandardPreview::Save2CSVClick()
{
    action(Save2CSV, [this] {
        std::vector<std::unique_ptr<CsvSource>> sources;
        // sources stays in scope until save2Csv returns, keeping the pointers in the export valid.
        m_exports->save2Csv(exportReport(&sources));
    });
}

void TQRStandardPreview::SaveClick()
{
    action(SaveReport, [this] {
        if (hook(PreviewEvent::Save, QStringLiteral("Save")) || !FQRPrinter)
            return;
        m_exports->saveReport(*FQRPrinter, PreviewReport ? PreviewReport->reportTitle : FQRPrinter->title,
                              FilterLibrary::instance());
    });
}

void TQRStandardPreview::LoadClick()
{
    action(LoadReport, [this] {
        if (hook(PreviewEvent::Load, QStringLiteral("Load")) || !FQRPrinter)
            return;
        m_exports->loadReport([this](const QString& path) { loadReportFile(path); });
    });
}

void TQRStandardPreview::loadReportFile(const QString& path)
{
    QString blad;
    // The failure text travels as an exception; action() re-enables the buttons before passing it
    // on.
    if (!FQRPrinter->load(path, &blad))
        throw std::runtime_error(blad.toStdString());
    PreviewTitle = path;
    FReportOrientation = FQRPrinter->settings.orientation;
    if (PreviewReport) {
        PreviewReport->printerSettings.orientation = FQRPrinter->settings.orientation;
        PreviewReport->printerSettings.paperSize = FQRPrinter->settings.paperSize;
    }
    QRPreview->setPrinter(FQRPrinter);
    QRPreview->updateZoom();
    ThumbGrid->clear();
    // One row per loaded page, then thumbnails are drawn and the loaded pages are handled as if
    // they had just arrived.
    ThumbGrid->setRowCount(FQRPrinter->pageCount());
    ResizeThumb();
    QRPreviewPageAvailable(1);
    ThumbGrid->setCurrentCell(0, 0);
    // From here on, Print prints the loaded pages rather than asking the report to print.
    loadedReport = true;
    Print->setEnabled(true);
}

void TQRStandardPreview::escExecute()
{
    close();
}

void TQRStandardPreview::closeEvent(QCloseEvent* e)
{
    // A close is refused while a command is running, because it has disabled ExitButton, or while
    // the printer is busy.
    if (!ExitButton->isEnabled() || (FQRPrinter && FQRPrinter->status() == ReportPrinter::mpBusy)) {
        // Closing by the time-out while generating still stops the generation.
        e->ignore();
        return;
    }
    hook(PreviewEvent::Close, QString());
    if (FQRPrinter)
        FQRPrinter->closePreview(this);
    e->accept();
    QDialog::closeEvent(e);
}

void TQRStandardPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    QRPreview->updateZoom();
    UpdateInfo();
}

void TQRStandardPreview::keyPressEvent(QKeyEvent* e)
{
    // No keys are handled until the report has been fully generated.
    if (!FQRPrinter || FQRPrinter->status() != ReportPrinter::mpFinished) {
        e->ignore();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget* f = focusWidget();
    // With focus on the grid or the page view, the focus moves to the tabs, or is cleared when
    // they are hidden, so the keys below act on the page. Other widgets, such as the combos and
    // spin box, keep their normal keys.
    if (f && (f == ThumbGrid || ThumbGrid->isAncestorOf(f) || f == QRPreview || QRPreview->isAncestorOf(f))) {
        if (Tabs->isVisible())
            Tabs->setFocus();
        else
            f->clearFocus();
        f = focusWidget();
    }
    // The page control passes its focus to its tab bar.
    if (f && f != Tabs && f->parentWidget() != Tabs) {
        QDialog::keyPressEvent(e);
        return;
    }
    const bool ctrl = e->modifiers() == Qt::ControlModifier;
    QScrollBar* sb = QRPreview->verticalScrollBar();
    const int inc = sb->singleStep();
    switch (e->key()) {
    case Qt::Key_PageUp:
        ctrl ? FirstPageClick() : PrevPageClick();
        break;
    case Qt::Key_PageDown:
        ctrl ? LastPageClick() : NextPageClick();
        break;
    case Qt::Key_End:
        LastPageClick();
        break;
    case Qt::Key_Home:
        FirstPageClick();
        break;
    case Qt::Key_Up:
        // Up at the top of a page goes to the previous page and scrolls it to the bottom. On page
        // 1 the view scrolls to the top instead.
        if (sb->value() - inc < 1) {
            const int page = QRPreview->pageNumber();
            ChangingPage = true;
            PrevPageClick();
            ChangingPage = false;
            sb->setValue(page == 1 ? 0 : sb->maximum());
        } else {
            sb->setValue(sb->value() - inc);
        }
        break;
    case Qt::Key_Down:
        // Down at the bottom goes to the next page and scrolls to its top, but only when there was
        // a next page.
        if (sb->value() + inc < sb->maximum()) {
            sb->setValue(sb->value() + inc);
        } else {
            ChangingPage = true;
            const int page = QRPreview->pageNumber();
            NextPageClick();
            ChangingPage = false;
            if (QRPreview->pageNumber() != page)
                sb->setValue(0);
        }
        break;
    default:
        QDialog::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool TQRStandardPreview::eventFilter(QObject* o, QEvent* e)
{
    // The thumbnails and the page view give their keys to the window.
    if ((o == ThumbGrid || o == QRPreview) && e->type() == QEvent::KeyPress) {
        // The filtered event counts as consumed when keyPressEvent accepted it.
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return e->isAccepted();
    }
    if (o == QRPreview->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (Tabs->isVisible())
            Tabs->setFocus();
        // The wheel becomes an Up or Down key, so it scrolls by one step and crosses page
        // boundaries the same way the arrow keys do.
        QKeyEvent k(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        keyPressEvent(&k);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- the report's own dialogs

void Report::previewModal()
{
    auto* printer = new ReportPrinter;
    printer->settings = printerSettings;
    // Pages come once the window runs its event loop.
    printer->generate(*this, true);
    QPointer<TQRStandardPreview> w = TQRStandardPreview::CreatePreview(QApplication::activeWindow(), printer);
    // The printer belongs to the window and is deleted with it.
    printer->setParent(w);
    // w is a QPointer because the window deletes itself when closed.
    if (w)
        w->exec();
}

bool Report::printerSetup()
{
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(QStringLiteral("Ustawienia drukarki"));
    auto* f = new QFormLayout(&d);
    auto* printer = new QComboBox(&d);
    const QStringList list = cups::printerNames();
    printer->addItems(list);
    printer->setCurrentIndex(printerSettings.printerName.isEmpty() ? list.indexOf(cups::defaultPrinter())
                                                                   : list.indexOf(printerSettings.printerName));
    auto* copies = new QSpinBox(&d);
    copies->setRange(1, 9999);
    copies->setValue(printerSettings.copies);
    auto* from = new QSpinBox(&d);
    auto* to = new QSpinBox(&d);
    from->setRange(0, 9999);
    to->setRange(0, 9999);
    from->setValue(printerSettings.firstPage);
    to->setValue(printerSettings.lastPage);
    auto* collate = new QCheckBox(QStringLiteral("Sortuj kopie"), &d);
    collate->setChecked(printerSettings.collate);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    f->addRow(QStringLiteral("Drukarka:"), printer);
    f->addRow(QStringLiteral("Kopie:"), copies);
    f->addRow(QStringLiteral("Od strony:"), from);
    f->addRow(QStringLiteral("Do strony:"), to);
    f->addRow(collate);
    f->addRow(bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) {
        // tag is 1 after a cancel and 0 after acceptance. Only printer, copies, page range and
        // collate are changed; the duplex settings are left alone.
        tag = 1;
        return false;
    }
    tag = 0;
    printerSettings.printerIndex = printer->currentIndex();
    printerSettings.printerName = printer->currentText();
    printerSettings.copies = copies->value();
    printerSettings.firstPage = from->value();
    printerSettings.lastPage = to->value();
    printerSettings.collate = collate->isChecked();
    return true;
}
