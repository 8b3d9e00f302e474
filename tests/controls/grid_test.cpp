#include "controls/grid_helpers.h"
#include "controls/sDBAdvGrd.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "support/fixtures.h"
#include "widgets/picturecontainer.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Patients of the demo resort, with a calculated field whose text is HTML, as the screens use.
const char* kPatients = "select ID, NAZWISKO, IMIE from KURACJUSZE order by ID";
// N generated rows 1..N (N up to 100,000) with a name each.
QString generated(int n)
{
    return QStringLiteral(
               "with recursive d as (select 0 as i from RDB$DATABASE union all select i + 1 from d where i < 9) "
               "select N, cast('Wiersz ' || N as varchar(40)) as NAZWA from "
               "(select a.i + 10 * b.i + 100 * c.i + 1000 * e.i + 10000 * f.i + 1 as N "
               "from d a cross join d b cross join d c cross join d e cross join d f) "
               "where N <= %1 order by N")
        .arg(n);
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testy::polacz(kopia.sciezka());
        tr = std::make_unique<fb::Transaction>(conn.get(), fb::TransactionKind::ReadOnly);
        ds = std::make_unique<fb::Dataset>(tr.get());
        ds->addCalculatedField(QStringLiteral("opis"), [](const fb::Dataset& d, int rec) {
            return QVariant(QStringLiteral("<b>%1</b>").arg(d.fieldAt(rec, QStringLiteral("NAZWISKO")).asString()));
        });
    }

    // A grid laid out like the screens': Fields bound to a data field and a calculated one.
    void makeGrid(int width = 400, int height = 300, int rowHeight = 30)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(width, height);
        grid->setDefaultRowHeight(rowHeight);
        TStringGridField* f = grid->Fields().Add();
        f->setFieldName(QStringLiteral("ID"));
        f->setTitle(QStringLiteral("Nr"));
        f = grid->Fields().Add();
        f->setFieldName(QStringLiteral("opis"));
        f->setTitle(QStringLiteral("Opis"));
    }

    void show()
    {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    QPoint cellCenter(int c, int r) const
    {
        return gridCellRect(*grid, c, r).center();
    }

    void clickRow(int r) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(0, r)); }

    // The ID shown in a data row, read through the grid.
    int idInRow(int r) const { return grid->Cells(0, r).toInt(); }
    int currentId() const { return ds->field(QStringLiteral("ID")).asInteger(); }

    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> conn;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Dataset> ds;
    std::unique_ptr<TDBAdvStringGrid> grid;
};

TEST(GridFieldsTest, ItemsDefaultsLookupAndCopies)
{
    TDBAdvStringGrid grid;
    TStringGridFields& fields = grid.Fields();
    EXPECT_EQ(fields.FindField(QStringLiteral("x")), nullptr); // empty collection
    TStringGridField* a = fields.Add();
    EXPECT_TRUE(a->ShowBands());
    EXPECT_EQ(a->SpinStep(), 1);
    EXPECT_EQ(a->Color(), QColor(Qt::white));
    EXPECT_EQ(a->Alignment(), taLeftJustify);
    EXPECT_EQ(a->Editor(), edNormal);
    a->setFieldName(QStringLiteral("nazwa1"));
    EXPECT_EQ(fields.FindField(QStringLiteral("NAZWA1")), a);
    EXPECT_EQ(fields.FindField(QStringLiteral("nazwa2")), nullptr);
    EXPECT_THROW(fields.GetItem(1), std::out_of_range);
    EXPECT_THROW(fields.GetItem(-1), std::out_of_range);

    a->setComboItems({QStringLiteral("x")});
    QFont f;
    f.setBold(true);
    a->setFont(f);
    TStringGridField* b = fields.Add();
    b->Assign(*a);
    a->setComboItems({});
    EXPECT_EQ(b->ComboItems(), QStringList{QStringLiteral("x")});
    EXPECT_TRUE(b->Font().bold());
    EXPECT_EQ(b->FieldName(), QStringLiteral("nazwa1"));
    EXPECT_EQ(grid.ColCount(), 2); // one column per item
}

