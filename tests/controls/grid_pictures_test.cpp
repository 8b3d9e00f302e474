/*
 * Tests that a grid loading all records copies pictures from a binary blob column into picture
 * cells and keeps them as its own. The fixture's two-row union query holds an encoded red PNG and
 * blue JPEG as blob literals. Each test calls makeGrid, which sets the grid's options and data
 * source before opening the dataset. The checks then read cell types, stored text and picture
 * size, and sample pixel colours from a grab of the viewport.
 */
#include "controls/grid_helpers.h"
#include "controls/sDBAdvGrd.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An 8 x 8 picture of one colour, encoded in the given format.
QByteArray encoded(const QColor& colour, const char* format)
{
    // An RGB32 image has no alpha channel, so filling it gives an opaque colour, and 8 x 8 pixels
    // keep the hex literal short.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and so
    // need a void return type.
    EXPECT_TRUE(img.save(&buf, format));
    return data;
}

QString blobLiteral(const QByteArray& data)
{
    // toHex writes two digits per byte, so an N-byte picture becomes a literal of 2N hex digits,
    // cast to a binary blob (sub_type 0).
    return QStringLiteral("cast(x'%1' as blob sub_type 0)").arg(QString::fromLatin1(data.toHex()));
}

// The loose thresholds let JPEG compression shift the colour slightly and still match.
bool reddish(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool bluish(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

// A full-load grid over two records whose binary blob FOTO holds a red PNG and a blue JPEG;
// columns ID (0) and FOTO (1) behind a title row.
class GridPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testy::polacz(kopia.sciezka());
        tr = std::make_unique<fb::Transaction>(conn.get(), fb::TransactionKind::ReadOnly);
        tr->start();
        ds = std::make_unique<fb::Dataset>(tr.get());
        ds->setSql(QStringLiteral("select 1 as ID, %1 as FOTO from RDB$DATABASE union all "
                                  "select 2, %2 from RDB$DATABASE")
                       .arg(blobLiteral(encoded(Qt::red, "PNG")), blobLiteral(encoded(Qt::blue, "JPEG"))));
    }

    void makeGrid(bool closeWhenLoaded, bool showPictures = true)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(300, 220);
        grid->setDefaultRowHeight(60);
        grid->setPageMode(false);
        grid->setCloseWhenLoaded(closeWhenLoaded);
        grid->setShowPictureFields(showPictures);
        grid->setDataSource(ds.get());
        ds->open();
        // Column 1 gets 100 pixels and rows are 60 high, so a picture stretched to the row is far
        // larger than 8 pixels and narrower than the cell.
        grid->setColWidths(1, 100);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    QRect cellRect(int c, int r) const
    {
        return gridCellRect(*grid, c, r);
    }

    QImage shot() const { return grid->viewport()->grab().toImage(); }

    // Both pictures drawn stretched (square, well beyond 8 pixels) in their cells.
    void expectPicturesDrawn()
    {
        ASSERT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(grid->GetCellType(1, 1), ctPicture);
        EXPECT_EQ(grid->GetCellType(1, 2), ctPicture);
        EXPECT_EQ(grid->GetCellType(0, 1), ctNormal);
        EXPECT_EQ(grid->StoredCell(1, 1), QString());
        EXPECT_EQ(grid->CellPicture(1, 1).size(), QSize(8, 8));
        const QImage img = shot();
        const QRect red = cellRect(1, 1);
        EXPECT_TRUE(reddish(img.pixelColor(red.center())));
        EXPECT_TRUE(reddish(img.pixelColor(red.center() + QPoint(0, 20))));
        // The cell is 100 wide, so its centre plus 40 pixels lies inside the cell but outside the
        // square picture.
        EXPECT_FALSE(reddish(img.pixelColor(red.center() + QPoint(40, 0))));
        EXPECT_TRUE(reddish(img.pixelColor(red.topLeft() + QPoint(7, 7)))); // copied pictures sit top left
        const QRect blue = cellRect(1, 2);
        EXPECT_TRUE(bluish(img.pixelColor(blue.center())));
        EXPECT_TRUE(bluish(img.pixelColor(blue.center() - QPoint(0, 20))));
    }

    void expectNoPicture(int r)
    {
        EXPECT_EQ(grid->GetCellType(1, r), ctNormal);
        EXPECT_TRUE(grid->CellPicture(1, r).isNull());
        // ClearGrid may leave fewer rows, so pixels are sampled only for rows that still exist.
        if (r < grid->RowCount()) {
            const QColor c = shot().pixelColor(cellRect(1, r).center());
            EXPECT_FALSE(reddish(c) || bluish(c));
        }
    }

    testy::KopiaBazy kopia;
    std::unique_ptr<fb::Connection> conn;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Dataset> ds;
    std::unique_ptr<TDBAdvStringGrid> grid;
};

TEST_F(GridPicturesTest, FullLoadCopiesBlobPicturesIntoCells)
{
    makeGrid(false);
    ASSERT_EQ(ds->fieldType(1), fb::Dataset::FieldType::Blob);
    expectPicturesDrawn();
}

// The copied pictures are the grid's own: they stay when the dataset closes after the load.
TEST_F(GridPicturesTest, PicturesStayAfterDatasetClosedWhenLoaded)
{
    makeGrid(true);
    // With closeWhenLoaded the dataset is already closed here, so the pictures checked next can
    // only come from the grid's own cells.
    ASSERT_FALSE(ds->isOpen());
    ASSERT_TRUE(grid->DataLoaded());
    expectPicturesDrawn();
}

TEST_F(GridPicturesTest, ClearGridDropsPictures)
{
    makeGrid(true);
    grid->ClearGrid();
    expectNoPicture(1);
    expectNoPicture(2);
}

// A new load starts from empty cells: without ShowPictureFields no picture is copied.
TEST_F(GridPicturesTest, NewLoadReplacesPictures)
{
    makeGrid(false);
    grid->setShowPictureFields(false);
    grid->LoadFromDataSource();
    expectNoPicture(1);
    expectNoPicture(2);
    EXPECT_EQ(grid->StoredCell(1, 1), QString());
    grid->setShowPictureFields(true);
    grid->LoadFromDataSource();
    expectPicturesDrawn();
}

TEST_F(GridPicturesTest, RowCopyRefreshesPictures)
{
    makeGrid(false, false);
    expectNoPicture(1);
    grid->setShowPictureFields(true);
    grid->setCells(1, 1, QStringLiteral("stare"));
    // Only row 1 is refilled from record 0, replacing the text just stored with the picture.
    EXPECT_FALSE(grid->FillRowFromRecord(0));
    EXPECT_EQ(grid->GetCellType(1, 1), ctPicture);
    EXPECT_EQ(grid->StoredCell(1, 1), QString());
    EXPECT_EQ(grid->GetCellType(1, 2), ctNormal); // not copied yet
    // Refreshing the visible rows copies record 1 into row 2 as well, following the current
    // picture setting.
    grid->RefreshVisibleRows();
    expectPicturesDrawn();

    grid->setShowPictureFields(false);
    // With pictures off, a refresh turns both cells back into normal, picture-less cells.
    grid->RefreshVisibleRows();
    expectNoPicture(1);
    expectNoPicture(2);
}

} // namespace
