/*
 * Carries out the exports of the report preview: a PDF to a file or to mail, CSV from data sets,
 * and saving and loading report files, with helpers for file names, CSV quoting, file locks, the
 * mail program and the list of signing certificates. PreviewExports reaches the user only through
 * the ExportUi callbacks it is given, for paths, passwords, messages and opening a file, so each
 * export asks for a path, writes, and turns exceptions into messages. CSV flows from CsvSource
 * objects through AppendDataSetCSV into lines that WriteCsvFile joins with CRLF and encodes in
 * Windows-1250. PDFs written for mail are kept until the PreviewExports is destroyed, which
 * deletes them.
 */
#include "report/exports.h"

#include "fb/dataset.h"
#include "fb/win1250.h"
#include "platform/folders.h"
#include "platform/settingsstore.h"
#include "report/filterlibrary.h"
#include "report/report.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace report {

// The list always starts with the unsigned choice, which has no certificate, so index 0 means no
// signing; each certificate valid at nowUtc follows under its display name, in the store's order.
QList<CertificateChoice> signingCertificateChoices(const platform::CertStore& store, const QDateTime& nowUtc)
{
    QList<CertificateChoice> list{{kNiePodpisany, std::nullopt}};
    for (const platform::CertificateInfo& c : store.validCertificates(nowUtc))
        list.append({c.displayName, c});
    return list;
}

