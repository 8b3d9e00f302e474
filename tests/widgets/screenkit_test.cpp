/*
 * Checks the shared touch-screen helpers by building each one on a bare parent widget and reading
 * back what it produced: parents, object names, minimum sizes, fonts, palettes, layout order and
 * colour schemes. The list column helper is driven by real mouse clicks on its arrows, and Lista
 * records the keys that reach the list, so each test compares the exact key sequence a tap should
 * cause. One test installs an application-wide filter that swallows key presses and then removes
 * it, so later tests see normal key delivery.
 */
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include "support/dotyk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records the keys it is sent.
class Lista : public QWidget {
public:
    // Key codes in the order they arrived, so a test can compare whole sequences.
    QList<int> klawisze;

protected:
    // Records the key without passing it on to QWidget.
    void keyPressEvent(QKeyEvent* e) override { klawisze << e->key(); }
};

TEST(ScreenKit, TouchButtonIsNamedCentredAndAtLeastItsSize)
{
    QWidget okno;
    // Arguments are text, parent, object name, minimum side and font pixel size; the side 60
    // becomes a square minimum of 60 by 60.
    widgets::ClickLabel* b = widgets::touchButton(QStringLiteral("OK"), &okno, QStringLiteral("Image4"), 60, 24);
    EXPECT_EQ(b->parent(), &okno);
    EXPECT_EQ(b->objectName(), QStringLiteral("Image4"));
    EXPECT_EQ(b->text(), QStringLiteral("OK"));
    EXPECT_EQ(b->minimumSize(), QSize(60, 60));
    EXPECT_EQ(b->alignment(), Qt::AlignCenter);
    EXPECT_EQ(b->font().pixelSize(), 24);
    // With no name and no font size, the name stays empty and the font is the parent's.
    widgets::ClickLabel* c = widgets::touchButton(QStringLiteral("x"), &okno, QString(), 50);
    EXPECT_TRUE(c->objectName().isEmpty());
    EXPECT_EQ(c->font(), okno.font());
}

TEST(ScreenKit, BackgroundFillsAndSetsTheTextColourOnlyWhenGiven)
{
    QWidget w;
    // Taken before setBackground so the next checks can show the text colour is untouched when
    // none is given.
    const QColor tekst = w.palette().color(QPalette::WindowText);
    widgets::setBackground(&w, Qt::red);
    EXPECT_TRUE(w.autoFillBackground());
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(w.palette().color(QPalette::WindowText), tekst);
    widgets::setBackground(&w, Qt::black, Qt::yellow);
    EXPECT_EQ(w.palette().color(QPalette::WindowText), QColor(Qt::yellow));
}

TEST(ScreenKit, HighContrastIsYellowOnBlack)
{
    // In the high-contrast scheme every surface colour listed below is black and every text colour
    // is yellow.
    const widgets::ScreenColors k = widgets::screenColors(true);
    for (const QColor& c : {k.panel, k.bottomBar, k.listBase, k.noteBase, k.tableBase, k.ground, k.nameBase, k.captionBase,
                            k.rowBase1, k.rowBase2, k.personPanel, k.photoFrame})
        EXPECT_EQ(c, QColor(Qt::black));
    for (const QColor& c : {k.clockText, k.listText, k.noteText, k.panelText, k.nameText, k.captionText, k.figureText,
                            k.warningText})
        EXPECT_EQ(c, QColor(Qt::yellow));
    const widgets::ScreenColors n = widgets::screenColors(false);
    EXPECT_EQ(n.panel, QColor(0xF5, 0xF6, 0xF7));    // $F7F6F5
    EXPECT_EQ(n.bottomBar, QColor(0x04, 0xAE, 0xDA)); // $DAAE04
    EXPECT_EQ(n.selection, QColor(0xB6, 0xCA, 0xEA)); // $EACAB6
    // Selection is the one colour compared across both schemes that differs between them.
    EXPECT_EQ(k.selection, QColor(0x80, 0x80, 0x00)); // $008080
    // The patient and gate screens' colours, $BBGGRR; the signals alike in both schemes.
    EXPECT_EQ(n.rowBase1, QColor(0xCB, 0xE0, 0xFF));    // $FFE0CB
    EXPECT_EQ(n.nameBase, QColor(0x00, 0x00, 0x80));    // $800000
    EXPECT_EQ(n.personPanel, QColor(0xA6, 0xCA, 0xF0)); // $F0CAA6
    EXPECT_EQ(n.ground, QColor(Qt::white));
    // The four signal colours are the same whichever scheme is chosen.
    for (const widgets::ScreenColors* s : {&n, &k}) {
        EXPECT_EQ(s->good, QColor(0x00, 0x80, 0x00));
        EXPECT_EQ(s->bad, QColor(0xFF, 0x00, 0x00));
        EXPECT_EQ(s->mustStay, QColor(0xA5, 0x47, 0x49)); // $4947A5
        EXPECT_EQ(s->mayLeave, QColor(0x6C, 0xA8, 0x44)); // $44A86C
    }
}

