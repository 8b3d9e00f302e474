/*
 * Builds the parts the touch screens share: tap-sized buttons, top and bottom bars made of them,
 * arrow columns that move a list by handing it navigation keys, and the colour schemes, applied
 * through palettes. The builders return plain structs of widget pointers, so a screen can reach
 * into a bar or column afterwards; the structs own nothing. A list column asks which list to move
 * only at the moment of a tap, and arrowsWhileScrollable ties its arrows' visibility to that
 * list's scroll range.
 */
#include "widgets/screenkit.h"

#include "widgets/clicklabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

// The low byte is red, the next green and the third blue; a top byte is ignored. So 0x0000FF gives
// red and 0xFF0000 gives blue.
QColor kolor_z_bgr(quint32 bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

namespace widgets {

void setBackground(QWidget* widget, const QColor& background, const QColor& text)
{
    // Without auto-fill the Window colour set below is not painted.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    // An invalid colour, the default, keeps the inherited text colour.
    if (text.isValid())
        p.setColor(QPalette::WindowText, text);
    widget->setPalette(p);
}

ClickLabel* touchButton(const QString& text, QWidget* parent, const QString& name, int minimumSize, int pixelSize)
{
    auto* button = new ClickLabel(text, parent);
    // With an empty name the object name stays unset.
    if (!name.isEmpty())
        button->setObjectName(name);
    button->setAlignment(Qt::AlignCenter);
    button->setMinimumSize(minimumSize, minimumSize);
    if (pixelSize > 0) {
        QFont f = button->font();
        f.setPixelSize(pixelSize);
        button->setFont(f);
    }
    return button;
}

TopBar topBar(QWidget* parent, QWidget* banner, int buttonSize, int pixelSize)
{
    TopBar bar{};
    bar.panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar.panel);
    bar.layout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    bar.close = touchButton(QStringLiteral("✕"), bar.panel, QString(), buttonSize, pixelSize);
    layout->addWidget(bar.close);
    layout->addWidget(banner, 1);
    // The keyboard button gets its own sub-panel, so the screen can hide that panel and the row
    // closes up.
    bar.keyboardPanel = new QWidget(bar.panel);
    auto* keys = new QHBoxLayout(bar.keyboardPanel);
    keys->setContentsMargins(0, 0, 0, 0);
    bar.keyboard = touchButton(QStringLiteral("⌨"), bar.keyboardPanel, QString(), buttonSize, pixelSize);
    keys->addWidget(bar.keyboard);
    layout->addWidget(bar.keyboardPanel);
    return bar;
}

BottomBar bottomBar(QWidget* parent, QWidget* clock, const QColor& ground, const QString& version)
{
    BottomBar bar{};
    bar.panel = new QWidget(parent);
    setBackground(bar.panel, ground, Qt::white);
    bar.panel->setFixedHeight(48);
    auto* layout = new QHBoxLayout(bar.panel);
    layout->setContentsMargins(10, 0, 10, 0);
    // Gives each label on the bar one size, weight and white text: the clock 29, the version 19
    // and the logo a bold 24.
    auto textOnBar = [&](QWidget* w, int pixelSize, bool bold) {
        QFont f = w->font();
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        w->setFont(f);
        setTextColor(w, Qt::white);
    };
    clock->setParent(bar.panel);
    textOnBar(clock, 29, false);
    // A long line is cut at its own end rather than pushed under the labels beside it.
    clock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (auto* label = qobject_cast<QLabel*>(clock))
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Stretch 1 gives the clock the free width, while the version and logo keep their size hints.
    layout->addWidget(clock, 1);
    // With an empty version no label is made, and bar.version stays null from the
    // value-initialisation.
    if (!version.isEmpty()) {
        bar.version = new ClickLabel(version, bar.panel);
        textOnBar(bar.version, 19, false);
        layout->addWidget(bar.version);
        layout->addSpacing(6);
    }
    bar.logo = new ClickLabel(QStringLiteral("LUMERA"), bar.panel);
    bar.logo->setAlignment(Qt::AlignCenter);
    textOnBar(bar.logo, 24, true);
    layout->addWidget(bar.logo);
    return bar;
}

void moveList(const ListTarget& target, bool down)
{
    // A null list, as a guard gives once its list is gone, makes a tap do nothing.
    if (!target.list)
        return;
    // Page keys unless the step is Row: down gives Key_PageDown, or Key_Down for Row.
    int key = down ? Qt::Key_PageDown : Qt::Key_PageUp;
    if (target.step == ListStep::Row)
        key = down ? Qt::Key_Down : Qt::Key_Up;
    // Straight to the list, past the application's filters: a card screen sends the keys it
    // is given to its card edit whenever the edit has not the focus (after a touch on the
    // list, say), and an arrow's step is no typed key.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    // QWidget::event is protected, so it is called through the QObject base. The stack event is
    // handled within this call.
    static_cast<QObject*>(target.list)->event(&e);
}

ListColumn listColumn(std::function<ListTarget()> target, QWidget* parent, int buttonSize,
                      const QList<QWidget*>& middle, std::function<void()> afterPage)
{
    // Glyphs big enough to find at a glance on their buttons.
    constexpr int glyph = 32;
    ListColumn column{new QVBoxLayout, touchButton(QStringLiteral("⇞"), parent, QString(), buttonSize, glyph),
                      touchButton(QStringLiteral("⇟"), parent, QString(), buttonSize, glyph)};
    column.layout->addWidget(column.pageUp);
    // One stretch above and one below the middle widgets centre them. With no middle widgets, the
    // single stretch pushes the arrows to the two ends.
    column.layout->addStretch(1);
    if (!middle.isEmpty()) {
        for (QWidget* w : middle)
            column.layout->addWidget(w);
        column.layout->addStretch(1);
    }
    column.layout->addWidget(column.pageDown);
    // Both connections copy this lambda, which calls target anew on each tap.
    auto move = [target = std::move(target), afterPage = std::move(afterPage)](bool down) {
        const ListTarget t = target();
        if (!t.list)
            return;
        moveList(t, down);
        if (afterPage)
            afterPage();
    };
    // The button is the context object, so each connection ends with its button.
    QObject::connect(column.pageUp, &ClickLabel::clicked, column.pageUp, [move] { move(false); });
    QObject::connect(column.pageDown, &ClickLabel::clicked, column.pageDown, [move] { move(true); });
    return column;
}

ListColumn listColumn(QWidget* list, QWidget* parent, int buttonSize, const QList<QWidget*>& middle,
                      std::function<void()> afterPage, ListStep step)
{
    // The connections end with the list.
    QPointer<QWidget> guarded(list);
    // guarded.data() is null once the list is destroyed, which the tap treats as nothing to move.
    return listColumn([guarded, step] { return ListTarget{guarded.data(), step}; }, parent, buttonSize, middle,
                      std::move(afterPage));
}

void arrowsWhileScrollable(const ListColumn& column, QAbstractScrollArea* list)
{
    for (ClickLabel* arrow : {column.pageUp, column.pageDown}) {
        QSizePolicy policy = arrow->sizePolicy();
        // Hidden arrows keep their room, so showing or hiding them never shifts the list.
        policy.setRetainSizeWhenHidden(true);
        arrow->setSizePolicy(policy);
    }
    QScrollBar* bar = list->verticalScrollBar();
    // Guarded, so follow skips an arrow destroyed before the list.
    const QPointer<ClickLabel> up(column.pageUp), down(column.pageDown);
    auto follow = [up, down, bar] {
        // A range of 0..0 hides the arrows; 0..5 shows them.
        const bool scrolls = bar->maximum() > bar->minimum();
        for (ClickLabel* arrow : {up.data(), down.data()})
            if (arrow)
                arrow->setVisible(scrolls);
    };
    // With the list as context, the connection goes when the list goes, and with it the raw bar
    // pointer held in follow.
    QObject::connect(bar, &QScrollBar::rangeChanged, list, follow);
    // Run once now, because rangeChanged fires only on a later change.
    follow();
}

ScreenColors screenColors(bool highContrast)
{
    ScreenColors c;
    // Signals keep their colours in both schemes.
    c.good = kolor_z_bgr(0x008000);
    c.bad = kolor_z_bgr(0x0000FF);
    c.exitButton = kolor_z_bgr(0x0000C0);
    c.entryButton = c.good;
    c.cancelButton = kolor_z_bgr(0x808080);
    c.mustStay = kolor_z_bgr(0x4947A5);
    c.mayLeave = kolor_z_bgr(0x44A86C);
    // High contrast returns here, keeping only the signal colours set above.
    if (highContrast) {
        const QColor black(Qt::black), yellow(Qt::yellow);
        c.panel = c.bottomBar = c.listBase = c.noteBase = c.tableBase = black;
        c.clockText = c.listText = c.noteText = c.panelText = yellow;
        c.selection = kolor_z_bgr(0x008080); // olive
        c.ground = c.nameBase = c.captionBase = c.rowBase1 = c.rowBase2 = c.personPanel = c.photoFrame = black;
        c.nameText = c.captionText = c.figureText = c.warningText = yellow;
        return c;
    }
    c.panel = kolor_z_bgr(0xF7F6F5);
    c.bottomBar = kolor_z_bgr(0xDAAE04);
    c.clockText = Qt::white;
    // Read from the application palette at call time, so a later palette change needs a new call.
    c.listBase = QApplication::palette().color(QPalette::Base);
    c.listText = Qt::black;
    c.selection = kolor_z_bgr(0xEACAB6);
    c.noteBase = Qt::yellow;
    c.noteText = kolor_z_bgr(0x000080); // maroon
    c.tableBase = Qt::white;
    c.panelText = Qt::black;
    c.ground = Qt::white;
    c.nameBase = kolor_z_bgr(0x800000); // dark blue
    c.nameText = Qt::white;
    c.captionBase = QApplication::palette().color(QPalette::Highlight);
    c.captionText = Qt::white;
    c.figureText = kolor_z_bgr(0x3C3C3C); // dark grey
    c.rowBase1 = kolor_z_bgr(0xFFE0CB);   // light blue
    c.rowBase2 = kolor_z_bgr(0xE7E7E7);   // light grey
    c.personPanel = kolor_z_bgr(0xF0CAA6); // sky blue
    c.photoFrame = kolor_z_bgr(0xD3D3D3);
    c.warningText = kolor_z_bgr(0x525252);
    return c;
}

void setTextColor(QWidget* widget, const QColor& text)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, text);
    widget->setPalette(p);
}