// Items set while a form is being built reach the grid only when it is loaded.
TEST(GridFieldsTest, TitlesWaitForTheEndOfLoading)
{
    TDBAdvStringGrid grid;
    grid.BeginLoading();
    grid.Fields().Add()->setFieldName(QStringLiteral("godzina_pokoj"));
    grid.Fields().Add()->setTitle(QStringLiteral("Opis"));
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(1, 0), QString());
    grid.Loaded();
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("godzina_pokoj")); // no title: the field name
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Opis"));
    grid.Fields().GetItem(1)->setTitle(QStringLiteral("Uwagi"));
    EXPECT_EQ(grid.Cells(1, 0), QStringLiteral("Uwagi"));
}

// Column titles without a colour of their own are drawn in the header's text colour of the
// screens' scheme (dark on the light header, yellow on black), not in the grey of its lines.
TEST(GridTitlesTest, TitlesAreReadableInBothSchemes)
{
    for (const bool kontrast : {false, true}) {
        SCOPED_TRACE(kontrast ? "high contrast" : "normal");
        TDBAdvStringGrid grid;
        grid.BeginLoading();
        grid.setFixedRows(1);
        grid.Fields().Add()->setTitle(QStringLiteral("<p align=\"center\"><font size=\"12\">WWWWWWWW</font></p>"));
        grid.setColWidths(0, 300);
        grid.Loaded();
        const widgets::ScreenColors barwy = widgets::screenColors(kontrast);
        widgets::colorList(&grid, barwy);
        grid.resize(400, 200);
        grid.show();
        QApplication::processEvents();
        const QImage img = grid.horizontalHeader()->grab().toImage();
        const QColor tlo = barwy.panel, tekst = barwy.panelText;
        // Inside the section's lines, the pixel furthest from the header's ground is the
        // title's own colour.
        auto odleglosc = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QColor najdalszy = tlo;
        for (int y = 0; y + 1 < img.height(); ++y)
            for (int x = 0; x < 290 && x < img.width(); ++x)
                if (odleglosc(img.pixelColor(x, y), tlo) > odleglosc(najdalszy, tlo))
                    najdalszy = img.pixelColor(x, y);
        EXPECT_LT(odleglosc(najdalszy, tekst), 60) << najdalszy.name().toStdString();
    }
}

TEST(GridVersionTest, VersionNumberAndText)
{
    EXPECT_EQ(TDBAdvStringGrid::GetVersionNr(), 0x0107000Eu);
    EXPECT_EQ(TDBAdvStringGrid::GetVersionString(), QStringLiteral("1.7.0.14 October, 2004"));
}

// The four rules the screens rely on, on the demo resort's patients.
TEST_F(GridTest, PageModeFollowsTheDatasetBothWays)
{
    makeGrid();
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    const int n = ds->recordCount();
    ASSERT_GE(n, 4);
    EXPECT_EQ(grid->RowCount(), n + 1);
    EXPECT_EQ(grid->ColCount(), 2);

    // Reading any row's cell gives that record's text and leaves the dataset alone.
    ds->setRecNo(0);
    for (int r = 1; r <= n; ++r) {
        EXPECT_EQ(grid->Cells(0, r), ds->text(r - 1, ds->fieldIndex(QStringLiteral("ID"))));
        EXPECT_EQ(grid->Cells(1, r), QStringLiteral("<b>%1</b>").arg(ds->fieldAt(r - 1, QStringLiteral("NAZWISKO")).asString()));
    }
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Nr"));

    // A click makes the row's record current before the screen's click handler runs;
    // the click on the selected row moves nothing.
    int recAtClick = -1, rowClicked = -1;
    QObject::connect(grid.get(), &TDBAdvStringGrid::clickCell, [&](int row, int) {
        recAtClick = ds->recNo();
        rowClicked = row;
    });
    clickRow(4);
    EXPECT_EQ(rowClicked, 4);
    EXPECT_EQ(recAtClick, 3);
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(currentId(), idInRow(4));
    int scrolls = 0;
    QObject::connect(ds.get(), &fb::Dataset::afterScroll, [&] { ++scrolls; });
    clickRow(4);
    EXPECT_EQ(scrolls, 0);

    // Keys move the selection and so the record.
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(ds->recNo(), 2);

    // Code moves the dataset: the selected row follows, and stays on the last row past the end.
    ds->next();
    EXPECT_EQ(grid->Row(), 4);
    ds->last();
    EXPECT_EQ(grid->Row(), n);
    ds->next();
    EXPECT_EQ(grid->Row(), n);
    ds->first();
    EXPECT_EQ(grid->Row(), 1);
}

