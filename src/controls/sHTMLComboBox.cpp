/*
 * A combo box whose items and shown text are mini-HTML, with its own drop-down list that filters
 * as the user types. TsCustomHTMLComboBoxStrings edits the QComboBox's items. It raises m_syncing
 * around each change so the currentIndexChanged handler leaves m_text alone, then SyncIndexToText
 * maps m_text back to an index. The list is a TsHTMLComboBoxGrid popup holding a QListView over
 * the same model, with rows drawn by HtmlRowDelegate. While the list is open, TsHTMLComboBoxEdit
 * lies over the label and its text hides the rows that do not match. m_current is the list's
 * highlighted row, separate from QComboBox's current index; only HideDropDown(true) copies it into
 * m_text.
 */
#include "controls/sHTMLComboBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTimer>
#include <stdexcept>

namespace {

// MaxRowHeight caps what rowHeight returns for one item; ButtonHeight caps the height of the drop
// button however tall the control is.
constexpr int MaxRowHeight = 999;
constexpr int ButtonHeight = 17;

// Raised by Insert and Delete for an index out of range; Put and PutObject ignore such an index
// instead.
[[noreturn]] void listIndexError(int i)
{
    throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(i).toStdString());
}

// Both the filter text and each item text go through this, so matching ignores case by the rules
// of the current locale.
QString lowerText(const QString& s)
{
    return QLocale().toLower(s);
}

// Draws each row as mini-HTML; rows are as high as their content.
class HtmlRowDelegate : public QStyledItemDelegate {
public:
    explicit HtmlRowDelegate(TsCustomHTMLComboBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    // The background is the highlight when selected and otherwise the owner's current brush, so
    // the focus colour carries into the list; the text is inset 2 px left and right and 1 px top
    // and bottom.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(m_owner->currentBackground()));
        widgets::paintMiniHtml(painter, option.rect.adjusted(2, 1, -2, -1), index.data(Qt::DisplayRole).toString(),
                               m_owner->pictureSources(), m_owner->font());
        painter->restore();
    }

    // The width is the owner's width less 4, which is the popup's 1 px frame line plus 1 px margin
    // on each side; the height comes from rowHeight, so rows differ with their content.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return QSize(m_owner->width() - 4, m_owner->rowHeight(index.row()));
    }

private:
    TsCustomHTMLComboBox* m_owner;
};

}  // namespace

// ---- Items -------------------------------------------------------------

int TsCustomHTMLComboBoxStrings::Count() const { return m_owner->count(); }

QString TsCustomHTMLComboBoxStrings::Get(int i) const { return m_owner->itemText(i); }

// m_syncing keeps the currentIndexChanged handler from overwriting m_text; SyncIndexToText then
// re-finds m_text, since the edited item may now match it or no longer match it.
void TsCustomHTMLComboBoxStrings::Put(int i, const QString& text)
{
    if (i < 0 || i >= Count())
        return;
    m_owner->m_syncing = true;
    m_owner->setItemText(i, text);
    m_owner->m_syncing = false;
    m_owner->SyncIndexToText();
}

QVariant TsCustomHTMLComboBoxStrings::GetObject(int i) const { return m_owner->itemData(i); }

void TsCustomHTMLComboBoxStrings::PutObject(int i, const QVariant& object)
{
    if (i >= 0 && i < Count())
        m_owner->setItemData(i, object);
}

// i may equal Count(), which appends.
void TsCustomHTMLComboBoxStrings::Insert(int i, const QString& text, const QVariant& object)
{
    if (i < 0 || i > Count())
        listIndexError(i);
    m_owner->m_syncing = true;
    m_owner->insertItem(i, text, object);
    // A row inserted while the list is open shows like the others.
    if (m_owner->m_grid)
        m_owner->m_grid->view()->setRowHidden(i, false);
    // m_current keeps pointing at the same item: with current 3, an insert at 2 moves it to 4; -1
    // stays -1 because i is never negative.
    if (m_owner->m_current >= i)
        ++m_owner->m_current;
    m_owner->m_syncing = false;
    m_owner->SyncIndexToText();
}

// Insert appends at Count(), so the new item's index is the new Count() - 1.
int TsCustomHTMLComboBoxStrings::Add(const QString& text)
{
    Insert(Count(), text);
    return Count() - 1;
}

int TsCustomHTMLComboBoxStrings::AddObject(const QString& text, const QVariant& object)
{
    Insert(Count(), text, object);
    return Count() - 1;
}

