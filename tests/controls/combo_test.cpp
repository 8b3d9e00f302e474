/*
 * Drives TsHTMLComboBox, a combo box whose items are HTML holding hidden tags, with real key and
 * mouse events in a shown window, with a line edit after it to take focus. The fixture fills the
 * box with an empty item and three device items. Tests type to filter, open and close the pop-up,
 * and check which rows show, the current row, Text, currentIndex and OnChange. Others check the
 * pop-up's size and place, Items index checks, selection by tag value or by object, the pixels
 * drawn for coloured markup and hidden tags, background colour against focus, and large or
 * malformed items.
 */
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/sHTMLComboBox.h"
#include "common/wspolne.h"
#include "support/piksele.h"

namespace {

// Builds a two-line item: the name, then the address in brackets in another colour, with the id in
// a hidden "[@ID:" tag inside an HTML comment.
QString device(const QString& name, const QString& ip, int id)
{
    return QStringLiteral("<p align=\"left\"><font color=\"clWindowText\">%1</font><br>"
                          "<font color=\"clMaroon\">[%2]</font><!--[@ID:%3]--></p>")
        .arg(name, ip)
        .arg(id);
}

using testy::policz_piksele;

// True only for strongly red pixels; tests count these to see whether red markup was drawn.
bool reddish(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

class ComboTest : public ::testing::Test {
protected:
    // Index 0 is the empty item, 1 to 3 the devices with ids 7, 12 and 31. The window must be
    // active before keys are sent, since they go through its window handle; the test stops here if
    // it never becomes active.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        combo = new TsHTMLComboBox(window.get());
        next = new QLineEdit(window.get());
        layout->addWidget(combo);
        layout->addWidget(next);
        window->resize(300, 200);
        combo->Items().Add(QString());
        combo->Items().Add(device(QStringLiteral("Gabinet masażu"), QStringLiteral("10.0.0.5"), 7));
        combo->Items().Add(device(QStringLiteral("Hydroterapia"), QStringLiteral("10.0.0.6"), 12));
        combo->Items().Add(device(QStringLiteral("Sala ćwiczeń"), QStringLiteral("192.168.1.20"), 31));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
        QApplication::processEvents();
    }

    // Keys go through the window system, so an open pop-up routes them as it would for real.
    void type(const QString& keys)
    {
        // toLatin1 limits what can be typed to Latin-1, so the typed strings in these tests stay
        // ASCII.
        for (QChar c : keys)
            QTest::keyClick(window->windowHandle(), c.toLatin1(), Qt::NoModifier);
        QApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, mods);
        QApplication::processEvents();
    }
    QList<int> shownRows() const
    {
        QList<int> rows;
        // Rows the filter leaves visible, in model order.
        for (int r = 0; r < combo->count(); ++r)
            if (combo->isRowShown(r))
                rows << r;
        return rows;
    }

