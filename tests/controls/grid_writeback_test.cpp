#include "controls/sDBAdvGrd.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "support/fixtures.h"
#include "controls/siatka_opisow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Station descriptions (MAC, OPIS) written back through the dataset: editing after a full
// load, the cell-per-record mapping, the row queries and the spin and combo editors.
class GridWriteBackTest : public SiatkaZEtykietaTest {
protected:
    bool anyEditor() const
    {
        for (QWidget* e : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (e->isVisible())
                return true;
        return false;
    }

    void typeAndEnter(QLineEdit* ed, const QString& text)
    {
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

// After a full load an edited cell writes its row's record; the copied row follows the record.
TEST_F(GridWriteBackTest, FullLoadEditWritesTheRowsRecord)
{
    makeRowGrid(false);
    ASSERT_TRUE(grid->DataLoaded());
    EXPECT_EQ(grid->StoredCell(2, 2), QStringLiteral("Drugi"));
    click(2, 2);
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("B"));
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QStringLiteral("Drugi"));
    EXPECT_EQ(ds->state(), fb::Dataset::Edit);
    typeAndEnter(ed, QStringLiteral("Sala B"));
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Sala B", "C=Trzeci"}));
    EXPECT_EQ(grid->StoredCell(2, 2), QStringLiteral("Sala B"));
    EXPECT_EQ(grid->StoredCell(3, 2), QStringLiteral("<b>Sala B</b>")); // the copied calculated column follows
    EXPECT_EQ(grid->CurrentCell(), QStringLiteral("Sala B"));

    // A record changed from code is copied into its row again.
    ds->setRecNo(0);
    ds->edit();
    ds->setFieldValue(QStringLiteral("OPIS"), QStringLiteral("Z kodu"));
    ds->post();
    EXPECT_EQ(table()[0], QStringLiteral("A=Z kodu"));
    EXPECT_EQ(grid->StoredCell(2, 1), QStringLiteral("Z kodu"));
    EXPECT_EQ(grid->StoredCell(3, 1), QStringLiteral("<b>Z kodu</b>"));

    // Escape cancels: the copied cell comes back from the record.
    click(2, 3);
    ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("porzucone"));
    QTest::keyClick(ed, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(grid->StoredCell(2, 3), QStringLiteral("Trzeci"));
    EXPECT_EQ(grid->CurrentCell(), QStringLiteral("Trzeci"));
    EXPECT_EQ(table()[2], QStringLiteral("C=Trzeci"));
}

// Without an open dataset (closed after the load, or never modifiable) only the grid's copy changes.
TEST_F(GridWriteBackTest, FullLoadWithoutAWritableDatasetEditsOnlyTheCopy)
{
    struct Case {
        const char* what;
        bool closeWhenLoaded;
        bool unmodifiable;
    };
    for (const Case& c : {Case{"closed when loaded", true, false}, Case{"no update statements", false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.unmodifiable)
            ds->setModifySql({});
        makeRowGrid(false, c.closeWhenLoaded);
        EXPECT_EQ(ds->isOpen(), !c.closeWhenLoaded);
        EXPECT_TRUE(grid->canEditCell(2, 1));
        click(2, 1);
        QLineEdit* ed = openEditor<QLineEdit>();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->text(), QStringLiteral("Pierwszy"));
        typeAndEnter(ed, QStringLiteral("Tylko w siatce"));
        EXPECT_EQ(grid->StoredCell(2, 1), QStringLiteral("Tylko w siatce"));
        EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Drugi", "C=Trzeci"}));
        if (ds->isOpen()) {
            EXPECT_EQ(ds->state(), fb::Dataset::Browse);
        }
        grid.reset();
    }
}

// One record per cell: a cell writes the record it shows; a cell without a record is the grid's own.
TEST_F(GridWriteBackTest, CellMappingEditsTheCellsRecord)
{
    makeCellGrid(false, 240, true);
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->StoredCell(1, 0), QStringLiteral("B:Drugi"));
    EXPECT_EQ(grid->StoredCell(1, 1), QString());
    struct Case {
        int c, r;
        const char* mac;
        const char* text;
        const char* shown;
    };
    for (const Case& k : {Case{1, 0, "B", "Gabinet", "B:Gabinet"}, Case{0, 1, "C", "Recepcja", "C:Recepcja"},
                          Case{0, 0, "A", "Hol", "A:Hol"}}) {
        SCOPED_TRACE(k.mac);
        click(k.c, k.r);
        EXPECT_EQ(ds->field("MAC").asString(), QString::fromLatin1(k.mac));
        QLineEdit* ed = openEditor<QLineEdit>();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->text(), ds->field("OPIS").asString()); // the column's field of the cell's record
        typeAndEnter(ed, QString::fromUtf8(k.text));
        EXPECT_EQ(ds->state(), fb::Dataset::Browse);
        EXPECT_EQ(ds->field("MAC").asString(), QString::fromLatin1(k.mac));
        EXPECT_EQ(grid->StoredCell(k.c, k.r), QString::fromUtf8(k.shown)); // the template again, not the typed text
    }
    EXPECT_EQ(table(), (QStringList{"A=Hol", "B=Gabinet", "C=Recepcja"}));

    // The cell after the last record: selecting it moves nothing, editing it writes nothing.
    ds->setRecNo(1);
    click(1, 1);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_TRUE(grid->canEditCell(1, 1));
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    typeAndEnter(ed, QStringLiteral("notatka"));
    EXPECT_EQ(grid->StoredCell(1, 1), QStringLiteral("notatka"));
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(table(), (QStringList{"A=Hol", "B=Gabinet", "C=Recepcja"}));
}