void TsCustomHTMLComboBoxStrings::Delete(int i)
{
    if (i < 0 || i >= Count())
        listIndexError(i);
    m_owner->m_syncing = true;
    m_owner->removeItem(i);
    // Deleting the highlighted row clears the highlight; a highlight on a later row moves up by
    // one.
    if (m_owner->m_current == i)
        m_owner->m_current = -1;
    else if (m_owner->m_current > i)
        --m_owner->m_current;
    m_owner->m_syncing = false;
    m_owner->SyncIndexToText();
}

// m_text is kept, so SyncIndexToText finds no item and sets index -1 while the text stays shown.
void TsCustomHTMLComboBoxStrings::Clear()
{
    m_owner->m_syncing = true;
    m_owner->clear();
    m_owner->m_current = -1;
    m_owner->m_syncing = false;
    m_owner->SyncIndexToText();
}

// The first case-insensitive match wins, so items "Abc" and "ABC" both resolve to the lower index.
int TsCustomHTMLComboBoxStrings::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Compares with QVariant equality; returns -1 when no item's data matches.
int TsCustomHTMLComboBoxStrings::IndexOfObject(const QVariant& object) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

QStringList TsCustomHTMLComboBoxStrings::Strings() const
{
    QStringList out;
    out.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        out << Get(i);
    return out;
}

// Clear resets m_current to -1, and the following Adds leave it there.
void TsCustomHTMLComboBoxStrings::Assign(const QStringList& texts)
{
    BeginUpdate();
    Clear();
    for (const QString& t : texts)
        Add(t);
    EndUpdate();
}

// These only switch the view's updates off and on, without a count, so one EndUpdate re-enables
// painting after any number of BeginUpdate calls.
void TsCustomHTMLComboBoxStrings::BeginUpdate()
{
    if (m_owner->m_grid)
        m_owner->m_grid->view()->setUpdatesEnabled(false);
}

void TsCustomHTMLComboBoxStrings::EndUpdate()
{
    if (m_owner->m_grid)
        m_owner->m_grid->view()->setUpdatesEnabled(true);
    // The control itself is repainted too, because its shown text may have gained or lost a
    // matching item.
    m_owner->update();
}

// ---- Edit --------------------------------------------------------------

TsHTMLComboBoxEdit::TsHTMLComboBoxEdit(TsCustomHTMLComboBox* owner) : QLineEdit(owner), m_owner(owner)
{
    // Stays hidden until ShowDropDown places it over the label.
    setFrame(false);
    hide();
}

// While the list is open, navigation, Enter and Escape go to OpenListKey; every other key edits
// the filter text.
void TsHTMLComboBoxEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_owner->m_open && m_owner->OpenListKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

// ---- Grid --------------------------------------------------------------

TsHTMLComboBoxGrid::TsHTMLComboBoxGrid(TsCustomHTMLComboBox* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setContentsMargins(1, 1, 1, 1);
    // The frame never takes focus itself; setFocusProxy below passes focus to the view.
    setFocusPolicy(Qt::NoFocus);
    // No layout: its minimum size would keep the list from shrinking to its frame.
    m_view = new QListView(this);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view shares the owner's model, so item changes appear at once; only row hiding is the
    // view's own state.
    m_view->setModel(owner->model());
    m_view->setItemDelegate(new HtmlRowDelegate(owner));
    m_view->setUniformItemSizes(false);
    // Per-item scrolling makes the one-unit wheel step in eventFilter move exactly one row.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tracking on both the view and its viewport makes MouseMove arrive without a pressed button,
    // which drives the hover highlight.
    m_view->setMouseTracking(true);
    m_view->viewport()->setMouseTracking(true);
    // The view receives key events and the viewport receives mouse and wheel events, so the filter
    // is needed on both.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
}

void TsHTMLComboBoxGrid::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_view->setGeometry(contentsRect());
}