QString MakeSafeFileName(const QString& text)
{
    QString s = text;
    for (const char* br : {"\r\n", "\n\r", "\r", "\n"})
        s.replace(QLatin1String(br), QStringLiteral(" "));
    for (QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        s.replace(c, QLatin1Char('_'));
    return s;
}

// A value is quoted when forced, when it holds ';', '"', CR or LF, or when it begins with '=' or
// '-'; inner quotes are doubled. Example: -5 becomes "-5", a"b becomes "a""b", and 12 stays as it
// is.
QString QuoteCSVValue(const QString& value, bool force)
{
    const bool quote = force || value.startsWith(QLatin1Char('=')) || value.startsWith(QLatin1Char('-'))
        || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Appends one table: a blank line first when lines already hold an earlier table, a header of
// always-quoted field names, then one line per record. Untyped blob fields are left out of header
// and rows alike, so columns line up, and every cell, the last one too, ends with ';'. A source
// without records adds nothing, not even its header.
void AppendDataSetCSV(QStringList& lines, const CsvSource& source)
{
    if (source.recordCount() <= 0)
        return;
    if (!lines.isEmpty())
        lines.append(QString());
    QString header;
    for (int f = 0; f < source.fieldCount(); ++f)
        if (!source.isUntypedBlob(f))
            header += QuoteCSVValue(source.fieldName(f), true) + QLatin1Char(';');
    lines.append(header);
    for (int r = 0; r < source.recordCount(); ++r) {
        QString line;
        for (int f = 0; f < source.fieldCount(); ++f)
            if (!source.isUntypedBlob(f))
                line += QuoteCSVValue(source.text(r, f), false) + QLatin1Char(';');
        lines.append(line);
    }
}

namespace {

// A dataset read by record number, so its cursor never moves.
class DatasetCsv : public CsvSource {
public:
    // The locale is a copy, so group separators can be turned off without touching the caller's;
    // 1234.5 then reads "1234.5", not "1,234.5", in an English locale.
    DatasetCsv(const fb::Dataset& ds, const QLocale& locale) : m_ds(ds), m_locale(locale)
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    int fieldCount() const override { return m_ds.fieldCount(); }
    QString fieldName(int f) const override { return m_ds.fieldName(f); }
    bool isUntypedBlob(int f) const override { return m_ds.fieldType(f) == fb::Dataset::FieldType::Blob; }
    int recordCount() const override { return m_ds.recordCount(); }
    // A null cell gives an empty string whatever its type.
    QString text(int r, int f) const override
    {
        using T = fb::Dataset::FieldType;
        if (m_ds.isNull(r, f))
            return QString();
        const QVariant v = m_ds.value(r, f);
        switch (m_ds.fieldType(f)) {
        case T::Date: return m_locale.toString(v.toDate(), QLocale::ShortFormat);
        case T::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case T::DateTime: {
            const QDateTime dt = v.toDateTime();
            const QString d = m_locale.toString(dt.date(), QLocale::ShortFormat);
            // A midnight time counts as a date alone, so a value at 00:00:00 shows only the date.
            return dt.time() == QTime(0, 0) ? d : d + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        }
        // Up to 15 significant digits, in the locale's notation and without group separators.
        case T::Float: return m_locale.toString(v.toDouble(), 'g', 15);
        // Zeros after the point are trimmed, then a bare point, then the point becomes the
        // locale's decimal separator. Example: "12.500" gives "12.5", or "12,5" with a comma
        // locale; "100.00" gives "100"; "100" has no point, so its zeros stay.
        case T::Decimal: {
            QString s = v.value<fb::Decimal>().toString();
            if (s.contains(QLatin1Char('.'))) {
                while (s.endsWith(QLatin1Char('0')))
                    s.chop(1);
                if (s.endsWith(QLatin1Char('.')))
                    s.chop(1);
            }
            return s.replace(QLatin1Char('.'), m_locale.decimalPoint());
        }
        // Booleans are "True" or "False" in any locale.
        case T::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case T::Calculated: return v.toString();
        default: return m_ds.text(r, f);
        }
    }

private:
    // A reference: the dataset must outlive this source.
    const fb::Dataset& m_ds;
    QLocale m_locale;
};

} // namespace

// The returned source refers to dataset, which must stay alive as long as the source is used.
std::unique_ptr<CsvSource> datasetCsvSource(const fb::Dataset& dataset, const QLocale& locale)
{
    return std::make_unique<DatasetCsv>(dataset, locale);
}

void AppendDataSetCSV(QStringList& lines, const fb::Dataset& dataset, const QLocale& locale)
{
    // A closed dataset adds nothing.
    if (!dataset.isOpen())
        return;
    AppendDataSetCSV(lines, DatasetCsv(dataset, locale));
}

// Refuses a file FileInUse reports before writing anything. Every line, the last too, ends with
// CRLF; the text is encoded in Windows-1250 and written through QSaveFile, so an existing file is
// replaced only on a full commit, and a short write or failed commit leaves it untouched with the
// reason in error.
bool WriteCsvFile(const QString& path, const QStringList& lines, QString* error)
{
    if (FileInUse(path)) {
        *error = QStringLiteral("%1: plik jest w użyciu lub tylko do odczytu").arg(path);
        return false;
    }
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = fb::toWin1250(text);
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

namespace {
const QString kUstawienia = QStringLiteral("Software\\LUMERA\\Ustawienia");
}

// A missing or non-numeric stored value gives 1, the index extensionForFilterIndex maps to QRP.
int ReadExportFilterIndex()
{
    bool ok = false;
    const int v = platform::SettingsStore::user().readString(kUstawienia, QStringLiteral("FiltrExportu")).trimmed().toInt(&ok);
    return ok ? v : 1;
}

void WriteExportFilterIndex(int index)
{
    platform::SettingsStore::user().writeString(kUstawienia, QStringLiteral("FiltrExportu"), QString::number(index));
}

// A missing file is not in use; one that cannot be opened for reading and writing counts as in
// use. F_GETLK with a write lock reports any conflicting POSIX lock another process holds; with
// none, a non-blocking exclusive flock detects BSD locks and is released at once when it succeeds.
bool FileInUse(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::access(p.constData(), F_OK) != 0)
        return false;
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool locked = false;
    // Another program's lock of either kind means the file is in use.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK)
        locked = true;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        locked = true;
    else
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

// The same test as FileInUse, followed by a round of pending events when an application object
// exists.
bool IsFileLocked(const QString& path)
{
    const bool locked = FileInUse(path);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return locked;
}

namespace {

// $KIOSK_XDG_EMAIL, when set, names the mail program; otherwise xdg-email from PATH, or empty when
// it cannot be found.
QString mailProgram()
{
    const QString env = qEnvironmentVariable("KIOSK_XDG_EMAIL");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

} // namespace

namespace {

// The program named by $KIOSK_XDG_EMAIL needs nothing more; xdg-email needs the desktop's
// mail handler, which xdg-mime names.
enum class MailCheck { Yes, No, AskDesktop };
// Only AskDesktop fills xdgMime; a set variable that does not name an executable file gives No
// without looking further.
MailCheck mailCheck(QString* xdgMime)
{
    const QString env = qEnvironmentVariable("KIOSK_XDG_EMAIL");
    if (!env.isEmpty())
        return QFileInfo(env).isFile() && QFileInfo(env).isExecutable() ? MailCheck::Yes : MailCheck::No;
    *xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty() || xdgMime->isEmpty())
        return MailCheck::No;
    return MailCheck::AskDesktop;
}

const QStringList kMailHandlerQuery{QStringLiteral("query"), QStringLiteral("default"),
                                    QStringLiteral("x-scheme-handler/mailto")};

} // namespace

// Blocks for up to 5 seconds on xdg-mime; mail counts as available only when it exits normally and
// prints a handler name.
bool MailAvailable()
{
    QString mime;
    const MailCheck c = mailCheck(&mime);
    if (c != MailCheck::AskDesktop)
        return c == MailCheck::Yes;
    QProcess p;
    p.start(mime, kMailHandlerQuery);
    if (!p.waitForFinished(5000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && !p.readAllStandardOutput().trimmed().isEmpty();
}

// done runs at once when no desktop query is needed, otherwise when the query finishes or fails to
// start. The process is parented to context and both connections use it as their context, so
// neither handler runs after context is destroyed.
void MailAvailableAsync(QObject* context, std::function<void(bool)> done)
{
    QString mime;
    const MailCheck c = mailCheck(&mime);
    if (c != MailCheck::AskDesktop) {
        done(c == MailCheck::Yes);
        return;
    }
    // Asking the desktop for its mail handler takes a process; the caller does not wait for it.
    auto* p = new QProcess(context);
    QObject::connect(p, &QProcess::finished, context, [p, done] {
        done(p->exitStatus() == QProcess::NormalExit && !p->readAllStandardOutput().trimmed().isEmpty());
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::errorOccurred, context, [p, done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            done(false);
            p->deleteLater();
        }
    });
    p->start(mime, kMailHandlerQuery);
}

bool SendMailWithAttachments(const QString& subject, const QString& body, const QStringList& files,
                             const QString& recipient, const std::function<void(const QString&)>& message)
{
    const QString program = mailProgram();
    QStringList args;
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const QString& f : files)
        args << QStringLiteral("--attach") << f;
    if (!recipient.isEmpty())
        args << recipient;

    // The mail client may stay in the foreground for as long as its window is open: run it
    // detached and wait a while for its answer; a client still running has the message.
    bool ok = false;
    // The status directory is removed when this function returns, even if the client is still
    // running.
    QTemporaryDir statusDir;
    const QString status = statusDir.path() + QStringLiteral("/status");
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // With no program or no temporary directory nothing is started, ok stays false and the failure
    // message is shown.
    if (!program.isEmpty() && statusDir.isValid()) {
        // The shell runs the program as $0 with its arguments, writes its exit code to a .tmp file
        // and renames it, so the status file appears only once complete.
        QStringList wrapper{QStringLiteral("-c"),
                            QStringLiteral("\"$0\" \"$@\"; echo $? > \"$KIOSK_MAIL_STATUS.tmp\" && mv \"$KIOSK_MAIL_STATUS.tmp\" \"$KIOSK_MAIL_STATUS\""),
                            program};
        wrapper += args;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIOSK_MAIL_STATUS"), status);
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral("/bin/sh"));
        p.setArguments(wrapper);
        p.setStandardInputFile(QProcess::nullDevice());
        const bool started = p.startDetached();
        if (started) {
            const int waitMs = qEnvironmentVariableIsSet("KIOSK_MAIL_WAIT_MS") ? qEnvironmentVariableIntValue("KIOSK_MAIL_WAIT_MS") : 20000;
            ok = true;
            // Polls every 20 ms, up to KIOSK_MAIL_WAIT_MS or 20000 ms, about 1000 polls by
            // default. A status of "0" means success and any other means failure; with no status
            // by the end, ok stays true because the client is still running.
            for (int waited = 0; waited < waitMs; waited += 20) {
                if (QFile::exists(status)) {
                    QFile f(status);
                    ok = f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "0";
                    break;
                }
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                QThread::msleep(20);
            }
        }
    }
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    if (!ok && message)
        message(kBladWysylania);
    return ok;
}

PreviewExports::PreviewExports(ExportUi ui) : m_ui(std::move(ui)) {}

PreviewExports::~PreviewExports()
{
    // Deletes every PDF written for mail by this object.
    for (const QString& f : std::as_const(m_tmpFiles))
        QFile::remove(f);
}

// True only when the filter reports the document written; a PdfError passes to the caller, which
// catches it.
bool PreviewExports::exportPdf(const ExportReport& report, const QString& path)
{
    PdfDocumentFilter filter(path);
    filter.setSignerCert(report.signer);
    filter.setPasswordPrompt(m_ui.askPassword);
    filter.setMessageHandler(m_ui.message);
    return filter.writePdfDocument(report.pdf) == PdfDocumentFilter::Result::Written;
}

// An empty path from the dialog cancels without a message; PDF errors and any other exceptions
// become messages.
void PreviewExports::save2Pdf(const ExportReport& report)
{
    try {
        const QString path = m_ui.askSavePath(report.pdf.printerTitle, QStringLiteral("pdf"), QStringLiteral("Plik PDF|*.pdf"),
                                              MakeSafeFileName(report.pdf.reportTitle + QStringLiteral(".pdf")));
        if (path.isEmpty())
            return;
        try {
            exportPdf(report, path);
        } catch (const PdfError& e) {
            m_ui.message(kBladZapisuPliku + e.message());
        }
    } catch (const std::exception& e) {
        m_ui.message(kNieoczekiwanyBlad + QString::fromStdString(e.what()));
    }
}

void PreviewExports::mailPdf(const ExportReport& report)
{
    try {
        // The name comes from the report title alone, so mailing the same report again reuses and
        // overwrites one file.
        const QString path = platform::tempFolder() + MakeSafeFileName(report.pdf.reportTitle + QStringLiteral(".pdf"));
        // An earlier mail's file must not go out in place of one that was not written.
        QFile::remove(path);
        try {
            exportPdf(report, path);
        } catch (const PdfError& e) {
            m_ui.message(kBladZapisuPliku + e.message());
            return;
        }
        // A failed signature has already been reported and its file deleted.
        if (!QFileInfo::exists(path))
            return;
        // Each path is stored once, so repeated mails of one report add one entry.
        if (!m_tmpFiles.contains(path))
            m_tmpFiles.append(path);
        SendMailWithAttachments(report.pdf.reportTitle, QString(), {path}, QString(), m_ui.message);
    } catch (const std::exception& e) {
        m_ui.message(kNieoczekiwanyBlad + QString::fromStdString(e.what()));
    }
}

// Null sources are skipped; when no source adds a line, the user gets kBrakDanych before any path
// is asked for.
void PreviewExports::save2Csv(const ExportReport& report)
{
    try {
        QStringList lines;
        for (const CsvSource* s : report.csv)
            if (s)
                AppendDataSetCSV(lines, *s);
        if (lines.isEmpty()) {
            m_ui.message(kBrakDanych);
            return;
        }
        const QString path = m_ui.askSavePath(report.pdf.printerTitle, QStringLiteral("csv"), QStringLiteral("Plik CSV|*.csv"),
                                              MakeSafeFileName(report.pdf.reportTitle + QStringLiteral(".csv")));
        if (path.isEmpty())
            return;
        QString error;
        if (!WriteCsvFile(path, lines, &error)) {
            m_ui.message(kBladZapisuPliku + error);
            return;
        }
        if (m_ui.openFile)
            m_ui.openFile(path);
    } catch (const std::exception& e) {
        m_ui.message(kNieoczekiwanyBlad + QString::fromStdString(e.what()));
    }
}

// Index 1 is QRP, 2 onward the library's entries in order, anything else defaultSaveType
// upper-cased. Example: index 3 gives entries()[1].extension; index 0 or one past the end gives
// defaultSaveType.
QString extensionForFilterIndex(int index, const FilterLibrary& library, const QString& defaultSaveType)
{
    if (index == 1)
        return QStringLiteral("QRP");
    const auto& formats = library.entries();
    if (index >= 2 && index - 2 < formats.size())
        return formats[index - 2].extension;
    return defaultSaveType.toUpper();
}

void PreviewExports::saveReport(const ReportPrinter& pages, const QString& reportTitle, const FilterLibrary& library,
                                const QString& defaultSaveType)
{
    try {
        // The stored index preselects a filter; the dialog may change it, and it is stored again
        // only once the chosen path passes the lock test.
        int index = ReadExportFilterIndex();
        QString path = m_ui.askReportPath(QStringLiteral("Zapisz raport"), library.dialogFilter(),
                                          MakeSafeFileName(reportTitle), &index);
        if (path.isEmpty())
            return;
        if (IsFileLocked(path)) {
            m_ui.message(kPlikWUzyciu);
            return;
        }
        WriteExportFilterIndex(index);
        // A path with its own suffix keeps it whatever filter was chosen; suffixes compare
        // upper-cased, so "raport.qrp" counts as QRP.
        QString ext = QFileInfo(path).suffix().toUpper();
        if (ext.isEmpty()) {
            ext = extensionForFilterIndex(index, library, defaultSaveType);
            path += QLatin1Char('.') + ext;
        }
        QString error;
        if (ext == QLatin1String("QRP")) {
            if (!pages.save(path, &error))
                m_ui.message(kNieoczekiwanyBlad + error);
            return;
        }
        // A format nobody registered writes nothing.
        if (auto filter = library.filterFor(ext); filter && !filter->write(pages, path, &error))
            m_ui.message(kNieoczekiwanyBlad + error);
    } catch (const std::exception& e) {
        m_ui.message(kNieoczekiwanyBlad + QString::fromStdString(e.what()));
    }
}

// A chosen path that does not exist gets a message instead of reaching loadReportFile; exceptions
// from loadReportFile become messages.
void PreviewExports::loadReport(const std::function<void(const QString&)>& loadReportFile)
{
    try {
        const QString path = m_ui.askOpenPath(QStringLiteral("Załąduj raport"), QStringLiteral("plik QuickReport (*.QRP)|*.QRP"));
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path)) {
            m_ui.message(kPlikNieIstnieje);
            return;
        }
        loadReportFile(path);
    } catch (const std::exception& e) {
        m_ui.message(kNieoczekiwanyBlad + QString::fromStdString(e.what()));
    }
}

} // namespace report
