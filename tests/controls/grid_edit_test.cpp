#include "controls/sDBAdvGrd.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/fixtures.h"
#include "support/piksele.h"
#include "controls/siatka_opisow.h"
#include "widgets/imagelist.h"
#include "widgets/picturecontainer.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A page-mode grid over station descriptions (MAC, OPIS) that writes back through the dataset.
class GridEditTest : public SiatkaZEtykietaTest {
protected:
    void makeGrid() { makeRowGrid(true); }

    void type(QLineEdit* ed, const QString& text)
    {
        ed->selectAll();
        QTest::keyClicks(ed, text);
    }
};

TEST_F(GridEditTest, EnterPostsTheRowAndEscapeRestores)
{
    makeGrid();
    click(2, 2);
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QStringLiteral("Drugi")); // the field's text, not the cell's HTML
    EXPECT_EQ(ds->state(), fb::Dataset::Edit);
    type(ed, QStringLiteral("Gabinet nowy"));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleEditor<QLineEdit>(), nullptr);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Gabinet nowy", "C=Trzeci"}));
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Gabinet nowy"));
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("<b>Gabinet nowy</b>")); // the calculated column follows
    EXPECT_EQ(grid->CurrentCell(), QStringLiteral("Gabinet nowy"));

    ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    type(ed, QStringLiteral("porzucone"));
    QTest::keyClick(ed, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleEditor<QLineEdit>(), nullptr);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Gabinet nowy"));
    EXPECT_EQ(grid->CurrentCell(), QStringLiteral("Gabinet nowy"));
    EXPECT_EQ(table()[1], QStringLiteral("B=Gabinet nowy"));
}

TEST_F(GridEditTest, LeavingTheRowPostsAndAFailedPostKeepsTheEditor)
{
    makeGrid();
    QSignalSpy errors(grid.get(), &TDBAdvStringGrid::postError);
    click(2, 1);
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    type(ed, QStringLiteral("po ruchu"));
    click(2, 3); // the editor commits, the row is left: the record posts
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("C"));
    EXPECT_EQ(table()[0], QStringLiteral("A=po ruchu"));
    EXPECT_TRUE(errors.isEmpty());

    // Too long for the column: the error is reported, the editor stays with the text.
    const QString tooLong(51, QLatin1Char('x'));
    ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    type(ed, tooLong);
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(grid->LastError().isEmpty());
    ASSERT_EQ(visibleEditor<QLineEdit>(), ed);
    EXPECT_EQ(ed->text(), tooLong);
    EXPECT_EQ(ds->state(), fb::Dataset::Edit);
    EXPECT_EQ(table()[2], QStringLiteral("C=Trzeci"));
    // Leaving the row fails the same way and the selection comes back to it.
    click(2, 1);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("C"));
    // Escape on the grid cancels: the old value is back and nothing was written.
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("Trzeci"));
    EXPECT_EQ(table(), (QStringList{"A=po ruchu", "B=Drugi", "C=Trzeci"}));
}