bool TsHTMLComboBoxGrid::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_view) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Navigation, Enter and Escape are handled here; any other key is copied to the edit
            // and consumed, so the view never searches by keyboard itself.
            if (m_owner->OpenListKey(ke))
                return true;
            // Typing goes on filtering in the control's edit.
            QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(), ke->count());
            QCoreApplication::sendEvent(m_owner->m_edit, &copy);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_view->viewport()) {
            const QModelIndex idx = m_view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (idx.isValid())
                m_owner->GridMouseMove(idx.row());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_view->viewport()) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex idx = m_view->indexAt(me->position().toPoint());
            // A left release on a shown row takes it and is consumed, so the view never changes
            // its selection on its own.
            if (me->button() == Qt::LeftButton && idx.isValid()) {
                m_owner->GridClickCell(idx.row());
                return true;
            }
        }
        break;
    case QEvent::Wheel:
        if (watched == m_view->viewport()) {
            // One row per notch.
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (dy != 0)
                m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + (dy > 0 ? -1 : 1));
            // Consumed even when dy is 0, so the view's own wheel scrolling never runs.
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void TsHTMLComboBoxGrid::mousePressEvent(QMouseEvent* event)
{
    // A press on the control itself only closes the list; it must not reopen it.
    const QPoint inOwner = m_owner->mapFromGlobal(event->globalPosition().toPoint());
    // Qt replays the press that closes a popup to the widget under the mouse; blocking that replay
    // over the owner keeps its mousePressEvent from reopening the list at once.
    setAttribute(Qt::WA_NoMouseReplay, m_owner->rect().contains(inOwner));
    QFrame::mousePressEvent(event);
}

void TsHTMLComboBoxGrid::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Closed by the platform (a click elsewhere): close without taking.
    if (m_owner->m_open)
        m_owner->HideDropDown(false);
}

// ---- Control -----------------------------------------------------------

TsCustomHTMLComboBox::TsCustomHTMLComboBox(QWidget* parent)
    : QComboBox(parent),
      m_items(this),
      m_color(QApplication::palette().color(QPalette::Base)),
      m_colorFocus(Qt::yellow)
{
    // A placeholder keeps QComboBox from choosing the first item by itself.
    setPlaceholderText(QStringLiteral(" "));
    // Strong focus lets the control take focus by both Tab and click.
    setFocusPolicy(Qt::StrongFocus);
    m_edit = new TsHTMLComboBoxEdit(this);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
    // Only index changes coming from QComboBox itself reach m_text; during m_syncing the text
    // drives the index and not the reverse.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_syncing)
            setText(i >= 0 ? itemText(i) : QString());
    });
    m_grid = new TsHTMLComboBoxGrid(this);
    m_grid->hide();
    // 145 matches the width sizeHint reports.
    resize(145, sizeHint().height());
    // Sets m_brush for the first time; paintEvent fills with it.
    UpdateColor();
}

TsCustomHTMLComboBox::~TsCustomHTMLComboBox()
{
    // Marking the list closed means a hide of the popup during teardown finds m_open false and
    // does not call back into HideDropDown.
    m_open = false;
}

void TsCustomHTMLComboBox::setText(const QString& text)
{
    // Setting the same text again emits no OnChange.
    if (text == m_text)
        return;
    m_text = text;
    SyncIndexToText();
    update();
    emit OnChange();
}

void TsCustomHTMLComboBox::SyncIndexToText()
{
    m_syncing = true;
    // Both an empty text and a text matching no item give index -1, so the placeholder stays
    // chosen; m_syncing keeps the handler from clearing m_text in response.
    setCurrentIndex(m_text.isEmpty() ? -1 : m_items.IndexOf(m_text));
    m_syncing = false;
}

bool TsCustomHTMLComboBox::isRowShown(int row) const
{
    // Also accepts -1 or a stale index, so callers can pass m_current unchecked; rows hidden by
    // the filter count as not shown.
    return row >= 0 && row < count() && !m_grid->view()->isRowHidden(row);
}

void TsCustomHTMLComboBox::setShowButton(bool v)
{
    m_showButton = v;
    // labelRect depends on the button and the border, so the edit is placed again; resizeEvent
    // ignores its argument.
    resizeEvent(nullptr);
    update();
}

void TsCustomHTMLComboBox::setBorderStyle(TBorderStyle v)
{
    m_borderStyle = v;
    resizeEvent(nullptr);
    update();
}

void TsCustomHTMLComboBox::setColor(const QColor& c)
{
    m_color = c;
    UpdateColor();
}

void TsCustomHTMLComboBox::setColorFocus(const QColor& c)
{
    m_colorFocus = c;
    UpdateColor();
}

void TsCustomHTMLComboBox::setColorOverride(const QColor& c)
{
    m_colorOverride = c;
    UpdateColor();
}

void TsCustomHTMLComboBox::setPictureSources(const widgets::PictureSources& src)
{
    m_sources = src;
    update();
}