void colorPanel(QWidget* panel, const ScreenColors& colors)
{
    setBackground(panel, colors.panel, colors.panelText);
}

void colorList(QAbstractItemView* list, const ScreenColors& colors)
{
    QPalette p = list->palette();
    p.setColor(QPalette::Base, colors.listBase);
    p.setColor(QPalette::Text, colors.listText);
    p.setColor(QPalette::Highlight, colors.selection);
    // Button and Window hold the panel colours, which the table headers draw with once they take
    // this palette.
    p.setColor(QPalette::Button, colors.panel);
    p.setColor(QPalette::ButtonText, colors.panelText);
    p.setColor(QPalette::Window, colors.panel);
    list->setPalette(p);
    // Only a QTableView has headers to recolour.
    if (auto* table = qobject_cast<QTableView*>(list)) {
        for (QHeaderView* h : {table->horizontalHeader(), table->verticalHeader()}) {
            h->setPalette(p);
            h->viewport()->update();
        }
    }
    list->viewport()->update();
}

void stretchColumn(QAbstractItemView* list, int column)
{
    auto* table = qobject_cast<QTableView*>(list);
    if (!table)
        return;
    table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void touchTabs(QTabWidget* pages, int height, int pixelSize)
{
    // Example: height 60 and pixelSize 24 give every tab a 60px height and 24px Tahoma text. The
    // sheet is set on the tab bar alone.
    pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: %1px; font: %2px \"Tahoma\"; padding: 0 16px; }")
                                       .arg(height)
                                       .arg(pixelSize));
}