// The screens' list of records: set up while the form is built, it shows the titles over a
// record a row once loaded, with the indicator, and follows the dataset.
TEST_F(GridTest, RecordListShowsTitlesOverARecordARow)
{
    ds->setSql(kPatients);
    ds->open();
    grid = std::make_unique<TDBAdvStringGrid>();
    grid->resize(400, 300);
    grid->BeginRecordList(2);
    TStringGridField* f = grid->Fields().Add();
    f->setFieldName(QStringLiteral("ID"));
    f->setTitle(QStringLiteral("Nr"));
    grid->Fields().Add()->setFieldName(QStringLiteral("opis"));
    grid->setDataSource(ds.get());
    EXPECT_TRUE(grid->IsLoading());
    grid->Loaded();
    EXPECT_FALSE(grid->IsLoading());
    EXPECT_TRUE(grid->PageMode());
    EXPECT_EQ(grid->DataMapMode(), dmRow);
    EXPECT_TRUE(grid->KeepLinked());
    EXPECT_TRUE(grid->ShowIndicator());
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(grid->ColCount(), 2);
    const int n = ds->recordCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(grid->RowCount(), n + 1);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Nr"));
    EXPECT_EQ(grid->Cells(0, 1), ds->text(0, ds->fieldIndex(QStringLiteral("ID"))));
    ds->setRecNo(2);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridTest, EmptyDatasetShowsOneEmptyRowAndClosingKeepsTitles)
{
    makeGrid();
    ds->setSql(QStringLiteral("select ID, NAZWISKO from KURACJUSZE where ID < 0"));
    grid->setDataSource(ds.get());
    ds->open();
    show();
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), QString());
    clickRow(1); // nothing to select: no move, no failure
    EXPECT_EQ(ds->recNo(), -1);

    ds->close();
    ds->setSql(kPatients);
    ds->open();
    EXPECT_EQ(grid->RowCount(), ds->recordCount() + 1);
    ds->close();
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), QString());
    // Titles while closed, also when changed at run time.
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Opis"));
    grid->Fields().GetItem(1)->setTitle(QStringLiteral("<font color=\"clWhite\">Godzina</font>"));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("<font color=\"clWhite\">Godzina</font>"));
    ds->open();
    grid->Fields().GetItem(0)->setTitle(QString()); // empty title: the field's name
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("<font color=\"clWhite\">Godzina</font>"));
}

// A title changed while the dataset is closed is drawn in the title row.
TEST_F(GridTest, TitleIsDrawnWhileTheDatasetIsClosed)
{
    makeGrid(400, 200, 30);
    grid->setRowHeights(0, 30);
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    show();
    grid->Fields().GetItem(0)->setTitle(QStringLiteral("<font color=\"clRed\">XXXXXXXX</font>"));
    const QImage img = grid->grab().toImage();
    const QRect header = grid->horizontalHeader()->geometry();
    int red = 0;
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x < header.left() + grid->ColWidths(0); ++x) {
            const QColor c = img.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 10);
}

// The colour a cell's mini-HTML asks for is what gets drawn in that cell.
TEST_F(GridTest, CellColourIsDrawn)
{
    struct Case {
        const char* markup;
        QColor want;
    };
    const Case cases[] = {
        {"<font color=\"clRed\">XXXXXXXX</font>", QColor(255, 0, 0)},
        {"<font color=\"clBlue\">XXXXXXXX</font>", QColor(0, 0, 255)},
        {"<font color=\"$00FF00\">XXXXXXXX</font>", QColor(0, 255, 0)}, // $BBGGRR
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.markup);
        auto d = std::make_unique<fb::Dataset>(tr.get());
        const QString markup = QString::fromUtf8(k.markup);
        d->addCalculatedField(QStringLiteral("kolor"), [markup](const fb::Dataset&, int) { return QVariant(markup); });
        d->setSql(kPatients);
        TDBAdvStringGrid g;
        g.resize(300, 200);
        g.setDefaultRowHeight(30);
        g.setSelectionColor(Qt::white);
        g.Fields().Add()->setFieldName(QStringLiteral("kolor"));
        g.setColWidths(0, 200);
        g.setDataSource(d.get());
        d->open();
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        const QImage img = g.viewport()->grab().toImage();
        const QRect cell = g.visualRect(g.model()->index(1, 0));
        int hits = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                hits += std::abs(c.red() - k.want.red()) < 70 && std::abs(c.green() - k.want.green()) < 70
                        && std::abs(c.blue() - k.want.blue()) < 70;
            }
        EXPECT_GT(hits, 10);
    }
}

