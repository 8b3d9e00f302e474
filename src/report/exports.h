#pragma once

#include "platform/certstore.h"
#include "report/pdfeksport.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace fb {
class Dataset;
}

namespace report {

class FilterLibrary;
class ReportPrinter;

// Messages of the preview's exports.
inline const QString kBladZapisuPliku = QStringLiteral("Błąd zapisu pliku: ");
inline const QString kNieoczekiwanyBlad = QStringLiteral("Wystąpił nieoczekiwany błąd\r\n");
inline const QString kBrakDanych = QStringLiteral("Brak danych do wyeksportowania.");
inline const QString kBladWysylania = QStringLiteral("Błąd wysyłania.");
inline const QString kPlikWUzyciu = QStringLiteral("Plik jest obecnie w użyciu lub tylko do odczytu - zapis anulowany");
inline const QString kPlikNieIstnieje = QStringLiteral("Plik nie istnieje");
inline const QString kNiePodpisany = QStringLiteral("Nie podpisany");

// One item of the preview's certificate list.
struct CertificateChoice {
    QString text;
    std::optional<platform::CertificateInfo> cert; // none for "Nie podpisany"
};
// "Nie podpisany", then every certificate of the store valid now.
QList<CertificateChoice> signingCertificateChoices(const platform::CertStore& store,
                                                   const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());
// The item chosen when the window opens: the first certificate, else "Nie podpisany".
inline int defaultCertificateChoice(const QList<CertificateChoice>& choices) { return choices.size() > 1 ? 1 : 0; }

// Line breaks become one blank each; \ / : * ? " < > | become "_".
QString MakeSafeFileName(const QString& text);

// Quoted when forced, when it starts with "=" or "-", or holds ; " CR or LF.
QString QuoteCSVValue(const QString& value, bool force);

// A table whose rows go into the CSV export.
class CsvSource {
public:
    virtual ~CsvSource() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // Untyped binary columns are left out of the export.
    virtual bool isUntypedBlob(int field) const = 0;
    virtual int recordCount() const = 0;
    virtual QString text(int record, int field) const = 0;
};

// One block: the header of field names, then a line per record; an empty line before
// it when `lines` already holds something. A table with no records adds nothing.
void AppendDataSetCSV(QStringList& lines, const CsvSource& source);
// The same over a dataset, with values in the locale's number and date formats. The
// dataset's current record is left where it was.
void AppendDataSetCSV(QStringList& lines, const fb::Dataset& dataset, const QLocale& locale = QLocale::system());

// A view of a dataset for the CSV export, formatted as above; the dataset must outlive it.
std::unique_ptr<CsvSource> datasetCsvSource(const fb::Dataset& dataset, const QLocale& locale = QLocale::system());

// Writes the lines ended by CR LF, in Windows-1250 with no byte-order mark, through a
// temporary file renamed into place. False with *error set on failure.
bool WriteCsvFile(const QString& path, const QStringList& lines, QString* error);

// The filter index last used in the report save dialog (default 1).
int ReadExportFilterIndex();
void WriteExportFilterIndex(int index);

// True when the file exists and cannot be opened for reading and writing, or another
// program holds a lock on it.
bool FileInUse(const QString& path);
// The same, for the save dialog's answer: pending events are processed before it returns.
bool IsFileLocked(const QString& path);

// The mail client's compose window with the files attached (xdg-email, or the program in
// $KIOSK_XDG_EMAIL). Shows "Błąd wysyłania." through `message` when it fails.
bool SendMailWithAttachments(const QString& subject, const QString& body, const QStringList& files,
                             const QString& recipient, const std::function<void(const QString&)>& message);
// Whether a mail client can be asked: the program in $KIOSK_XDG_EMAIL when set (and
// executable), else xdg-email with a mail handler chosen on the desktop.
bool MailAvailable();
// The same answer without waiting: `done` runs (in `context`'s thread) once it is known.
void MailAvailableAsync(QObject* context, std::function<void(bool)> done);

// The user-facing side of the exports, behind callbacks so that the preview window (or a
// test) supplies its dialogs.
struct ExportUi {
    // A save dialog: title, default suffix, filter ("Plik PDF|*.pdf"), proposed name.
    // Returns the chosen path, or empty when cancelled.
    std::function<QString(const QString& title, const QString& suffix, const QString& filter, const QString& name)> askSavePath;
    std::function<void(const QString&)> message;
    PdfDocumentFilter::PasswordPrompt askPassword;
    // Opens a written file with its associated program; failures are ignored.
    std::function<void(const QString& path)> openFile;
    // The report save dialog: title, filter, proposed name and the filter index (1-based),
    // which comes back as the user left it. Returns the chosen path, or empty.
    std::function<QString(const QString& title, const QString& filter, const QString& name, int* filterIndex)> askReportPath;
    // An open dialog: title and filter. Returns the chosen path, or empty.
    std::function<QString(const QString& title, const QString& filter)> askOpenPath;
};

// The extension for a chosen report file name that has none, by the save dialog's filter
// index as the dialog lists its entries (FilterLibrary::dialogFilter): 1 the report file,
// 2 on the library's formats in order; anything else the report's default save type.
QString extensionForFilterIndex(int index, const FilterLibrary& library, const QString& defaultSaveType);

// The report as the exports see it.
struct ExportReport {
    PdfSource pdf;                            // pages, titles, paper
    QList<const CsvSource*> csv;              // the report's data, then the composite's members'
    std::optional<platform::CertificateInfo> signer; // the certificate chosen in the window
};

// The preview window's exports; the temporary mail files live as long as this object.
class PreviewExports {
public:
    explicit PreviewExports(ExportUi ui);
    ~PreviewExports();
    PreviewExports(const PreviewExports&) = delete;
    PreviewExports& operator=(const PreviewExports&) = delete;

    void save2Pdf(const ExportReport& report);
    void mailPdf(const ExportReport& report);
    void save2Csv(const ExportReport& report);
    // Saves the printer's pages as the report file (".QRP") or in a format of the library,
    // which writes them as it is registered (its PDF is not signed).
    void saveReport(const ReportPrinter& pages, const QString& reportTitle, const FilterLibrary& library,
                    const QString& defaultSaveType = QStringLiteral("PDF"));
    // Loads a stored report file through `loadReportFile`, which throws on failure.
    void loadReport(const std::function<void(const QString& path)>& loadReportFile);

    QStringList tmpFiles() const { return m_tmpFiles; }
    // The dialogs and messages in use; a window or a test may replace them.
    ExportUi& ui() { return m_ui; }

private:
    // Writes the PDF; true when the file exists afterwards. Exceptions go to the caller.
    bool exportPdf(const ExportReport& report, const QString& path);

    ExportUi m_ui;
    QStringList m_tmpFiles;
};

// Dialogs and message boxes owned by `owner` (Qt's own, not the platform's native ones).
ExportUi defaultExportUi(QWidget* owner);

} // namespace report