bool TsCustomHTMLComboBox::IsFocused() const
{
    // An open list counts as focus, because focus then sits in the list view rather than the
    // control.
    return hasFocus() || m_edit->hasFocus() || m_open;
}

// Priority: override colour, then the focus colour while focused, then m_color. The edit always
// gets the colour; the control repaints only when m_brush actually changes.
void TsCustomHTMLComboBox::UpdateColor()
{
    QColor c = m_color;
    if (m_colorOverride.isValid())
        c = m_colorOverride;
    else if (IsFocused() && m_colorFocus.isValid())
        c = m_colorFocus;
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, c);
    m_edit->setPalette(pal);
    if (c != m_brush) {
        m_brush = c;
        update();
    }
}

int TsCustomHTMLComboBox::defaultRowHeight() const
{
    // Row height for an empty list or a short item: the font height plus 6 px.
    return fontMetrics().height() + 6;
}

int TsCustomHTMLComboBox::rowHeight(int row) const
{
    if (row < 0 || row >= count())
        return 0;
    // The item is laid out as mini-HTML 8 px narrower than the control, plus 2 px, then clamped.
    // With a font height of 16 the floor is 22, so a measured 14 gives 22 and a wrapped 60 gives
    // 62.
    const int h = widgets::miniHtmlSize(itemText(row), qMax(1, width() - 8), m_sources, font()).height() + 2;
    return qBound(defaultRowHeight(), h, MaxRowHeight);
}

int TsCustomHTMLComboBox::DropDownHeight() const
{
    // An empty list is half a row high plus the 4 px of frame and margins.
    if (count() == 0)
        return defaultRowHeight() / 2 + 4;
    // Counts up to m_dropDownCount shown rows from the highlighted row down, then rows above it if
    // too few remain. With 8 allowed, 10 rows and current 7, rows 7–9 are counted, then rows 6
    // down to 2.
    const int start = qMax(m_current, 0);
    int sum = 0;
    int rows = 0;
    for (int r = start; r < count() && rows < m_dropDownCount; ++r)
        if (isRowShown(r)) {
            sum += rowHeight(r);
            ++rows;
        }
    for (int r = start - 1; r >= 0 && rows < m_dropDownCount; --r)
        if (isRowShown(r)) {
            sum += rowHeight(r);
            ++rows;
        }
    return sum + 4;
}

QRect TsCustomHTMLComboBox::buttonRect() const
{
    if (!m_showButton)
        return {};
    // The button is one scroll bar wide, inside the 1 px single border, and at most 17 px tall.
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int b = m_borderStyle == bsSingle ? 1 : 0;
    return QRect(width() - b - w, b, w, qMin(ButtonHeight, height() - 2 * b));
}

QRect TsCustomHTMLComboBox::labelRect() const
{
    // The label keeps 2 px inside a single border, 1 px otherwise, and stops 1 px left of the
    // button.
    const int b = m_borderStyle == bsSingle ? 2 : 1;
    QRect r = rect().adjusted(b, b, -b, -b);
    if (m_showButton)
        r.setRight(buttonRect().left() - 1);
    return r;
}

QSize TsCustomHTMLComboBox::sizeHint() const
{
    return QSize(145, m_edit->sizeHint().height() + 3);
}

QSize TsCustomHTMLComboBox::minimumSizeHint() const
{
    return QSize(40, m_edit->sizeHint().height() + 3);
}

void TsCustomHTMLComboBox::resizeEvent(QResizeEvent*)
{
    m_edit->setGeometry(labelRect());
}

// No explicit border is drawn unless m_borderStyle is bsSingle.
void TsCustomHTMLComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_brush);
    if (m_borderStyle == bsSingle) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // While the list is open the edit covers the label, so the text is painted only when it is
    // closed; the clip keeps wide mini-HTML off the button.
    if (!m_open) {
        p.save();
        p.setClipRect(labelRect());
        widgets::paintMiniHtml(&p, labelRect(), m_text, m_sources, font());
        p.restore();
    }
    if (m_showButton) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = buttonRect();
        p.fillRect(opt.rect, palette().button());
        opt.rect = opt.rect.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, this);
    }
}

// QComboBox's popup calls open and close the custom list; opening this way never filters and
// closing never takes a row.
void TsCustomHTMLComboBox::showPopup()
{
    ShowDropDown(false);
}