// In page mode a cell without a record has nothing to edit; a cell with one writes it.
TEST_F(GridWriteBackTest, CellMappingInPageModeRefusesTheEmptyCell)
{
    makeCellGrid(true, 240, true);
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("B:Drugi"));
    EXPECT_FALSE(grid->canEditCell(1, 1));
    click(1, 1);
    EXPECT_EQ(openEditor<QLineEdit>(), nullptr);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);

    click(0, 1);
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("C"));
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    typeAndEnter(ed, QStringLiteral("Pokoj"));
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("C:Pokoj"));
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Drugi", "C=Pokoj"}));
}

// Down on the last row asks OnCanAddRow (the dataset appends), Insert asks OnCanInsertRow
// (the dataset inserts); both default to allowed and a refusal leaves everything as it was.
TEST_F(GridWriteBackTest, AddAndInsertRowQueries)
{
    struct Case {
        const char* what;
        bool pageMode;
        Qt::Key key;
        bool refuse;
        const char* newValue; // the MAC written into it
    };
    const Case cases[] = {
        {"add, page mode", true, Qt::Key_Down, false, "D"},
        {"add, full load", false, Qt::Key_Down, false, "E"},
        {"add refused", true, Qt::Key_Down, true, ""},
        {"insert, page mode", true, Qt::Key_Insert, false, "Y"},
        {"insert, full load", false, Qt::Key_Insert, false, "X"},
        {"insert refused", false, Qt::Key_Insert, true, ""},
    };
    QStringList expected = table();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ds->close();
        makeRowGrid(k.pageMode);
        grid->setAllowInsertRow(true);
        int asked = -1, autoInserted = -1;
        grid->OnCanAddRow = [&](int row, bool& allowed) {
            EXPECT_TRUE(allowed); // the default answer
            asked = row;
            allowed = !k.refuse;
        };
        grid->OnCanInsertRow = grid->OnCanAddRow;
        grid->OnAutoInsertRow = [&](int row) { autoInserted = row; };
        const int rows = grid->RowCount();
        click(2, rows - 1); // the last row, second data column
        EXPECT_EQ(grid->Col(), 2);
        QTest::keyClick(grid.get(), k.key);
        EXPECT_EQ(asked, rows - 1);
        if (k.refuse) {
            EXPECT_EQ(ds->state(), fb::Dataset::Browse);
            EXPECT_EQ(grid->RowCount(), rows);
            EXPECT_EQ(autoInserted, -1);
            EXPECT_EQ(table(), expected);
            grid.reset();
            continue;
        }
        ASSERT_EQ(ds->state(), fb::Dataset::Insert);
        EXPECT_EQ(grid->RowCount(), rows + 1);
        // Appended after the last row, or inserted before the current (last) record.
        const int newRow = k.key == Qt::Key_Down ? rows : rows - 1;
        EXPECT_EQ(grid->Row(), newRow);
        if (k.key == Qt::Key_Down) {
            EXPECT_EQ(grid->Col(), grid->FixedCols()); // the new row starts at the first data column
        } else {
            EXPECT_EQ(autoInserted, rows - 1);
        }
        click(1, newRow);
        QLineEdit* ed = openEditor<QLineEdit>();
        ASSERT_NE(ed, nullptr);
        typeAndEnter(ed, QString::fromLatin1(k.newValue));
        EXPECT_EQ(ds->state(), fb::Dataset::Browse);
        expected << QString::fromLatin1(k.newValue) + "=-";
        expected.sort();
        EXPECT_EQ(table(), expected);
        if (!k.pageMode) {
            EXPECT_EQ(grid->StoredCell(1, newRow), QString::fromLatin1(k.newValue));
        }
        grid.reset();
    }
}

