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

// Ten station descriptions 'A'..'J': the cell-per-record page keys and resizing, the
// refresh of the rows on screen, the per-cell editor choice and the copying of memo,
// binary and Boolean fields into a row.
class GridPageTest : public SiatkaOpisowTest {
protected:
    void SetUp() override
    {
        const char* names[] = {"Pierwszy", "Drugi", "Trzeci", "Czwarty", "Piaty",
                               "Szosty", "Siodmy", "Osmy", "Dziewiaty", "Dziesiaty"};
        QList<QPair<QString, QString>> wiersze;
        for (int i = 0; i < 10; ++i)
            wiersze.append({QString(QChar('A' + i)), QString::fromLatin1(names[i])});
        przygotuj(wiersze, true);
    }

    QString opisOf(const char* mac)
    {
        fb::Statement st(tr.get());
        st.setSql(QStringLiteral("select OPIS from KOMPUTERY_OPIS where MAC = '%1'").arg(QString::fromLatin1(mac)));
        st.execute();
        return st.eof() ? QString() : st.text(0);
    }

    // Two cells per row without fixed rows or columns: record k sits in cell (k mod 2, k div 2).
    void makeCellGrid(bool pageMode, int height)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(420, height);
        grid->setDefaultRowHeight(30);
        grid->setPageMode(pageMode);
        grid->setFixedRows(0);
        grid->setColCount(2);
        grid->setDataMapMode(dmCell);
        grid->setHTMLTemplate({QStringLiteral("<#MAC>:<#OPIS>")});
        grid->setDataSource(ds.get());
        ds->open();
        show();
    }

    // MAC and OPIS behind a title row, editable.
    void makeRowGrid(bool pageMode, int height)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(420, height);
        grid->setDefaultRowHeight(30);
        grid->setPageMode(pageMode);
        for (const char* name : {"MAC", "OPIS"})
            grid->Fields().Add()->setFieldName(QString::fromLatin1(name));
        grid->setEditing(true);
        grid->setDataSource(ds.get());
        ds->open();
        show();
    }

};

// A grid 60 pixels high has a page of 4 rows in page mode. The page keys move the dataset
// and the selected cell follows the record; other keys keep the base grid's steps.
TEST_F(GridPageTest, PageKeysOfTheCellMapping)
{
    makeCellGrid(true, 60);
    ASSERT_EQ(grid->PageRowCount(), 4);
    ASSERT_EQ(grid->RowCount(), 5);
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    for (const Case& k : {Case{0, Qt::Key_PageDown, 4}, Case{5, Qt::Key_PageUp, 1}, Case{1, Qt::Key_PageUp, 0},
                          Case{8, Qt::Key_PageDown, 9},
                          Case{1, Qt::Key_Up, 0},    // first row: one row of cells back, stopping at the first
                          Case{3, Qt::Key_Up, 1},    // any other row: the grid's own step
                          Case{6, Qt::Key_Down, 7},  // the page's last row: +3, then -2
                          Case{7, Qt::Key_Down, 8},  // +2, then -1
                          Case{2, Qt::Key_Down, 4}}) // above the page's last row: the grid's own step
    {
        SCOPED_TRACE(QStringLiteral("%1 key %2").arg(k.from).arg(int(k.key)).toStdString());
        ds->setRecNo(k.from);
        ASSERT_EQ(grid->Row(), k.from / 2);
        ASSERT_EQ(grid->Col(), k.from % 2);
        QTest::keyClick(grid.get(), k.key);
        EXPECT_EQ(ds->recNo(), k.to);
        EXPECT_EQ(grid->Row(), k.to / 2);
        EXPECT_EQ(grid->Col(), k.to % 2);
    }
}

// Resizing a page-mode cell grid fits its rows to the page, but never below the rows its
// records take: ten records in two columns keep five rows.
TEST_F(GridPageTest, ResizingFitsTheRowsToThePage)
{
    makeCellGrid(true, 60);
    struct Case {
        int rowsBefore;
        int height;
        int rowsAfter;
    };
    for (const Case& k : {Case{8, 90, 5},   // page of 5 rows: the surplus rows go
                          Case{3, 120, 6},  // too few rows for the records: a page of 6
                          Case{5, 300, 5},  // enough rows: left alone
                          Case{9, 60, 5}}) { // page of 4 rows, records need 5
        SCOPED_TRACE(k.height);
        grid->setRowCount(k.rowsBefore);
        grid->resize(420, k.height);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->RowCount(), k.rowsAfter);
        EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("J:Dziesiaty"));
    }
}