void TsCustomHTMLComboBox::hidePopup()
{
    HideDropDown(false);
}

void TsCustomHTMLComboBox::PlaceGrid(int h)
{
    // The list starts on the control's bottom pixel row, overlapping it by one pixel, and matches
    // its width.
    const QPoint topLeft = mapToGlobal(QPoint(0, height() - 1));
    m_grid->setGeometry(QRect(topLeft, QSize(width(), h)));
}

void TsCustomHTMLComboBox::ShowDropDown(bool filter)
{
    if (m_open)
        return;
    QListView* view = m_grid->view();
    // Clearing with signals blocked keeps EditChange from filtering before the list is open.
    m_edit->blockSignals(true);
    m_edit->clear();
    m_edit->blockSignals(false);
    m_edit->setGeometry(labelRect());
    m_edit->show();
    for (int r = 0; r < count(); ++r)
        view->setRowHidden(r, false);
    int h;
    // A filtered open starts with every row hidden and no highlight; the typed key sent afterwards
    // fills in the filter. An unfiltered open highlights the row matching m_text.
    if (filter) {
        for (int r = 0; r < count(); ++r)
            view->setRowHidden(r, true);
        m_current = -1;
        h = defaultRowHeight() / 2 + 4;
    } else {
        m_current = m_items.IndexOf(m_text);
        h = DropDownHeight();
    }
    m_open = true;
    PlaceGrid(h);
    m_grid->show();
    m_grid->raise();
    // Focus moves to the view, whose event filter routes keys to OpenListKey and the edit.
    view->setFocus(Qt::PopupFocusReason);
    SyncView();
    UpdateColor();
    update();
}

void TsCustomHTMLComboBox::HideDropDown(bool take)
{
    if (!m_open)
        return;
    m_open = false;
    m_grid->hide();
    setFocus(Qt::PopupFocusReason);
    // Taking needs a shown highlighted row; Enter with no highlighted row closes and leaves the
    // text unchanged.
    if (take && isRowShown(m_current))
        setText(itemText(m_current));
    m_edit->hide();
    UpdateColor();
    update();
}

void TsCustomHTMLComboBox::SyncView()
{
    QListView* view = m_grid->view();
    // A shown highlight is selected and centred. Otherwise the selection is cleared, but the list
    // still centres on m_current when it is set, such as the hidden row just before the first
    // match that FilterItems chooses.
    if (isRowShown(m_current)) {
        const QModelIndex idx = model()->index(m_current, modelColumn());
        view->setCurrentIndex(idx);
        view->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    } else {
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        if (m_current >= 0)
            view->scrollTo(model()->index(m_current, modelColumn()), QAbstractItemView::PositionAtCenter);
    }
    view->viewport()->update();
}

void TsCustomHTMLComboBox::EditChange()
{
    // setText below fires textChanged, which re-enters here with the converted text and filters;
    // returning avoids filtering twice. The cursor is clamped in case the conversion shortened the
    // text.
    if (m_charCase != ecNormal) {
        const QString t = m_edit->text();
        const QString c = m_charCase == ecUpperCase ? QLocale().toUpper(t) : QLocale().toLower(t);
        if (c != t) {
            const int pos = m_edit->cursorPosition();
            m_edit->setText(c);  // re-enters EditChange with the converted text
            m_edit->setCursorPosition(qMin(pos, int(c.size())));
            return;
        }
    }
    if (m_open)
        FilterItems();
}

void TsCustomHTMLComboBox::FilterItems()
{
    QListView* view = m_grid->view();
    const QString t = lowerText(m_edit->text().trimmed());
    view->setUpdatesEnabled(false);
    const int remembered = isRowShown(m_current) ? m_current : -1;
    int first = -1;
    // At least 2 trimmed characters are needed to filter by substring; shorter text shows every
    // row.
    if (t.size() >= 2) {
        for (int r = 0; r < count(); ++r) {
            const bool match = lowerText(itemText(r)).contains(t);
            view->setRowHidden(r, !match);
            if (match && first < 0)
                first = r;
        }
    } else {
        for (int r = 0; r < count(); ++r)
            view->setRowHidden(r, false);
        first = count() > 0 ? 0 : -1;
    }
    // Nothing current, so that Down moves to the first match.
    m_current = isRowShown(remembered) ? remembered : (first > 0 ? first - 1 : -1);
    view->setUpdatesEnabled(true);
    // The list is resized to fit the rows that remain shown.
    PlaceGrid(DropDownHeight());
    SyncView();
}