TEST_F(GridEditTest, ValidationAndReadOnlyCells)
{
    makeGrid();
    grid->OnCellValidate = [](int, int, QString& value, bool& valid) {
        if (value == QLatin1String("zle"))
            valid = false;
        value = value.toUpper();
    };
    click(2, 1);
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    type(ed, QStringLiteral("zle"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(visibleEditor<QLineEdit>(), ed); // refused: the editor stays
    EXPECT_EQ(table()[0], QStringLiteral("A=Pierwszy"));
    type(ed, QStringLiteral("dobrze"));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(table()[0], QStringLiteral("A=DOBRZE")); // the validator's value is written

    // Cells that refuse an editor: a calculated field, a read-only item, an unmodifiable dataset.
    grid->Fields().GetItem(0)->setReadOnly(true);
    struct Case {
        const char* what;
        int col;
        bool unmodifiable;
    };
    for (const Case& c : {Case{"calculated", 3, false}, Case{"read-only item", 1, false}, Case{"no statements", 2, true}}) {
        SCOPED_TRACE(c.what);
        if (c.unmodifiable) {
            ds->setModifySql({});
            ds->setInsertSql({});
            ds->setDeleteSql({});
        }
        click(c.col, 2);
        EXPECT_EQ(openEditor<QLineEdit>(), nullptr);
        EXPECT_FALSE(grid->canEditCell(c.col, 2));
        EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    }
    EXPECT_EQ(table(), (QStringList{"A=DOBRZE", "B=Drugi", "C=Trzeci"}));
}

TEST_F(GridEditTest, InsertDeleteAndIndicatorGlyphs)
{
    makeGrid();
    grid->setAllowInsertRow(true);
    grid->setAllowDeleteRow(true);
    int autoDeleted = -1;
    grid->OnAutoDeleteRow = [&](int row) { autoDeleted = row; };
    const QHeaderView* vh = grid->verticalHeader();
    auto glyph = [&]() {
        grid->verticalHeader()->viewport()->repaint();
        const QImage img = grid->grab().toImage();
        const int y0 = vh->geometry().top() + vh->sectionViewportPosition(grid->Row() - 1);
        return img.copy(vh->geometry().left(), y0, 12, 16);
    };
    click(2, 3);
    const QImage browsing = glyph();
    // Down on the last row appends a record; its row shows the insert glyph.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(ds->state(), fb::Dataset::Insert);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Row(), 4);
    const QImage inserting = glyph();
    EXPECT_NE(inserting, browsing);
    // Down again while inserting cancels the new record.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(grid->RowCount(), 4);

    QTest::keyClick(grid.get(), Qt::Key_Insert); // before the current record
    ASSERT_EQ(ds->state(), fb::Dataset::Insert);
    EXPECT_EQ(grid->RowCount(), 5);
    click(1, grid->Row());
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QString());
    type(ed, QStringLiteral("BB"));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Drugi", "BB=-", "C=Trzeci"}));

    click(2, 1);
    ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_NE(glyph(), browsing); // the edit glyph
    EXPECT_NE(glyph(), inserting);
    QTest::keyClick(ed, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(glyph(), browsing);

    QTest::keyClick(grid.get(), Qt::Key_Delete);
    EXPECT_EQ(autoDeleted, 1);
    EXPECT_EQ(table(), (QStringList{"B=Drugi", "BB=-", "C=Trzeci"}));
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("B"));
}

// OPIS holds "T"/"N" and is shown as a check box.
TEST_F(GridEditTest, CheckBoxCellsToggleAndWriteTN)
{
    exec("update KOMPUTERY_OPIS set OPIS = iif(MAC = 'B', 'N', 'T')");
    makeGrid();
    grid->Fields().GetItem(1)->setCellKind(fkCheckBox);
    EXPECT_EQ(grid->GetCellType(2, 1), ctCheckBox);
    EXPECT_EQ(grid->GetCellType(1, 1), ctNormal);
    EXPECT_TRUE(grid->GetCheckBoxState(2, 1));
    EXPECT_FALSE(grid->GetCheckBoxState(2, 2));
    EXPECT_EQ(grid->Cells(2, 1), QString()); // the box shows the value
    EXPECT_FALSE(grid->canEditCell(2, 1));   // toggled, not typed

    // Pixel probe: a checked box differs from an unchecked one.
    auto box = [&](int r) {
        const QRect rc = grid->visualRect(grid->model()->index(r - 1, 1));
        return grid->viewport()->grab(rc).toImage();
    };
    auto dark = [](const QImage& img) {
        return testy::policz_piksele(img, [](const QColor& c) { return c.lightness() < 128; });
    };
    grid->setRow(3);
    EXPECT_GT(dark(box(1)), dark(box(2)) + 5); // the check mark

    click(2, 1); // a click toggles the box of its row
    EXPECT_EQ(ds->state(), fb::Dataset::Edit);
    EXPECT_FALSE(grid->GetCheckBoxState(2, 1));
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(table(), (QStringList{"A=N", "B=N", "C=T"}));

    grid->setRow(2);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_TRUE(grid->GetCheckBoxState(2, 2));
    click(1, 3); // leaving the row posts
    EXPECT_EQ(table(), (QStringList{"A=N", "B=T", "C=T"}));

    // A read-only item and an unmodifiable dataset refuse the toggle.
    grid->Fields().GetItem(1)->setReadOnly(true);
    click(2, 3);
    EXPECT_FALSE(grid->ToggleCheckBox(2, 3));
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    grid->Fields().GetItem(1)->setReadOnly(false);
    ds->setModifySql({});
    ds->setInsertSql({});
    ds->setDeleteSql({});
    EXPECT_FALSE(grid->ToggleCheckBox(2, 3));
    EXPECT_EQ(table(), (QStringList{"A=N", "B=T", "C=T"}));
}

TEST_F(GridEditTest, PictureCellsDrawFromContainerAndImageList)
{
    exec("update KOMPUTERY_OPIS set OPIS = iif(MAC = 'A', 'czerwony', iif(MAC = 'B', '7', 'brak'))");
    widgets::PictureContainer pictures;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    pictures.add(QStringLiteral("czerwony"), red);
    makeGrid();
    grid->setDefaultRowHeight(48);
    for (int r = 1; r < grid->RowCount(); ++r)
        grid->setRowHeights(r, 48);
    grid->setPictureContainer(&pictures);
    grid->Fields().GetItem(1)->setCellKind(fkPictureName);
    grid->setRow(3);

    EXPECT_EQ(grid->GetCellType(2, 1), ctPicture);
    EXPECT_EQ(grid->Cells(2, 1), QString());
    const QImage shot = grid->viewport()->grab().toImage();
    const QPoint centre = cellCenter(2, 1);
    EXPECT_EQ(shot.pixelColor(centre), QColor(Qt::red));
    EXPECT_TRUE(grid->CellPicture(2, 3).isNull()); // a name the container lacks draws nothing
    EXPECT_NE(shot.pixelColor(cellCenter(2, 3)), QColor(Qt::red));

    // The same text read as an index into the image list.
    grid->Fields().GetItem(1)->setCellKind(fkImageIndex);
    const QImage icon = widgets::ImageList::shared().image(7);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(grid->CellPicture(2, 2), icon);
    EXPECT_TRUE(grid->CellPicture(2, 1).isNull()); // "czerwony" is no index
    const QRect rc = grid->visualRect(grid->model()->index(1, 1));
    const QImage cell = grid->viewport()->grab(rc).toImage();
    const QColor corner = cell.pixelColor(0, 0);
    EXPECT_GT(testy::policz_piksele(cell, [&](const QColor& c) { return c != corner; }), 20); // the icon is drawn
}

// A binary blob field holds the picture itself (an 8 x 8 blue PNG).
TEST_F(GridEditTest, BlobPictureFieldIsDrawnStretched)
{
    ds->setSql(QStringLiteral(
        "select 1 as ID, cast(x'89504E470D0A1A0A0000000D49484452000000080000000808020000004B6D29DC0000001049444154"
        "789C636060F88F030D290900A9703FC114CAEA730000000049454E44AE426082' as blob sub_type 0) as FOTO "
        "from RDB$DATABASE"));
    makeGrid();
    grid->Fields().GetItem(1)->setFieldName(QStringLiteral("FOTO"));
    grid->setRowHeights(1, 60);
    grid->setColWidths(2, 100);
    ASSERT_EQ(grid->GetCellType(2, 1), ctPicture);
    EXPECT_EQ(grid->Cells(2, 1), QString());
    EXPECT_EQ(grid->CellPicture(2, 1).size(), QSize(8, 8));
    const QRect rc = grid->visualRect(grid->model()->index(0, 1));
    const QImage shot = grid->viewport()->grab().toImage();
    // Stretched to the cell less 4 pixels, keeping it square: blue well beyond 8 pixels.
    EXPECT_EQ(shot.pixelColor(rc.center()), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(rc.center() + QPoint(0, 20)), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(rc.center() + QPoint(40, 0)), QColor(Qt::blue)); // square, not stretched wide

    grid->setShowPictureFields(false);
    EXPECT_EQ(grid->GetCellType(2, 1), ctNormal);
}

} // namespace