    std::unique_ptr<QWidget> window;
    TsHTMLComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(ComboTest, TypingFiltersOnRawTextFromTheSecondCharacter)
{
    struct Case {
        const char* typed;
        QList<int> shown;
    };
    // Matching is a case-insensitive substring search over the whole raw item, markup and tags
    // included. Each case starts from an empty edit, because the Escape at its end closes the list
    // and leaves Text empty.
    const Case cases[] = {
        {"g", {0, 1, 2, 3}},          // one character shows everything
        {"ga", {1}},                  // "Gabinet", lower case
        {"Sa", {1, 3}},               // "masażu" and "Sala"
        {"@id:3", {3}},               // a hidden tag is matched
        {"id:", {1, 2, 3}},           // the empty item has no tag
        {"font", {1, 2, 3}},          // markup counts as text
        {"10.0.0", {1, 2}},
        {"xyz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        combo->setFocus();
        type(QString::fromLatin1(c.typed));
        ASSERT_TRUE(combo->isDroppedDown());
        EXPECT_EQ(combo->edit()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(shownRows(), c.shown);
        EXPECT_FALSE(combo->isRowShown(combo->currentRow())) << "nothing is current after filtering";
        press(Qt::Key_Escape);
        EXPECT_FALSE(combo->isDroppedDown());
        EXPECT_TRUE(combo->Text().isEmpty());
    }
}

TEST_F(ComboTest, FilterWithoutMatchShrinksToTheFrameAndEnterKeepsText)
{
    // Text is set first to show that Enter with no row shown keeps it; with no row shown the
    // pop-up shrinks to the 4-pixel frame.
    combo->setText(combo->Items().Get(2));
    type(QStringLiteral("qq"));
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_EQ(combo->grid()->height(), 4);
    press(Qt::Key_Return);
    EXPECT_FALSE(combo->isDroppedDown());
    EXPECT_EQ(combo->Text(), combo->Items().Get(2));
}

TEST_F(ComboTest, EnterTakesOnlyARowMovedTo)
{
    // After filtering no row is current, so Enter right away changes nothing; Down then moves
    // through shown rows only, from 1 to 2, and stays at 2 because row 3 is hidden. Enter then
    // sets Text, currentIndex and one OnChange.
    QSignalSpy changes(combo, &TsCustomHTMLComboBox::OnChange);
    type(QStringLiteral("10"));
    press(Qt::Key_Return);
    EXPECT_TRUE(combo->Text().isEmpty()) << "Enter right after filtering takes nothing";
    EXPECT_EQ(changes.count(), 0);

    type(QStringLiteral("10"));
    press(Qt::Key_Down);
    EXPECT_EQ(combo->currentRow(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(combo->currentRow(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(combo->currentRow(), 2) << "row 3 does not match";
    press(Qt::Key_Return);
    EXPECT_EQ(combo->Text(), combo->Items().Get(2));
    EXPECT_EQ(wartosc_znacznika(combo->Text(), QStringLiteral("[@ID:")), QStringLiteral("12"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ComboTest, OpeningMarksTheChosenItemAndKeepsItOnEnter)
{
    // Opening makes current the item equal to Text ignoring case, with the view's own current
    // index in step; Escape keeps the upper-case Text, while Enter replaces it with the stored
    // item.
    combo->setText(combo->Items().Get(3).toUpper());  // found ignoring case
    press(Qt::Key_Down);
    ASSERT_TRUE(combo->isDroppedDown());
    EXPECT_EQ(shownRows(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(combo->currentRow(), 3);
    EXPECT_EQ(combo->grid()->view()->currentIndex().row(), 3);
    press(Qt::Key_Up);
    press(Qt::Key_Escape);
    EXPECT_EQ(combo->Text(), combo->Items().Get(3).toUpper()) << "Escape takes nothing";
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(combo->Text(), combo->Items().Get(3)) << "Enter takes the item as the list holds it";
}

TEST_F(ComboTest, TypingGoesOnFilteringWhileOpenAndBackspaceWidens)
{
    // Typing while open filters again; a current row that is still shown stays current, and
    // backspacing down to one character shows every row again.
    type(QStringLiteral("hy"));
    EXPECT_EQ(shownRows(), QList<int>({2}));
    press(Qt::Key_Down);
    type(QStringLiteral("d"));
    EXPECT_EQ(shownRows(), QList<int>({2}));
    EXPECT_EQ(combo->currentRow(), 2) << "a current row that still shows stays current";
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(combo->edit()->text(), QStringLiteral("h"));
    EXPECT_EQ(shownRows(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(combo->currentRow(), 2);
}

TEST_F(ComboTest, DeleteClearsOnlyWhenAsked)
{
    // Delete leaves Text alone until setDelKeyClear(true), and with Shift held even then; plain
    // Delete then clears Text and the index and emits OnChange once.
    combo->setText(combo->Items().Get(1));
    press(Qt::Key_Delete);
    EXPECT_EQ(combo->Text(), combo->Items().Get(1));
    combo->setDelKeyClear(true);
    QSignalSpy changes(combo, &TsCustomHTMLComboBox::OnChange);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(combo->Text().isEmpty());
    press(Qt::Key_Delete);
    EXPECT_TRUE(combo->Text().isEmpty());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ComboTest, EnterMovesFocusOnWhenClosed)
{
    press(Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(ComboTest, DropDownHeightCountsRowsBelowThenAbove)
{
    // An empty list opens half a default row high plus the 4-pixel frame.
    combo->Items().Clear();
    press(Qt::Key_Down);
    EXPECT_EQ(combo->grid()->height(), combo->defaultRowHeight() / 2 + 4) << "empty list";
    press(Qt::Key_Escape);

    // Rows of one, two and three lines, so each row's share is visible.
    QStringList items;
    // i % 3 adds 0, 1 or 2 "<br>x" lines, so rows 6 to 9 have 1, 2, 3 and 1 lines and their
    // heights differ.
    for (int i = 0; i < 10; ++i)
        items << QStringLiteral("p%1").arg(i) + QStringLiteral("<br>x").repeated(i % 3);
    combo->Items().Assign(items);
    combo->setDropDownCount(4);
    // With 4 rows allowed and Text on row 8, rows 8 and 9 below fill only two, so rows 7 and 6
    // above make up the rest; the height is rows 6 to 9 plus the frame. The pop-up is as wide as
    // the box, and its top sits on the box's last pixel row.
    combo->setText(items[8]);
    press(Qt::Key_Down);
    ASSERT_TRUE(combo->isDroppedDown());
    const int expected = combo->rowHeight(6) + combo->rowHeight(7) + combo->rowHeight(8) + combo->rowHeight(9) + 4;
    EXPECT_NE(combo->rowHeight(6), combo->rowHeight(7));
    EXPECT_EQ(combo->grid()->height(), expected);
    EXPECT_EQ(combo->grid()->width(), combo->width());
    EXPECT_EQ(combo->grid()->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height() - 1)).y());
}

TEST_F(ComboTest, ItemsInsertChecksItsIndexAndKeepsText)
{
    // Insert at Count appends; beyond Count or below 0 throws std::out_of_range naming the index,
    // as does Delete at Count. Inserting and deleting at 0 leaves Text and currentIndex on item 2,
    // and Clear empties Items but not Text.
    combo->setText(combo->Items().Get(2));
    const int n = combo->Items().Count();
    combo->Items().Insert(n, QStringLiteral("<p>ostatni</p>"));
    EXPECT_EQ(combo->Items().Get(n), QStringLiteral("<p>ostatni</p>"));
    try {
        combo->Items().Insert(n + 2, QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("List index out of bounds (%1)").arg(n + 2));
    }
    EXPECT_THROW(combo->Items().Delete(n + 1), std::out_of_range);
    EXPECT_THROW(combo->Items().Insert(-1, QStringLiteral("x")), std::out_of_range);
    combo->Items().Insert(0, QStringLiteral("pierwszy"));
    combo->Items().Delete(0);
    EXPECT_EQ(combo->Text(), combo->Items().Get(2));
    EXPECT_EQ(combo->currentIndex(), 2);
    combo->Items().Clear();
    EXPECT_EQ(combo->Items().Count(), 0);
    EXPECT_FALSE(combo->Text().isEmpty()) << "clearing the list leaves Text alone";
}

TEST_F(ComboTest, SelectionByTagValueAndObject)
{
    const QStringList items = combo->Items().Strings();
    // The item is found by its tag value and the value is read back from Text after selecting it.
    const int i = indeks_znacznika(items, QStringLiteral("[@ID:"), QStringLiteral("31"));
    ASSERT_EQ(i, 3);
    combo->setText(combo->Items().Get(i));
    EXPECT_EQ(wartosc_znacznika(combo->Text(), QStringLiteral("[@ID:")).toInt(), 31);

    TsHTMLComboBox clocks;
    // AddObject stores an integer with each item; IndexOfObject finds 44 at index 1, and
    // obiekt_wybranego reads it back from the current item.
    clocks.Items().AddObject(QStringLiteral("<p><!--[@ID_ZEGARA:-1]--></p>"), -1);
    clocks.Items().AddObject(QStringLiteral("<p>Wejście <font color=\"clMaroon\">[A]</font></p>"), 44);
    EXPECT_EQ(clocks.currentIndex(), -1) << "adding items chooses nothing";
    clocks.setCurrentIndex(clocks.Items().IndexOfObject(44));
    EXPECT_EQ(clocks.Text(), clocks.Items().Get(1));
    EXPECT_EQ(obiekt_wybranego(&clocks, -1), 44);
}

TEST_F(ComboTest, ClosedBoxDrawsTheItemWithoutItsHiddenTags)
{
    // The first grab shows red markup is drawn in the closed box; the later ones compare an item
    // carrying tags pixel for pixel with the same text without them.
    combo->resize(260, 40);
    const QString red = QStringLiteral("<font color=\"clRed\" size=\"5\"><b>WWWW</b></font>");
    combo->setText(red);
    const QImage withRed = combo->grab().toImage();
    EXPECT_GT(policz_piksele(withRed, reddish), 20);

    combo->setText(QStringLiteral("<p>Aa</p>"));
    const QImage plain = combo->grab().toImage();
    combo->setText(QStringLiteral("<p>Aa<!--[@ID:WWWWWWWWWWWW][@NAZWA:<b>MMMM</b>]--></p>"));
    EXPECT_EQ(combo->grab().toImage(), plain) << "hidden tags must not be drawn";
}

TEST_F(ComboTest, PopupDrawsItemsAndAClickTakesOne)
{
    // Row 4 is the added red item. Clicking the box opens the pop-up; the row is grabbed and then
    // clicked, and QTRY_VERIFY waits for the pop-up to close.
    combo->Items().Add(QStringLiteral("<font color=\"clRed\" size=\"5\"><b>WWWW</b></font><!--[@ID:99]-->"));
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    ASSERT_TRUE(combo->isDroppedDown());
    QListView* view = combo->grid()->view();
    const QRect row = view->visualRect(combo->model()->index(4, 0));
    ASSERT_TRUE(row.isValid());
    const QImage shot = view->viewport()->grab().toImage().copy(row);
    EXPECT_GT(policz_piksele(shot, reddish), 20);

    QTest::mouseMove(view->viewport(), row.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!combo->isDroppedDown());
    EXPECT_EQ(wartosc_znacznika(combo->Text(), QStringLiteral("[@ID:")), QStringLiteral("99"));
}

TEST_F(ComboTest, ColoursFollowFocusUnlessOverridden)
{
    // Focused, the box paints yellow; unfocused it paints Color(). An override wins in both
    // states, and with override and focus colour cleared it paints Color() even while focused.
    EXPECT_EQ(combo->currentBackground(), QColor(Qt::yellow));
    next->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->currentBackground(), combo->Color());
    combo->setColorOverride(QColor(Qt::cyan));
    EXPECT_EQ(combo->currentBackground(), QColor(Qt::cyan));
    combo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->currentBackground(), QColor(Qt::cyan));
    combo->setColorOverride(QColor());
    combo->setColorFocus(QColor());
    EXPECT_EQ(combo->currentBackground(), combo->Color());
}

TEST_F(ComboTest, HostileItemsNeitherCrashNorHang)
{
    // Item 4 repeats a huge font size, a bad image index and unclosed table tags 50 times; item 5
    // is 5000 "<" characters. "<<" matches only row 5, and row 4 must stay under 1000 pixels high.
    combo->Items().Add(QStringLiteral("<font size=\"99999\"><img src=\"idx:-5\"><table><tr><td>").repeated(50));
    combo->Items().Add(QString(5000, QLatin1Char('<')));
    type(QStringLiteral("<<"));
    EXPECT_EQ(shownRows(), QList<int>({5}));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(combo->Text(), combo->Items().Get(5));
    EXPECT_LE(combo->rowHeight(4), 999);
    combo->grab();
}

}  // namespace