// Down from -1 reaches the first shown row, while Up with nothing highlighted does nothing. Page
// keys step over up to m_dropDownCount - 1 shown rows, at least 1 (7 when 8 are allowed), and stop
// at either end. No target leaves m_current unchanged.
void TsCustomHTMLComboBox::MoveCurrent(int key)
{
    const int n = count();
    auto nextShown = [&](int from, int step) {
        for (int r = from + step; r >= 0 && r < n; r += step)
            if (isRowShown(r))
                return r;
        return -1;
    };
    int target = -1;
    switch (key) {
    case Qt::Key_Down:
        target = nextShown(m_current, 1);
        break;
    case Qt::Key_Up:
        target = nextShown(m_current < 0 ? n : m_current, -1);
        if (m_current < 0)
            target = -1;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int step = key == Qt::Key_PageDown ? 1 : -1;
        int r = m_current < 0 && step < 0 ? -1 : m_current;
        for (int k = 0; k < qMax(1, m_dropDownCount - 1) && r >= -1; ++k) {
            const int s = nextShown(r, step);
            if (s < 0)
                break;
            r = s;
            target = s;
        }
        break;
    }
    default:
        break;
    }
    if (target >= 0) {
        m_current = target;
        SyncView();
    }
}

bool TsCustomHTMLComboBox::OpenListKey(QKeyEvent* event)
{
    // Navigation keys count only without Shift, Ctrl or Alt; a key with a modifier returns false
    // and goes on to the edit.
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!plain)
            return false;
        MoveCurrent(event->key());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideDropDown(true);
        return true;
    case Qt::Key_Escape:
        HideDropDown(false);
        return true;
    default:
        return false;
    }
}

void TsCustomHTMLComboBox::GridMouseMove(int row)
{
    // Hovering moves the highlight, so Enter takes the row under the mouse.
    if (isRowShown(row) && row != m_current) {
        m_current = row;
        SyncView();
    }
}

void TsCustomHTMLComboBox::GridClickCell(int row)
{
    // The list closes and takes m_current even if the row is not shown; that happens only when the
    // previous highlight was itself shown.
    if (isRowShown(row))
        m_current = row;
    // Closed after the click is finished, as a posted message would.
    QTimer::singleShot(0, this, [this] { HideDropDown(true); });
}

void TsCustomHTMLComboBox::keyPressEvent(QKeyEvent* event)
{
    // While open, every key is used: either it navigates or it is copied to the filter edit.
    if (m_open) {
        if (!OpenListKey(event)) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                           event->count());
            QCoreApplication::sendEvent(m_edit, &copy);
        }
        event->accept();
        return;
    }
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Only a plain Down opens the list while it is closed; Up and the other arrows are ignored.
    if (plain && event->key() == Qt::Key_Down) {
        ShowDropDown(false);
        return;
    }
    if (plain && event->key() == Qt::Key_Delete && m_delKeyClear) {
        setText(QString());
        return;
    }
    // Enter either moves focus on, when m_enterAsTab is set, or is ignored so the parent sees it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_enterAsTab) {
            focusNextChild();
            return;
        }
        event->ignore();
        return;
    }
    const QString text = event->text();
    // A printable character above the space opens the filtered list and becomes the filter's first
    // character; a space does not open it.
    if (!text.isEmpty() && text.at(0) > QLatin1Char(' ') && text.at(0).isPrint()) {
        ShowDropDown(true);
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(m_edit, &copy);
        return;
    }
    // No stepping through items with the arrows or the wheel while closed.
    event->ignore();
}

void TsCustomHTMLComboBox::keyReleaseEvent(QKeyEvent* event)
{
    // Releases go to the parent rather than to QComboBox's handling.
    event->ignore();
}

void TsCustomHTMLComboBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button toggles the list; other buttons pass to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_open)
        HideDropDown(false);
    else
        ShowDropDown(false);
}

void TsCustomHTMLComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepted here so QComboBox's own release handling never runs.
    event->accept();
}

void TsCustomHTMLComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void TsCustomHTMLComboBox::focusInEvent(QFocusEvent* event)
{
    // Skips QComboBox's focus handling; UpdateColor switches between the focus colour and the
    // normal colour.
    QWidget::focusInEvent(event);
    UpdateColor();
}

void TsCustomHTMLComboBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    UpdateColor();
}
