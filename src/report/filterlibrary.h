#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace report {

class ReportPrinter;

// Writes a report's pages in one file format.
class ExportFilter {
public:
    virtual ~ExportFilter() = default;
    virtual QString description() const = 0;
    virtual QString extension() const = 0; // upper case, without the dot
    // Writes the file whole or leaves nothing under the name; false with the reason.
    virtual bool write(const ReportPrinter& pages, const QString& path, QString* error) = 0;
};

// The export formats the save dialog offers, in the order they were registered.
class FilterLibrary {
public:
    using Factory = std::function<std::unique_ptr<ExportFilter>()>;
    struct Entry {
        QString description;
        QString extension;
        Factory make;
    };

    static FilterLibrary& instance();

    // A second registration of an extension replaces the first.
    void add(const QString& description, const QString& extension, Factory make);
    const QList<Entry>& entries() const { return m_entries; }
    std::unique_ptr<ExportFilter> filterFor(const QString& extension) const;
    // "plik QuickReport(*.QRP)|*.QRP" followed by "|description (*.ext)|*.ext" per filter.
    QString dialogFilter() const;

private:
    FilterLibrary();
    QList<Entry> m_entries;
};

// The pages as an unsigned PDF file (ReportPrinter::writePdf).
class PdfFilter : public ExportFilter {
public:
    QString description() const override { return QStringLiteral("Plik PDF"); }
    QString extension() const override { return QStringLiteral("PDF"); }
    bool write(const ReportPrinter& pages, const QString& path, QString* error) override;
};

// Plain text of the pages, one block per page.
class TextFilter : public ExportFilter {
public:
    QString description() const override { return QStringLiteral("Plik tekstowy"); }
    QString extension() const override { return QStringLiteral("TXT"); }
    bool write(const ReportPrinter& pages, const QString& path, QString* error) override;
};

} // namespace report