// The answers themselves: adding is never done by the grid when a dataset takes the record.
TEST_F(GridWriteBackTest, RowQueryAnswers)
{
    makeRowGrid(true);
    EXPECT_FALSE(grid->CanAddRow());
    EXPECT_EQ(ds->state(), fb::Dataset::Insert);
    EXPECT_EQ(ds->recNo(), 3);
    ds->cancel();
    EXPECT_TRUE(grid->CanInsertRow());
    EXPECT_EQ(ds->state(), fb::Dataset::Insert);
    ds->cancel();
    grid->OnCanInsertRow = [](int, bool& allowed) { allowed = false; };
    EXPECT_FALSE(grid->CanInsertRow());
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Drugi", "C=Trzeci"}));
}

// Spin and combo editors driven by keys write the chosen value into the record on Enter.
TEST_F(GridWriteBackTest, SpinAndComboEditorsWriteThroughTheDataset)
{
    exec("update KOMPUTERY_OPIS set OPIS = '5' where MAC = 'A'");
    struct Case {
        const char* what;
        TEditorType editor;
        bool pageMode;
        int row;
        std::vector<Qt::Key> keys;
        const char* written;
    };
    const Case cases[] = {
        {"spin up up down", edSpinEdit, true, 1, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}, "7"},
        {"spin after a full load", edSpinEdit, false, 1, {Qt::Key_Down}, "5"},
        {"combo list", edComboList, true, 2, {Qt::Key_Down}, "Trzeci"},
        {"combo list after a full load", edComboList, false, 3, {Qt::Key_Up, Qt::Key_Up}, "Pierwszy"},
        {"editable combo", edComboEdit, true, 2, {Qt::Key_Up}, "Drugi"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ds->close();
        const QStringList before = table();
        const int rec = k.row - 1;
        makeRowGrid(k.pageMode);
        TStringGridField* item = grid->Fields().GetItem(1);
        item->setEditor(k.editor);
        item->setSpinMin(0);
        item->setSpinMax(10);
        item->setSpinStep(2);
        item->setComboItems({"Pierwszy", "Drugi", "Trzeci"});
        click(2, k.row);
        const QString start = ds->field("OPIS").asString();
        QWidget* ed = k.editor == edSpinEdit ? static_cast<QWidget*>(openEditor<QSpinBox>())
                                             : static_cast<QWidget*>(openEditor<QComboBox>());
        ASSERT_NE(ed, nullptr);
        if (auto* sp = qobject_cast<QSpinBox*>(ed)) {
            EXPECT_EQ(sp->value(), start.toInt());
            EXPECT_EQ(sp->singleStep(), 2);
        } else {
            EXPECT_EQ(qobject_cast<QComboBox*>(ed)->currentText(), start);
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : ed;
        for (Qt::Key key : k.keys)
            QTest::keyClick(target, key);
        QTest::keyClick(target, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(anyEditor());
        EXPECT_EQ(ds->state(), fb::Dataset::Browse);
        QStringList expected = before;
        expected[rec] = expected[rec].section('=', 0, 0) + "=" + QString::fromLatin1(k.written);
        EXPECT_EQ(table(), expected);
        EXPECT_EQ(grid->Cells(2, k.row), QString::fromLatin1(k.written));
        grid.reset();
    }
}

} // namespace
