/*
 * Queries a CUPS server for its printers, their paper trays and default tray, maps page sizes to
 * media names, and submits PDF files as print jobs. Each public function takes its own destination
 * list through Dests, which frees it when the function returns, so no CUPS list outlives a call.
 * Trays come from the server's "media-source" values and are renamed with the driver's own slot
 * names from its PPD only when both lists have the same length. defaultTray relies on that same
 * numbering from 1, so the two must stay in step.
 */
#include "report/cupsprinting.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QFile>

#include <memory>

namespace report::cups {

namespace {

// Owns the destination array from cupsGetDests2 and frees it with the same count on destruction;
// copying is deleted so the array is freed once. Pointers into list, such as the one cupsGetDest
// returns, are valid only while this object lives.
struct Dests {
    cups_dest_t* list = nullptr;
    int count = 0;
    Dests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
    ~Dests() { cupsFreeDests(count, list); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
};

// A null C string becomes a null QString, so a missing CUPS value reads as empty.
QString fromUtf8(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The names the driver gives its input slots, in the driver's order (empty without a driver).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QStringList slotNames(const QString& printer, int* defaultIndex = nullptr)
{
    QStringList names;
    if (defaultIndex)
        *defaultIndex = -1;
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData());
    if (!file)
        return names;
    const QString path = QString::fromLocal8Bit(file);
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        if (ppd_option_t* o = ppdFindOption(ppd, "InputSlot"))
            for (int i = 0; i < o->num_choices; ++i) {
                names << QString::fromUtf8(o->choices[i].text); // the library gives UTF-8
                // defaultIndex ends as the position of the choice that equals the option's
                // default, or stays -1 when none does.
                if (defaultIndex && qstrcmp(o->choices[i].choice, o->defchoice) == 0)
                    *defaultIndex = i;
            }
        ppdClose(ppd);
    }
    // The PPD copy from cupsGetPPD2 is a temporary file; it is removed whether or not it could be
    // opened.
    QFile::remove(path);
    return names;
}
#pragma GCC diagnostic pop

} // namespace

// Only destinations without an instance name are listed, so each queue appears once.
QStringList printerNames()
{
    Dests d;
    QStringList names;
    for (int i = 0; i < d.count; ++i)
        if (!d.list[i].instance)
            names << fromUtf8(d.list[i].name);
    return names;
}

QString defaultPrinter()
{
    Dests d;
    for (int i = 0; i < d.count; ++i)
        if (d.list[i].is_default)
            return fromUtf8(d.list[i].name);
    return {};
}

// Bins are numbered from 1 in the server's order of media sources; a keyword the server cannot
// localize keeps the keyword as its name. An empty or unknown printer name gives an empty list.
QList<Tray> trays(const QString& printer)
{
    QList<Tray> result;
    if (printer.isEmpty())
        return result;
    Dests d;
    cups_dest_t* dest = cupsGetDest(printer.toUtf8().constData(), nullptr, d.count, d.list);
    if (!dest)
        return result;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info)
        return result;
    if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            const char* kw = ippGetString(a, i, nullptr);
            if (!kw)
                continue;
            const char* name = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", kw);
            result.append(Tray{int(result.size()) + 1, fromUtf8(kw), name ? fromUtf8(name) : fromUtf8(kw)});
        }
    }
    cupsFreeDestInfo(info);
    // The server lists a driver's slots in the driver's order; its own names read better.
    const QStringList names = result.isEmpty() ? QStringList() : slotNames(printer);
    // Renaming goes by position, so it happens only when the counts match: with 3 server sources
    // and 3 driver slots each is renamed, with 4 and 3 all keep the server's names. An empty
    // driver name also keeps the server's.
    if (names.size() == result.size())
        for (int i = 0; i < names.size(); ++i)
            if (!names.at(i).isEmpty())
                result[i].name = names.at(i);
    return result;
}

