#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Printers of the CUPS server the program talks to (CUPS_SERVER, else the machine's).
namespace report::cups {

QStringList printerNames();
QString defaultPrinter(); // empty when the server names none

// A paper tray of a printer: its place in the printer's list of media sources (from 1),
// the source's keyword and its name as the printer's driver gives it.
struct Tray {
    int bin = 0;
    QString keyword;
    QString name;
};
QList<Tray> trays(const QString& printer);
// The tray the printer uses unless told otherwise (its default media source), 0 when none.
int defaultTray(const QString& printer);

struct JobOptions {
    QString printer; // empty: the default printer
    QString title;
    int copies = 1;
    bool collate = true;
    int firstPage = 0; // 0 = from the first page
    int lastPage = 0;  // 0 = to the last page
    QString sides;     // "one-sided", "two-sided-long-edge", "two-sided-short-edge" or empty
    QString mediaSource;
    QString media; // paper size ("A4", "A5", ... or "Custom.WxHmm"); empty: the printer's default
};
// The paper name for a page size in millimetres (either orientation).
QString mediaFor(double widthMm, double heightMm);
// Sends a PDF file as one job; the job's ID, or 0 with the reason in `error`.
int printFile(const QString& pdfPath, const JobOptions& options, QString* error);

} // namespace report::cups