// Outside page mode the rows (or cells) on screen are copied again from their records;
// the rows below the screen keep what they held.
TEST_F(GridPageTest, RefreshCopiesTheVisibleRowsAgain)
{
    struct Case {
        TDataMapMode mode;
    };
    for (const Case& k : {Case{dmRow}, Case{dmCell}}) {
        SCOPED_TRACE(int(k.mode));
        if (k.mode == dmRow)
            makeRowGrid(false, 120);
        else
            makeCellGrid(false, 120);
        const int top = grid->TopRow();
        const int visible = grid->VisibleRowCount();
        const int fixed = grid->FixedRows();
        ASSERT_LT(top + visible + 1, grid->RowCount()); // some rows lie below the screen
        const QString first = grid->StoredCell(0, fixed);
        for (int r = fixed; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                grid->setCells(c, r, QStringLiteral("stare"));
        grid->RefreshVisibleRows();
        EXPECT_EQ(grid->StoredCell(0, fixed), first);
        for (int r = fixed; r < grid->RowCount(); ++r) {
            SCOPED_TRACE(r);
            // The refresh runs from the top row's record to the last record on screen.
            const bool refreshed = r - fixed <= top + visible - 1;
            const int rec = k.mode == dmRow ? r - fixed : (r - fixed) * 2;
            const QString expected = k.mode == dmRow
                                         ? ds->text(rec, 0)
                                         : ds->text(rec, 0) + QLatin1Char(':') + ds->text(rec, 1);
            EXPECT_EQ(grid->StoredCell(0, r), refreshed ? expected : QStringLiteral("stare"));
        }
        grid.reset();
        ds->close();
    }
}

// A record whose fields are all empty, at the start of a row on screen, drops the last row.
TEST_F(GridPageTest, RefreshDropsARowForAnEmptyRecord)
{
    exec(QStringLiteral("insert into KOMPUTERY_OPIS (MAC, OPIS) values (' ', null)"));
    makeRowGrid(false, 300);
    ASSERT_EQ(grid->RowCount(), 12);
    ASSERT_EQ(ds->text(0, 0).trimmed(), QString());
    grid->RefreshVisibleRows();
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->StoredCell(0, 2), QStringLiteral("A"));
}

// The editor and mask a cell gets: its column's item, then the events per cell.
TEST_F(GridPageTest, EditorChoiceAndMaskPerCell)
{
    struct Link : TEditLink {
        QWidget* CreateEditor(QWidget* parent) override { return new QLineEdit(parent); }
        void SetEditorValue(QWidget* e, const QString& v) override { static_cast<QLineEdit*>(e)->setText(v); }
        QString GetEditorValue(QWidget* e) const override { return static_cast<QLineEdit*>(e)->text().toUpper(); }
    } link;
    makeRowGrid(true, 300);
    TStringGridField* opis = grid->Fields().GetItem(1);
    opis->setEditor(edSpinEdit);
    opis->setSpinMin(1);
    opis->setSpinMax(9);
    opis->setSpinStep(2);
    opis->setEditMask(QStringLiteral("999"));
    opis->setEditLink(&link);
    opis->setComboItems({QStringLiteral("x")});
    EXPECT_EQ(grid->Fields().GetItem(0)->EditLink(), nullptr);

    // Row 3 of column 1 is turned into a combo list and gets its own mask.
    grid->OnGetEditorType = [](int c, int r, TEditorType& e) {
        if (c == 1 && r == 3)
            e = edComboList;
    };
    grid->OnGetEditMask = [](int c, int r, QString& m) {
        if (c == 1 && r == 3)
            m = QStringLiteral(">AAA");
    };
    struct Case {
        int c, r;
        TEditorType editor;
        const char* mask;
    };
    for (const Case& k : {Case{0, 1, edNormal, ""}, Case{1, 1, edSpinEdit, "999"}, Case{1, 3, edComboList, ">AAA"},
                          Case{1, 0, edNormal, ""}}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(k.c).arg(k.r).toStdString());
        EXPECT_EQ(grid->GetEditorType(k.c, k.r), k.editor);
        EXPECT_EQ(grid->GetEditMask(k.c, k.r), QString::fromLatin1(k.mask));
    }
    grid->GetEditorType(1, 2);
    EXPECT_EQ(grid->SpinMin(), 1);
    EXPECT_EQ(grid->SpinMax(), 9);
    EXPECT_EQ(grid->SpinStep(), 2);
    EXPECT_EQ(grid->ComboItems(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(grid->EditLink(), &link);

    // The combo list of row 3 opens with the column's items.
    click(1, 3);
    QComboBox* cb = openEditor<QComboBox>();
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->isEditable());
    EXPECT_EQ(cb->count(), 1);
    QTest::keyClick(cb, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);

    // The custom editor: the link fills it and reads it back (in upper case).
    opis->setEditor(edCustom);
    grid->OnGetEditorType = nullptr;
    click(1, 2);
    QLineEdit* ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QStringLiteral("Drugi"));
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("gabinet"));
    QTest::keyClick(ed, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(opisOf("B"), QStringLiteral("GABINET"));

    // A plain editor gets the event's mask.
    opis->setEditor(edNormal);
    click(1, 3);
    ed = openEditor<QLineEdit>();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->inputMask().startsWith(QStringLiteral(">AAA")));
    QTest::keyClick(ed, Qt::Key_Escape);
}

