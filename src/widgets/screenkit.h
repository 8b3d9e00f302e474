#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

// A colour written as a $BBGGRR value, as the system stores and names its colours (blue in
// the high byte).
QColor kolor_z_bgr(quint32 bbggrr);

class QAbstractItemView;
class QAbstractScrollArea;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace widgets {

class ClickLabel;

// The screen kit: the pieces every touch screen builds from.

// Fills the widget's background edge to edge; sets its text colour too when one is given.
void setBackground(QWidget* widget, const QColor& background, const QColor& text = QColor());

// A touch button: a centred tap label named `name` (tests and style find it by the name),
// at least `minimumSize` pixels square; its text `pixelSize` pixels high when given.
ClickLabel* touchButton(const QString& text, QWidget* parent, const QString& name, int minimumSize,
                        int pixelSize = 0);

// The top bar: a close button at the left, the banner, and the on-screen keyboard button on a
// panel of its own at the right (the screen hides the panel when the station has no
// keyboard). The buttons are touch buttons of `buttonSize`, their text `pixelSize` high.
// A screen with more buttons inserts them into `layout` (the close button is item 0).
struct TopBar {
    QWidget* panel;
    QHBoxLayout* layout;
    ClickLabel* close;
    QWidget* keyboardPanel;
    ClickLabel* keyboard;
};
TopBar topBar(QWidget* parent, QWidget* banner, int buttonSize, int pixelSize = 0);

// The bottom bar: the clock line at the left, then the version label (when a text is
// given) and the logo, as large as the main screen's: a 29-pixel clock, a 19-pixel version,
// a bold 24-pixel "LUMERA", white on the bar's ground. The clock is moved onto the bar.
struct BottomBar {
    QWidget* panel;
    ClickLabel* version; // null without a version text
    ClickLabel* logo;
};
BottomBar bottomBar(QWidget* parent, QWidget* clock, const QColor& ground, const QString& version = QString());

// How far one touch of a list column's arrow moves its list: a page (the Page Up and Page
// Down keys) or one row (the Up and Down keys; a grid bound to a dataset moves its record).
enum class ListStep { Page, Row };

// The list an arrow moves at the moment of the touch, and how far.
struct ListTarget {
    QWidget* list;
    ListStep step;
};

// Moves the list by its step, up or down, handing it the key directly (whichever widget has
// the focus).
void moveList(const ListTarget& target, bool down);

// The column beside a list: an up arrow at the top and a down arrow at the bottom, each
// moving the list by `step` (then running `afterPage` when given); the `middle` widgets sit
// halfway between them. The arrows are touch buttons of `buttonSize`.
struct ListColumn {
    QVBoxLayout* layout;
    ClickLabel* pageUp;
    ClickLabel* pageDown;
};
ListColumn listColumn(QWidget* list, QWidget* parent, int buttonSize, const QList<QWidget*>& middle = {},
                      std::function<void()> afterPage = {}, ListStep step = ListStep::Page);
// The same beside pages of lists: each touch moves the list `target` names at that moment.
ListColumn listColumn(std::function<ListTarget()> target, QWidget* parent, int buttonSize,
                      const QList<QWidget*>& middle = {}, std::function<void()> afterPage = {});

// Shows the column's arrows only while the list has rows out of view (its vertical range is
// not empty), following every change of that range. The hidden arrows keep their room, so
// the list keeps its width.
void arrowsWhileScrollable(const ListColumn& column, QAbstractScrollArea* list);

// The colours of the screens, normal or high-contrast (black ground, yellow text).
struct ScreenColors {
    QColor panel;      // the middle panel and a list's columns
    QColor bottomBar;  // the bottom bar
    QColor clockText;  // the clock line
    QColor listBase;   // a list's ground
    QColor listText;   // a list's text
    QColor selection;  // a list's selected row
    QColor noteBase;   // the current row's name line
    QColor noteText;
    QColor tableBase;  // plain tables (counters)
    QColor panelText;  // the buttons and texts on the middle panel

    // The patient and gate screens.
    QColor ground;                // a screen's own ground
    QColor nameBase, nameText;    // a person's name bar
    QColor captionBase, captionText; // a caption bar over a figure
    QColor figureText;            // large figures and values
    QColor rowBase1, rowBase2;    // a plan's entries, alternating
    QColor good, bad;             // a state's ground or text: in order, not in order (red)
    QColor personPanel;           // the person's panel at the gate
    QColor photoFrame;            // the frame around a photo
    QColor warningText;           // the line under a warning
    QColor exitButton, entryButton, cancelButton; // the gate's three choices
    QColor mustStay, mayLeave;    // the gate screen's ground: a patient who must not leave, or may
};
ScreenColors screenColors(bool highContrast);

// Sets a widget's text colour only (a label over its parent's ground).
void setTextColor(QWidget* widget, const QColor& text);

// The middle panel in the scheme: its ground, and the text of the buttons on it.
void colorPanel(QWidget* panel, const ScreenColors& colors);

// A list in the scheme: ground, text, selection, and its title cells on the panel colour.
// Palettes only: a style sheet set and cleared again keeps the palettes it found, so the
// normal look would not come back.
void colorList(QAbstractItemView* list, const ScreenColors& colors);

// Every column of a list stays in view: the given column takes the width the others leave
// (the design widths are for a 1024-pixel screen), so no horizontal scroll bar hides one.
void stretchColumn(QAbstractItemView* list, int column);

// Tabs `height` pixels high with `pixelSize` text: buttons set beside the tabs (the corner
// widget) are only as high as the tabs, so touch-sized ones need touch-sized tabs.
void touchTabs(QTabWidget* pages, int height, int pixelSize);

// Pages and tabs in the scheme (black pages, yellow tab text in high contrast).
void colorPages(QTabWidget* pages, bool highContrast);

// Sizes and places a top-level screen over the whole screen it belongs to (its parent's, else
// the primary one) and asks for full screen: without a window manager the request alone
// leaves the window at its design size wherever it was put.
void coverScreen(QWidget* window);

// The picture of a person without a photo: a grey silhouette of the given size.
QImage noPhotoPicture(int width = 90, int height = 120);

} // namespace widgets