// Grids share the layouts of the texts they paint: two grids showing the same markup
// with different pictures under one name each show their own, and a picture replaced
// under its name is shown on the next paint.
TEST_F(GridTest, SharedLayoutsFollowEachGridsPictures)
{
    const QString markup = QStringLiteral("<img src=\"foto\" width=\"60\" height=\"20\">");
    auto plain = [](const QColor& c) {
        QImage img(60, 20, QImage::Format_RGB32);
        img.fill(c);
        return img;
    };
    struct Screen {
        std::unique_ptr<fb::Dataset> d;
        widgets::PictureContainer pictures;
        std::unique_ptr<TDBAdvStringGrid> g;
    };
    auto make = [&](const QColor& c) {
        auto s = std::make_unique<Screen>();
        s->d = std::make_unique<fb::Dataset>(tr.get());
        s->d->addCalculatedField(QStringLiteral("foto"), [markup](const fb::Dataset&, int) { return QVariant(markup); });
        s->d->setSql(kPatients);
        s->pictures.add(QStringLiteral("foto"), plain(c));
        s->g = std::make_unique<TDBAdvStringGrid>();
        s->g->resize(300, 200);
        s->g->setDefaultRowHeight(30);
        s->g->setSelectionColor(Qt::white);
        s->g->Fields().Add()->setFieldName(QStringLiteral("foto"));
        s->g->setColWidths(0, 200);
        s->g->setPictureContainer(&s->pictures);
        s->g->setDataSource(s->d.get());
        s->d->open();
        s->g->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s->g.get()));
        return s;
    };
    auto shows = [](TDBAdvStringGrid& g, const QColor& want) {
        const QImage img = g.viewport()->grab().toImage();
        const QRect cell = g.visualRect(g.model()->index(1, 0));
        int hits = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                hits += img.pixelColor(x, y) == want;
        return hits > 200;
    };
    const auto red = make(QColor(255, 0, 0));
    EXPECT_TRUE(shows(*red->g, QColor(255, 0, 0)));
    const auto blue = make(QColor(0, 0, 255));
    EXPECT_TRUE(shows(*blue->g, QColor(0, 0, 255)));
    EXPECT_FALSE(shows(*blue->g, QColor(255, 0, 0)));
    EXPECT_TRUE(shows(*red->g, QColor(255, 0, 0)));
    red->pictures.add(QStringLiteral("foto"), plain(QColor(0, 255, 0)));
    EXPECT_TRUE(shows(*red->g, QColor(0, 255, 0)));
    EXPECT_FALSE(shows(*red->g, QColor(255, 0, 0)));
}

// A column's own colour (bands off) fills its cells; its alignment places the text.
TEST_F(GridTest, ColumnColourAndAlignmentAreDrawn)
{
    struct Case {
        TAlignment align;
        int fromPct, toPct; // where the text's ink must lie, in percent of the cell width
    };
    const Case cases[] = {{taLeftJustify, 0, 40}, {taCenter, 30, 70}, {taRightJustify, 60, 100}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.align));
        auto d = std::make_unique<fb::Dataset>(tr.get());
        d->addCalculatedField(QStringLiteral("znak"), [](const fb::Dataset&, int) {
            return QVariant(QStringLiteral("<font color=\"clBlack\">WW</font>"));
        });
        d->setSql(kPatients);
        TDBAdvStringGrid g;
        g.resize(400, 200);
        g.setDefaultRowHeight(30);
        TStringGridField* f = g.Fields().Add();
        f->setFieldName(QStringLiteral("znak"));
        f->setShowBands(false);
        f->setColor(QColor(255, 255, 0));
        f->setAlignment(k.align);
        g.setColWidths(0, 300);
        g.setDataSource(d.get());
        d->open();
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        const QImage img = g.viewport()->grab().toImage();
        const QRect cell = g.visualRect(g.model()->index(2, 0)); // not the selected row
        EXPECT_EQ(img.pixelColor(cell.left() + 1, cell.bottom() - 1), QColor(255, 255, 0));
        int minX = cell.right(), maxX = cell.left();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (img.pixelColor(x, y).lightness() < 80) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_LE(minX, maxX) << "no text drawn";
        EXPECT_GE(minX - cell.left(), cell.width() * k.fromPct / 100);
        EXPECT_LE(maxX - cell.left(), cell.width() * k.toPct / 100);
    }
}