// Copying a record into its row: memos only with ShowMemoFields, binary fields never,
// Boolean fields as check boxes with ShowBooleanFields, otherwise as their text.
TEST_F(GridPageTest, RowCopyOfMemoBinaryAndBooleanFields)
{
    ds->setSql(QStringLiteral("select MAC, cast(OPIS as blob sub_type text) as NOTATKA, "
                              "cast(OPIS as blob sub_type binary) as DANE, (MAC = 'A') as FLAGA "
                              "from KOMPUTERY_OPIS order by MAC"));
    struct Case {
        bool memo, boolean;
    };
    for (const Case& k : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(QStringLiteral("memo %1 boolean %2").arg(k.memo).arg(k.boolean).toStdString());
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(420, 300);
        grid->setPageMode(false);
        grid->setShowMemoFields(k.memo);
        grid->setShowBooleanFields(k.boolean);
        grid->setDataSource(ds.get());
        ds->open();
        ASSERT_EQ(ds->fieldType(3), fb::Dataset::FieldType::Boolean);
        ASSERT_EQ(ds->fieldType(1), fb::Dataset::FieldType::Memo);
        ASSERT_EQ(ds->fieldType(2), fb::Dataset::FieldType::Blob);
        for (int pass = 0; pass < 2; ++pass) { // the full load, then each row copied again
            SCOPED_TRACE(pass);
            if (pass == 1) {
                for (int r = 1; r <= 2; ++r)
                    for (int c = 0; c < 4; ++c)
                        grid->setCells(c, r, QStringLiteral("stare"));
                EXPECT_FALSE(grid->FillRowFromRecord(0));
                EXPECT_FALSE(grid->FillRowFromRecord(1));
            }
            for (int b = 0; b < 2; ++b) {
                const int r = b + 1;
                EXPECT_EQ(grid->StoredCell(0, r), ds->text(b, 0));
                EXPECT_EQ(grid->StoredCell(1, r), k.memo ? ds->text(b, 1) : QString());
                EXPECT_EQ(grid->StoredCell(2, r), QString());
                if (k.boolean) {
                    EXPECT_EQ(grid->GetCellType(3, r), ctCheckBox);
                    EXPECT_EQ(grid->GetCheckBoxState(3, r), b == 0);
                    EXPECT_EQ(grid->StoredCell(3, r), pass == 1 ? QStringLiteral("stare") : QString());
                } else {
                    EXPECT_EQ(grid->GetCellType(3, r), ctNormal);
                    EXPECT_EQ(grid->StoredCell(3, r), ds->text(b, 3).trimmed());
                }
            }
        }
        grid.reset();
        ds->close();
    }
}

} // namespace
