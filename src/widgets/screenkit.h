#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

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
struct TopBar {
    QWidget* panel;
    ClickLabel* close;
    QWidget* keyboardPanel;
    ClickLabel* keyboard;
};
TopBar topBar(QWidget* parent, QWidget* banner, int buttonSize, int pixelSize = 0);

// The column beside a list: a page-up arrow at the top and a page-down arrow at the bottom,
// each sending its key to the list (then running `afterPage` when given); the `middle`
// widgets sit halfway between them. The arrows are touch buttons of `buttonSize`.
struct ListColumn {
    QVBoxLayout* layout;
    ClickLabel* pageUp;
    ClickLabel* pageDown;
};
ListColumn listColumn(QWidget* list, QWidget* parent, int buttonSize, const QList<QWidget*>& middle = {},
                      std::function<void()> afterPage = {});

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
};
ScreenColors screenColors(bool highContrast);

// The picture of a person without a photo: a grey silhouette of the given size.
QImage noPhotoPicture(int width = 90, int height = 120);

} // namespace widgets