// The scroll bar moves the dataset by a page; the selected row goes along, so a
// click afterwards lands on the record it shows.
TEST_F(GridTest, ScrollBarKeepsRowAndRecordPaired)
{
    makeGrid(400, 496, 120);
    grid->setRowHeights(0, 33);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ds->setSql(generated(100));
    grid->Fields().GetItem(0)->setFieldName(QStringLiteral("N"));
    grid->Fields().GetItem(1)->setFieldName(QStringLiteral("NAZWA"));
    grid->setDataSource(ds.get());
    ds->open();
    show();
    ASSERT_EQ(ds->recordCount(), 100);
    EXPECT_EQ(grid->PageRowCount(), 6);
    clickRow(2);
    ASSERT_EQ(ds->recNo(), 1);

    // A real click on the scroll bar's groove below the handle: one page down.
    QScrollBar* sb = grid->verticalScrollBar();
    QTest::mouseClick(sb, Qt::LeftButton, {}, QPoint(sb->width() / 2, sb->height() - sb->width() - 4));
    EXPECT_EQ(ds->recNo(), 7);
    EXPECT_EQ(grid->Row(), 8);
    EXPECT_EQ(idInRow(grid->Row()), ds->field(QStringLiteral("N")).asInteger());
    EXPECT_GT(sb->value(), 0);

    // The thumb dragged and released: the record of the top row becomes current.
    sb->setSliderDown(true);
    sb->setSliderPosition(40);
    sb->setSliderDown(false);
    EXPECT_EQ(ds->recNo(), 40);
    EXPECT_EQ(grid->Row(), 41);

    // The next click hits the record of the row clicked, as its text shows.
    const int top = grid->TopRow();
    clickRow(top + 1);
    EXPECT_EQ(ds->field(QStringLiteral("N")).asInteger(), idInRow(top + 1));
    EXPECT_EQ(grid->Row(), top + 1);

    // The mouse wheel only scrolls the view: the pairing stays.
    QTest::keyClick(grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(ds->field(QStringLiteral("N")).asInteger(), idInRow(grid->Row()));
}

// Sorting goes through the sort map: clicks and code moves stay paired.
TEST_F(GridTest, SortedGridKeepsThePairing)
{
    makeGrid();
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    grid->SortByColumn(0, false); // highest ID on top
    const int n = ds->recordCount();
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_EQ(grid->Row(), n); // record 0 now shows in the last row
    clickRow(1);
    EXPECT_EQ(ds->recNo(), n - 1);
    EXPECT_EQ(currentId(), idInRow(1));
    ds->prior();
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(currentId(), idInRow(2));
}

TEST_F(GridTest, TemplatesExpandAndUnclosedTagsEnd)
{
    makeGrid();
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    EXPECT_EQ(grid->ExpandHTMLTemplate(QStringLiteral("<#ID>:<#IMIE>")), QStringLiteral("(ID):(IMIE)"));
    ds->open();
    ds->setRecNo(1);
    const QString id = ds->field(QStringLiteral("ID")).asString();
    struct Case {
        QString tmpl, want;
    };
    const Case cases[] = {
        {QStringLiteral("a<#ID>b"), QStringLiteral("a") + id + QStringLiteral("b")},
        {QStringLiteral("<#ID> <#NAZ"), id + QStringLiteral(" <#NAZ")},
        {QStringLiteral("<#"), QStringLiteral("<#")},
        {QStringLiteral("x<#>y"), QStringLiteral("xy")},
        {QStringLiteral("<#BRAK_POLA>!"), QStringLiteral("!")},
    };
    for (const Case& k : cases)
        EXPECT_EQ(grid->ExpandHTMLTemplate(k.tmpl), k.want) << k.tmpl.toStdString();

    // A template line replaces the column's field; each row expands its own record.
    grid->setHTMLTemplate({QStringLiteral("#<#ID>"), QString()});
    EXPECT_EQ(grid->Cells(0, 3), QStringLiteral("#") + ds->text(2, 0));
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("<b>%1</b>").arg(ds->fieldAt(2, QStringLiteral("NAZWISKO")).asString()));
    EXPECT_EQ(ds->recNo(), 1);
}

