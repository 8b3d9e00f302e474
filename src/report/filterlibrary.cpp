/*
 * Keeps one process-wide registry of export formats keyed by upper-case extension, and writes the
 * two built-in formats. dialogFilter lists the report file first and the entries after it in
 * registration order, so dialog index 2 is the first registered format, here TXT.
 */
#include "report/filterlibrary.h"

#include "report/report.h"

#include <QSaveFile>

namespace report {

FilterLibrary::FilterLibrary()
{
    // In the order the save dialog lists them.
    add(QStringLiteral("Plik tekstowy"), QStringLiteral("TXT"), [] { return std::make_unique<TextFilter>(); });
    add(QStringLiteral("Plik PDF"), QStringLiteral("PDF"), [] { return std::make_unique<PdfFilter>(); });
}

FilterLibrary& FilterLibrary::instance()
{
    static FilterLibrary library;
    return library;
}

void FilterLibrary::add(const QString& description, const QString& extension, Factory make)
{
    // Extensions compare without case, so registering "pdf" replaces the entry for "PDF".
    const QString ext = extension.toUpper();
    for (Entry& e : m_entries) {
        if (e.extension == ext) {
            e = Entry{description, ext, std::move(make)};
            return;
        }
    }
    m_entries.append(Entry{description, ext, std::move(make)});
}

std::unique_ptr<ExportFilter> FilterLibrary::filterFor(const QString& extension) const
{
    const QString ext = extension.toUpper();
    for (const Entry& e : m_entries)
        if (e.extension == ext && e.make)
            return e.make();
    return nullptr;
}

QString FilterLibrary::dialogFilter() const
{
    QString s = QStringLiteral("plik QuickReport(*.QRP)|*.QRP");
    for (const Entry& e : m_entries)
        s += QStringLiteral("|%1 (*.%2)|*.%2").arg(e.description, e.extension);
    return s;
}

bool PdfFilter::write(const ReportPrinter& pages, const QString& path, QString* error)
{
    return pages.writePdf(path, error);
}

bool TextFilter::write(const ReportPrinter& pages, const QString& path, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray out;
    for (int n = 1; n <= pages.pageCount(); ++n) {
        // A form feed and CR LF separate the pages, and nothing comes before the first page.
        if (n > 1)
            out += "\f\r\n";
        const QString text = pages.page(n)->plainText();
        out += text.toUtf8().replace("\n", "\r\n");
        out += "\r\n";
    }
    // QSaveFile discards its data unless commit runs, so a short write leaves any existing file
    // untouched.
    if (f.write(out) != out.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace report