// Width is made the shorter side, then each known size must match within 1 mm in both sides.
// Example: 297 x 210.4 is swapped to 210.4 x 297 and gives "A4"; 100 x 150 matches nothing and
// gives "Custom.100x150mm", rounded to whole millimetres.
QString mediaFor(double w, double h)
{
    if (w > h)
        std::swap(w, h);
    struct Known {
        const char* name;
        double w, h;
    };
    static const Known known[] = {{"A5", 148, 210}, {"A4", 210, 297}, {"A3", 297, 420}, {"A2", 420, 594},
                                  {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
    for (const Known& k : known)
        if (qAbs(k.w - w) < 1 && qAbs(k.h - h) < 1)
            return QString::fromLatin1(k.name);
    return QStringLiteral("Custom.%1x%2mm").arg(qRound(w)).arg(qRound(h));
}

int defaultTray(const QString& printer)
{
    const QList<Tray> list = trays(printer);
    if (list.isEmpty())
        return 0;
    Dests d;
    cups_dest_t* dest = cupsGetDest(printer.toUtf8().constData(), nullptr, d.count, d.list);
    if (!dest)
        return 0;
    // The queue's saved "media-source" option comes first; the server's advertised default is read
    // only when the queue sets none.
    QString kw = fromUtf8(cupsGetOption("media-source", dest->num_options, dest->options));
    if (kw.isEmpty())
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
                kw = fromUtf8(ippGetString(a, 0, nullptr));
            cupsFreeDestInfo(info);
        }
    for (const Tray& t : list)
        if (t.keyword == kw)
            return t.bin;
    // A driver-based queue names its default slot in the driver.
    int index = -1;
    const QStringList names = slotNames(printer, &index);
    // The driver's default slot maps to a bin only under the same equal-count condition trays uses
    // for renaming; otherwise, as for an unknown printer or one without trays, the result is 0.
    return names.size() == list.size() && index >= 0 ? list.at(index).bin : 0;
}

// Nothing is sent when no printer is named and the server has no default, or when the name is not
// among printerNames; both return 0 with a reason in error if one is asked for.
int printFile(const QString& pdfPath, const JobOptions& o, QString* error)
{
    QString printer = o.printer.isEmpty() ? defaultPrinter() : o.printer;
    if (printer.isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak drukarki domyślnej");
        return 0;
    }
    if (!printerNames().contains(printer)) {
        if (error)
            *error = QStringLiteral("Drukarka \"%1\" nie jest dostępna").arg(printer);
        return 0;
    }
    cups_option_t* options = nullptr;
    int n = 0;
    n = cupsAddIntegerOption("copies", qMax(1, o.copies), n, &options);
    n = cupsAddOption("collate", o.collate ? "true" : "false", n, &options);
    // Example: firstPage 0 and lastPage 5 give "1-5"; firstPage 3 and lastPage 0 give "3-";
    // firstPage 4 and lastPage 2 give "4-4", since the end is raised to the start. With both at 0
    // no range is sent and every page prints.
    if (o.firstPage > 0 || o.lastPage > 0) {
        const int from = qMax(1, o.firstPage);
        const QByteArray range = o.lastPage > 0 ? QByteArray::number(from) + '-' + QByteArray::number(qMax(from, o.lastPage))
                                                : QByteArray::number(from) + "-";
        n = cupsAddOption("page-ranges", range.constData(), n, &options);
    }
    if (!o.sides.isEmpty())
        n = cupsAddOption("sides", o.sides.toUtf8().constData(), n, &options);
    if (!o.mediaSource.isEmpty())
        n = cupsAddOption("media-source", o.mediaSource.toUtf8().constData(), n, &options);
    if (!o.media.isEmpty())
        n = cupsAddOption("media", o.media.toUtf8().constData(), n, &options);
    const QByteArray title = o.title.isEmpty() ? QByteArrayLiteral("Raport") : o.title.toUtf8();
    // The file path goes in the local 8-bit encoding, the job title and printer name in UTF-8; an
    // empty title becomes "Raport".
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), pdfPath.toLocal8Bit().constData(),
                                   title.constData(), n, options);
    cupsFreeOptions(n, options);
    if (job <= 0 && error)
        *error = QStringLiteral("Błąd drukowania na drukarce \"%1\": %2").arg(printer, fromUtf8(cupsLastErrorString()));
    // Any job ID of 0 or less is returned as 0, and error then holds the printer name with the
    // CUPS last error text.
    return job > 0 ? job : 0;
}

} // namespace report::cups