// More columns than a fixed map of 256 entries holds; the fixture's calculated
// field reads a column this query lacks, so its handler fails on every read.
TEST_F(GridTest, ManyColumnsWithoutFields)
{
    QStringList cols;
    for (int i = 0; i < 300; ++i)
        cols << QStringLiteral("%1 as C%1").arg(i);
    ds->setSql(QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from RDB$DATABASE"));
    TDBAdvStringGrid g;
    g.resize(600, 200);
    g.setDataSource(ds.get());
    ds->open();
    ASSERT_EQ(g.ColCount(), 301);
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("C0"));
    EXPECT_EQ(g.Cells(299, 1), QStringLiteral("299"));
    EXPECT_EQ(g.Cells(300, 1), QString()); // the failing handler gives an empty cell
    g.MoveColumn(280, 1);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("280"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("1"));
    EXPECT_EQ(g.Cells(281, 1), QStringLiteral("281"));
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    g.grab();
}

// Full load: the records are copied into the grid's own cells.
TEST_F(GridTest, FullLoadCopiesRecords)
{
    ds->setSql(QStringLiteral("select ID, NAZWISKO, IMIE from KURACJUSZE where ID <= 3 order by ID"));
    ds->open();
    ds->setRecNo(1);
    TDBAdvStringGrid g;
    g.setPageMode(false);
    g.setColCount(3);
    g.setColWidths(1, 150);
    bool loaded = false;
    g.OnDataLoaded = [&](TDBAdvStringGrid*) { loaded = true; };
    g.setDataSource(ds.get());
    ASSERT_EQ(ds->recordCount(), 3);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("NAZWISKO"));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(g.Cells(1, r), ds->fieldAt(r - 1, QStringLiteral("NAZWISKO")).asString().trimmed());
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(g.ColWidths(1), 150);

    // Closing after the load keeps the copied cells.
    const QString last = g.Cells(0, 3);
    ASSERT_FALSE(last.isEmpty());
    TDBAdvStringGrid h;
    h.setPageMode(false);
    h.setCloseWhenLoaded(true);
    h.setDataSource(ds.get());
    EXPECT_FALSE(ds->isOpen());
    EXPECT_EQ(h.RowCount(), 4);
    EXPECT_EQ(h.Cells(0, 3), last);
    EXPECT_EQ(g.RowCount(), 2); // the other grid saw an ordinary close
}

TEST_F(GridTest, FullLoadOneRecordPerCell)
{
    ds->setSql(generated(10));
    TDBAdvStringGrid g;
    g.setPageMode(false);
    g.setFixedRows(0);
    g.setColCount(4);
    g.setDataMapMode(dmCell);
    g.setHTMLTemplate({QStringLiteral("<#N>")});
    g.setDataSource(ds.get());
    ds->open();
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("1"));
    EXPECT_EQ(g.Cells(3, 1), QStringLiteral("8"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("10"));
    EXPECT_EQ(g.Cells(2, 2), QString());
}

TEST_F(GridTest, MovingAColumnMovesItsItem)
{
    makeGrid();
    grid->Fields().Add()->setFieldName(QStringLiteral("IMIE"));
    grid->Fields().GetItem(2)->setTitle(QStringLiteral("Imię"));
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    grid->setColWidths(0, 77);
    grid->MoveColumn(0, 2);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Opis"));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Imię"));
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("Nr"));
    EXPECT_EQ(grid->Cells(2, 1), ds->text(0, 0));
    EXPECT_EQ(grid->ColWidths(2), 77);
    grid->MoveColumn(5, 0); // outside the grid: nothing
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("Nr"));
}

// In-place editing of the grid's own cells after a full load.
TEST_F(GridTest, EditingStoredCells)
{
    ds->setSql(QStringLiteral("select ID, NAZWISKO from KURACJUSZE where ID <= 3 order by ID"));
    grid = std::make_unique<TDBAdvStringGrid>();
    grid->resize(400, 300);
    grid->setPageMode(false);
    grid->Fields().Add()->setFieldName(QStringLiteral("ID"));
    grid->Fields().GetItem(0)->setReadOnly(true);
    grid->Fields().Add()->setFieldName(QStringLiteral("NAZWISKO"));
    grid->setEditing(true);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    const QString before = grid->Cells(1, 2);
    ASSERT_TRUE(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable);

    // Click the cell, then F2 opens its editor.
    auto edit = [&](int c, int r) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(c, r));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) // a closed editor lingers until deleted
                return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    QLineEdit* ed = edit(1, 2);
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("Zmiana 1"));
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(1, 2), before);
    EXPECT_EQ(grid->CurrentCell(), before);

    ed = edit(1, 2);
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("Zmiana 1"));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("Zmiana 1"));
    EXPECT_EQ(grid->CurrentCell(), QStringLiteral("Zmiana 1"));

    // A read-only column and page-mode cells refuse the editor.
    EXPECT_FALSE(grid->canEditCell(0, 2));
    grid->setPageMode(true);
    EXPECT_FALSE(grid->canEditCell(1, 2));
}