TEST(ScreenKit, ListColumnPagesTheListAndKeepsTheMiddleBetweenItsArrows)
{
    QWidget okno;
    Lista lista;
    // Counts calls of the callback given to listColumn; each arrow click makes one, so two clicks
    // give 2.
    int po = 0;
    auto* srodek = new QWidget(&okno);
    const widgets::ListColumn k = widgets::listColumn(&lista, &okno, 50, {srodek}, [&] { ++po; });
    okno.setLayout(k.layout);
    // The middle widgets sit between two stretches, keeping them centred between the arrows.
    ASSERT_EQ(k.layout->count(), 5); // arrow, stretch, middle, stretch, arrow
    EXPECT_EQ(k.layout->itemAt(0)->widget(), k.pageUp);
    EXPECT_EQ(k.layout->itemAt(2)->widget(), srodek);
    EXPECT_EQ(k.layout->itemAt(4)->widget(), k.pageDown);
    for (QWidget* strzalka : {static_cast<QWidget*>(k.pageUp), static_cast<QWidget*>(k.pageDown)})
        EXPECT_EQ(strzalka->font().pixelSize(), 32) << "glyphs to find at a glance";
    QTest::mouseClick(k.pageUp, Qt::LeftButton);
    QTest::mouseClick(k.pageDown, Qt::LeftButton);
    EXPECT_EQ(lista.klawisze, (QList<int>{Qt::Key_PageUp, Qt::Key_PageDown}));
    EXPECT_EQ(po, 2);
}

// Swallows every key press, as a card screen sends keys to its card edit.
class Polykacz : public QObject {
protected:
    // Returning true for every KeyPress eats it before any widget sees it, yet the lists below
    // still record keys.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::KeyPress; }
};

// A column beside pages of lists moves the list of the moment, by a page or by one row per
// touch (a double tap is two), even while the application's filter takes every typed key.
TEST(ScreenKit, ListColumnMovesTheListOfTheMomentByItsStep)
{
    QWidget okno;
    Lista strony, wiersze;
    // Captured by reference in the next line's lambda, so reassigning it redirects the later
    // clicks.
    widgets::ListTarget cel{&strony, widgets::ListStep::Page};
    const widgets::ListColumn k = widgets::listColumn([&] { return cel; }, &okno, 50);
    okno.setLayout(k.layout);
    Polykacz filtr;
    qApp->installEventFilter(&filtr);
    QTest::mouseClick(k.pageDown, Qt::LeftButton);
    cel = {&wiersze, widgets::ListStep::Row};
    QTest::mouseClick(k.pageDown, Qt::LeftButton);
    QTest::mouseClick(k.pageUp, Qt::LeftButton);
    // A double tap counts as two touches, giving the two trailing Key_Down entries.
    testy::podwojne_dotkniecie(k.pageDown);
    qApp->removeEventFilter(&filtr);
    EXPECT_EQ(strony.klawisze, (QList<int>{Qt::Key_PageDown}));
    EXPECT_EQ(wiersze.klawisze, (QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}));

    // A list column of one list with the row step; none moved once the list is gone.
    auto* jedna = new Lista;
    QWidget drugie;
    // ListStep::Row makes pageUp send Key_Up instead of Key_PageUp.
    const widgets::ListColumn r = widgets::listColumn(jedna, &drugie, 50, {}, {}, widgets::ListStep::Row);
    drugie.setLayout(r.layout);
    QTest::mouseClick(r.pageUp, Qt::LeftButton);
    EXPECT_EQ(jedna->klawisze, (QList<int>{Qt::Key_Up}));
    delete jedna;
    // The list is already deleted; the test only requires this click to return without crashing.
    QTest::mouseClick(r.pageDown, Qt::LeftButton);
}

TEST(ScreenKit, TopBarHoldsCloseBannerAndKeyboardInThatOrder)
{
    QWidget okno;
    auto* baner = new QLabel(QStringLiteral("Proszę zbliżyć kartę"), &okno);
    const widgets::TopBar p = widgets::topBar(&okno, baner, 39, 24);
    EXPECT_EQ(p.panel->parent(), &okno);
    // topBar reparents the banner from the window onto its panel.
    EXPECT_EQ(baner->parent(), p.panel);
    EXPECT_EQ(p.keyboard->parent(), p.keyboardPanel);
    QLayout* l = p.panel->layout();
    EXPECT_EQ(l, p.layout);
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->itemAt(0)->widget(), p.close);
    EXPECT_EQ(l->itemAt(1)->widget(), baner);
    EXPECT_EQ(l->itemAt(2)->widget(), p.keyboardPanel);
    EXPECT_EQ(p.close->minimumSize(), QSize(39, 39));
    EXPECT_EQ(p.keyboard->font().pixelSize(), 24);
}

// Touch-sized buttons beside the tabs are shown whole, not cut to the height of plain tabs.
TEST(ScreenKit, TouchTabsLeaveTheCornerButtonsWhole)
{
    QTabWidget strony;
    strony.addTab(new QWidget, QStringLiteral("Plan dnia"));
    auto* rog = widgets::touchButton(QStringLiteral("▶"), &strony, QString(), 50, 28);
    strony.setCornerWidget(rog, Qt::TopRightCorner);
    widgets::touchTabs(&strony, 50, 21);
    strony.resize(800, 600);
    strony.show();
    // Lets the layout run so the measured heights are the shown ones.
    QApplication::processEvents();
    EXPECT_GE(rog->height(), 50);
    // Both the tab bar and the corner button must keep the 50-pixel height given to touchTabs.
    EXPECT_GE(strony.tabBar()->height(), 50);
}

TEST(ScreenKit, NoPhotoPictureHasTheAskedSize)
{
    // With no arguments the picture is 90 by 120.
    EXPECT_EQ(widgets::noPhotoPicture().size(), QSize(90, 120));
    EXPECT_EQ(widgets::noPhotoPicture(120, 160).size(), QSize(120, 160));
    // Two calls give equal pictures.
    EXPECT_EQ(widgets::noPhotoPicture(), widgets::noPhotoPicture());
}

} // namespace
