// The data-aware grid over a dataset of 100 records and one of 100,000: the cost of
// painting one screen page and of scrolling one page (dataset move + repaint).
// Page mode reads only the visible cells, so both should cost about the same.
#include "platform/timezone.h"
#include "controls/sDBAdvGrd.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "obciazenie.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs f the given number of times, sorts the times and returns the element at size / 2. For 40
// runs that is index 20, the upper of the two middle values.
double medianMs(int runs, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Figures {
    double openMs = 0, paintMs = 0, scrollMs = 0;
    int records = 0;
};

// Opens a dataset of up to rows records under a three-column grid and times the open, one page
// paint and one page scroll. The query can produce at most 100,000 rows: five digits give 0 to
// 99,999, plus 1.
Figures measure(fb::Transaction* tr, int rows)
{
    Figures out;
    fb::Dataset ds(tr);
    // Built from columns 1 and 0 of record rec. For N = 7, 'Wiersz 7' is shown bold and 7 italic.
    ds.addCalculatedField(QStringLiteral("opis"), [](const fb::Dataset& d, int rec) {
        return QVariant(QStringLiteral("<font color=\"clNavy\"><b>%1</b></font> <i>%2</i>")
                            .arg(d.text(rec, 1), d.text(rec, 0)));
    });
    // Rows 1..rows built from ten digits crossed five times.
    ds.setSql(QStringLiteral(
                  "with recursive d as (select 0 as i from RDB$DATABASE union all select i + 1 from d where i < 9) "
                  "select N, cast('Wiersz ' || N as varchar(40)) as NAZWA from "
                  "(select a.i + 10 * b.i + 100 * c.i + 1000 * e.i + 10000 * f.i + 1 as N "
                  "from d a cross join d b cross join d c cross join d e cross join d f) "
                  "where N <= %1 order by N")
                  .arg(rows));
    TDBAdvStringGrid grid;
    grid.resize(800, 600);
    // Data rows are 40 pixels high and header row 0 is 33.
    grid.setDefaultRowHeight(40);
    grid.setRowHeights(0, 33);
    // Column 0 is fixed. The widths below are set for columns 1 to 3, which hold the three fields.
    grid.setFixedCols(1);
    for (const char* name : {"N", "NAZWA", "opis"}) {
        TStringGridField* f = grid.Fields().Add();
        f->setFieldName(QString::fromLatin1(name));
        f->setTitle(QStringLiteral("<p align=\"center\"><b>%1</b></p>").arg(QString::fromLatin1(name)));
    }
    grid.setColWidths(1, 100);
    grid.setColWidths(2, 250);
    grid.setColWidths(3, 400);
    // The grid is attached before the open, so the timed open includes the grid's response to it.
    grid.setDataSource(&ds);
    QElapsedTimer t;
    t.start();
    ds.open();
    out.openMs = double(t.nsecsElapsed()) / 1e6; // fetch and row-count synchronisation
    out.records = ds.recordCount();
    // Showing the grid and processing events lets the first show and layout finish before any
    // timed paint.
    grid.show();
    QApplication::processEvents();

    // Rendering into an image makes the timing independent of any screen.
    QImage img(grid.size(), QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        QPainter p(&img);
        grid.render(&p);
    };
    // Start in the middle so that page moves both ways stay inside the data.
    ds.setRecNo(ds.recordCount() / 2);
    // An untimed paint comes first, so first-paint costs stay out of the median.
    paint();
    out.paintMs = medianMs(40, paint);
    // Alternating down and up keeps the position near the middle. Forty runs make 20 moves each
    // way and end where they began.
    bool down = true;
    out.scrollMs = medianMs(40, [&] {
        grid.verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                     : QAbstractSlider::SliderPageStepSub);
        down = !down;
        paint();
    });
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    // Offscreen rendering is the default unless a platform is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // KIOSK_TEMPLATE_DB is used only when no argument is given.
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KIOSK_TEMPLATE_DB");
    if (name.isEmpty()) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    try {
        fb::Connection conn;
        obciazenie::otworz(conn, name);
        // One read-only transaction is shared by both measurements.
        fb::Transaction tr(&conn, fb::TransactionKind::ReadOnly);
        const Figures small = measure(&tr, 100);
        const Figures large = measure(&tr, 100000);
        std::printf("grid over %d records: open %.1f ms, paint one page %.3f ms, scroll one page %.3f ms\n",
                    small.records, small.openMs, small.paintMs, small.scrollMs);
        std::printf("grid over %d records: open %.1f ms, paint one page %.3f ms, scroll one page %.3f ms\n",
                    large.records, large.openMs, large.paintMs, large.scrollMs);
        // For example, small paint 1.00 ms and large paint 1.15 ms give 1.15x, within the goal.
        std::printf("ratio large/small: paint %.2fx, scroll %.2fx (goal: within 1.2x)\n",
                    large.paintMs / small.paintMs, large.scrollMs / small.scrollMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grid_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