// Odd calls and odd definitions leave the grid working.
TEST_F(GridTest, BadInputIsHarmless)
{
    makeGrid();
    grid->Fields().GetItem(1)->setFieldName(QStringLiteral("NIE_MA_TAKIEGO_POLA"));
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    EXPECT_EQ(grid->Cells(1, 1), QString()); // a missing field shows nothing
    EXPECT_EQ(grid->Cells(-1, 1), QString());
    EXPECT_EQ(grid->Cells(0, 100000), QString());
    grid->setRow(100000);
    grid->setRow(-3);
    grid->setColWidths(-1, 10);
    grid->setRowHeights(-1, 10);
    grid->setRowCount(-5);
    EXPECT_EQ(grid->RowCount(), 1);
    grid->setCells(-1, -1, QStringLiteral("x"));
    grid->grab();
    ds->close();
    ds->open();
    EXPECT_EQ(grid->RowCount(), ds->recordCount() + 1);
    // The dataset going away unlinks the grid.
    ds.reset();
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Nr"));
    grid->grab();
}

// With a fixed column, the selected row carries the record indicator.
TEST_F(GridTest, IndicatorMarksTheCurrentRecord)
{
    makeGrid();
    grid->setFixedCols(1);
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Nr"));
    ds->setRecNo(2);
    EXPECT_EQ(grid->Row(), 3);
    const QImage img = grid->grab().toImage();
    const QHeaderView* vh = grid->verticalHeader();
    auto darkIn = [&](int r) {
        const int y0 = vh->geometry().top() + vh->sectionViewportPosition(r - 1);
        int dark = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = vh->geometry().left(); x < vh->geometry().left() + 12; ++x)
                dark += img.pixelColor(x, y).lightness() < 40;
        return dark;
    };
    EXPECT_GT(darkIn(3), 10);
    EXPECT_EQ(darkIn(2), 0);
}

} // namespace

// A repaint of the grid lays out no cell text it laid out before: neither a left-aligned
// cell nor a right-aligned, vertically centred one (measured, then drawn).
TEST_F(GridTest, RepaintLaysOutNoCellAgain)
{
    makeGrid();
    grid->Fields().GetItem(0)->setAlignment(taRightJustify);
    grid->setVAlignment(Qt::AlignVCenter);
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    show();
    (void)grid->grab();
    widgets::miniHtmlCounters().reset();
    (void)grid->grab();
    EXPECT_EQ(widgets::miniHtmlCounters().layouts.load(), 0);
}

// A database text of any length: the cell is painted from what it can show, the text
// read through the grid stays whole.
TEST_F(GridTest, LongDatabaseTextIsPaintedBounded)
{
    const QString word(200000, u'W');
    makeGrid();
    ds->addCalculatedField(QStringLiteral("dlugi"), [word](const fb::Dataset&, int rec) {
        return QVariant(rec == 0 ? word : QStringLiteral("krótki"));
    });
    grid->Fields().GetItem(1)->setFieldName(QStringLiteral("dlugi"));
    grid->Fields().GetItem(1)->setAlignment(taCenter);
    ds->setSql(kPatients);
    grid->setDataSource(ds.get());
    ds->open();
    widgets::miniHtmlCounters().reset();
    show();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = gridCellRect(*grid, 1, 1);
    EXPECT_GT(widgets::miniHtmlCounters().layouts.load(), 0);
    EXPECT_LE(widgets::miniHtmlCounters().largestLayout.load(),
              2 * widgets::shownCharacterLimit(cell.size()) + 2);
    int ink = 0; // the word's letters fill the cell
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, cell.width() * cell.height() / 20);
    EXPECT_EQ(grid->Cells(1, 1), word);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("krótki"));
}