void colorPages(QTabWidget* pages, bool highContrast)
{
    QWidget* corner = pages->cornerWidget(Qt::TopRightCorner);
    if (!highContrast) {
        // Default palettes bring the normal look back after high contrast, on the corner widget
        // too.
        pages->setPalette(QPalette());
        pages->tabBar()->setPalette(QPalette());
        if (corner)
            corner->setPalette(QPalette());
        pages->setAutoFillBackground(false);
        return;
    }
    QPalette p = pages->palette();
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, Qt::yellow);
    pages->setPalette(p);
    pages->tabBar()->setPalette(p);
    if (corner)
        corner->setPalette(p);
    pages->setAutoFillBackground(true);
}

void coverScreen(QWidget* window)
{
    // Tried in order: the screen of the parent's window, the window's own, then the primary one.
    // With none found, the window is left as it is.
    QScreen* screen = nullptr;
    if (QWidget* parent = window->parentWidget())
        screen = parent->window()->screen();
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->setGeometry(screen->geometry());
    // Clears maximised and adds full screen, keeping the other state flags, after the geometry
    // already covers the screen.
    window->setWindowState((window->windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
}

QImage noPhotoPicture(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9A, 0x9A, 0x9A));
    // Head and shoulders, in proportion to a 90 x 120 picture.
    const qreal sx = width / 90.0, sy = height / 120.0;
    p.drawEllipse(QRectF(27 * sx, 20 * sy, 36 * sx, 40 * sy));
    // This ellipse spans 66 to 146 of the 120-high frame, so its lower part is cut off at the
    // bottom edge.
    p.drawEllipse(QRectF(12 * sx, 66 * sy, 66 * sx, 80 * sy));
    return img;
}

} // namespace widgets
