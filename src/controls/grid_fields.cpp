/*
 * Keeps the data grid's column definitions: a collection owns each column item through unique
 * pointers, and each item keeps a back pointer to its collection and, through it, to the grid.
 * Changes to the list itself (add, insert, delete, clear, set, assign, move) end in Update, which
 * reloads the grid from its data source and repaints it and its header, except while the grid is
 * loading. Most look setters only repaint the viewport, but a title change reloads like a change
 * to the list. Index access throws std::out_of_range outside 0..Count-1; Insert clamps instead.
 */
#include "controls/grid_fields.h"

#include "controls/sDBAdvGrd.h"

#include <QHeaderView>
#include <QLocale>
#include <algorithm>
#include <stdexcept>

TStringGridField::TStringGridField(TStringGridFields* collection) : m_collection(collection) {}

void TStringGridField::Assign(const TStringGridField& s)
{
    m_alignment = s.m_alignment;
    m_fieldName = s.m_fieldName;
    m_title = s.m_title;
    m_color = s.m_color;
    m_font = s.m_font;
    m_editor = s.m_editor;
    m_showBands = s.m_showBands;
    m_editMask = s.m_editMask;
    m_readOnly = s.m_readOnly;
    m_tag = s.m_tag;
    m_cellKind = s.m_cellKind;
    m_comboItems = s.m_comboItems;
    m_spinMin = s.m_spinMin;
    m_spinMax = s.m_spinMax;
    m_spinStep = s.m_spinStep;
    m_editLink = s.m_editLink;
}

int TStringGridField::Index() const
{
    if (!m_collection)
        return -1;
    // A linear search for this item's own pointer; -1 when it has no collection or is not in its
    // list.
    for (int i = 0; i < m_collection->Count(); ++i)
        if (m_collection->m_items[size_t(i)].get() == this)
            return i;
    return -1;
}

void TStringGridField::repaintGrid() const
{
    if (m_collection && m_collection->GetOwner())
        m_collection->GetOwner()->viewport()->update();
}

void TStringGridField::setAlignment(TAlignment v)
{
    // An unchanged value returns early so nothing repaints; the font, field name, band and cell
    // kind setters repaint every time.
    if (v == m_alignment)
        return;
    m_alignment = v;
    repaintGrid();
}

void TStringGridField::setColor(const QColor& v)
{
    if (v == m_color)
        return;
    m_color = v;
    repaintGrid();
}

void TStringGridField::setFont(const QFont& v)
{
    m_font = v;
    repaintGrid();
}

// No form designer here: the new field is used from the next paint on.
void TStringGridField::setFieldName(const QString& v)
{
    m_fieldName = v;
    repaintGrid();
}

void TStringGridField::setShowBands(bool v)
{
    m_showBands = v;
    repaintGrid();
}

void TStringGridField::setTitle(const QString& v)
{
    m_title = v;
    TDBAdvStringGrid* g = m_collection ? m_collection->GetOwner() : nullptr;
    // Titles are written into the grid's stored cells by the load, so a new title needs the grid
    // reloaded, not only repainted.
    if (g && !g->IsLoading()) {
        g->LoadFromDataSource();
        g->viewport()->update();
        g->horizontalHeader()->viewport()->update();
    }
}

void TStringGridFields::check(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

TStringGridField* TStringGridFields::Add()
{
    m_items.push_back(std::make_unique<TStringGridField>(this));
    TStringGridField* item = m_items.back().get();
    Update(item);
    return item;
}

TStringGridField* TStringGridFields::Insert(int index)
{
    // Out-of-range positions are clamped, not rejected: with 4 items, Insert(-3) puts the new item
    // first and Insert(99) puts it at index 4, the end.
    index = std::clamp(index, 0, Count());
    auto it = m_items.insert(m_items.begin() + index, std::make_unique<TStringGridField>(this));
    TStringGridField* item = it->get();
    Update(item);
    return item;
}

void TStringGridFields::Delete(int index)
{
    check(index);
    // Erasing destroys the item, so any pointer obtained from GetItem or Add for it dangles
    // afterwards.
    m_items.erase(m_items.begin() + index);
    Update(nullptr);
}

void TStringGridFields::Clear()
{
    m_items.clear();
    Update(nullptr);
}

TStringGridField* TStringGridFields::GetItem(int index) const
{
    check(index);
    return m_items[size_t(index)].get();
}

void TStringGridFields::SetItem(int index, const TStringGridField& value)
{
    check(index);
    // The settings are copied into the existing item, so it keeps its place and its own collection
    // pointer.
    m_items[size_t(index)]->Assign(value);
    Update(m_items[size_t(index)].get());
}

TStringGridField* TStringGridFields::FindField(const QString& fieldName) const
{
    // Names are compared upper-cased in the default locale, so "name" finds "NAME"; the first
    // match wins and nullptr means none.
    const QLocale loc;
    for (const auto& item : m_items)
        if (loc.toUpper(item->FieldName()) == loc.toUpper(fieldName))
            return item.get();
    return nullptr;
}

void TStringGridFields::Assign(const TStringGridFields& other)
{
    // Without this guard, clearing the list would destroy the very items about to be copied.
    if (&other == this)
        return;
    m_items.clear();
    for (const auto& src : other.m_items) {
        // Each copy belongs to this collection, not the source's; the edit link pointer is copied
        // as is, so both columns share one link.
        m_items.push_back(std::make_unique<TStringGridField>(this));
        m_items.back()->Assign(*src);
    }
    Update(nullptr);
}

void TStringGridFields::Move(int from, int to)
{
    check(from);
    check(to);
    if (from == to)
        return;
    // `to` is a position in the list after removal: with A B C D, Move(0, 2) leaves B C D, then
    // inserts A at 2, giving B C A D.
    auto item = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
    Update(nullptr);
}

void TStringGridFields::Update(TStringGridField*)
{
    // The item argument is not used: every change reloads the whole grid.
    if (!m_owner || m_owner->IsLoading())
        return;
    m_owner->LoadFromDataSource();
    m_owner->viewport()->update();
    m_owner->horizontalHeader()->viewport()->update();
}

void TStringGridField::setCellKind(TFieldCellKind v)
{
    m_cellKind = v;
    repaintGrid();
}
