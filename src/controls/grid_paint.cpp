// Painting: cells as mini-HTML, check-box and picture cells, titles and the record indicator.

#include "controls/grid_internal.h"

#include "fb/dataset.h"
#include "widgets/imagelist.h"
#include "widgets/picturecontainer.h"

#include <QPainter>
#include <QStyleOptionButton>

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logical) const
{
    // An invalid rect paints nothing. save and restore keep this section's pen and clip from
    // reaching the next one.
    if (!rect.isValid())
        return;
    p->save();
    p->fillRect(rect, palette().button());
    p->setPen(palette().mid().color());
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (orientation() == Qt::Horizontal) {
        // The title is the row-0 text of the column after the fixed columns. It is laid out as
        // mini-HTML through the shared cache, cut to the characters the room can show.
        const QString title = g->Cells(logical + g->FixedCols(), 0);
        if (!title.isEmpty()) {
            // Titles without a colour of their own take the header's text colour, not the
            // grey of its lines.
            p->setPen(palette().buttonText().color());
            p->setClipRect(rect);
            // The text sits 2 pixels in from each side and 1 from top and bottom. A section too
            // small for that gives an empty room and no text.
            const QRect room = rect.adjusted(2, 1, -2, -1);
            if (!room.isEmpty())
                widgets::paintDocument(p, room,
                                       widgets::MiniHtmlLayouts::shared().layout(
                                           title, room.width(), g->pictureSources(), g->font(),
                                           widgets::shownCharacterLimit(room.size())));
        }
    } else {
        // Vertical sections hold the record indicator for the matching grid row.
        g->paintIndicator(p, rect, logical + g->FixedRows());
    }
    p->restore();
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    const int c = index.column() + g->FixedCols();
    const int r = index.row() + g->FixedRows();
    const TStringGridField* item = g->itemOfColumn(c);
    QColor bg = opt.palette.base().color();
    QFont font = g->font();
    // A column item supplies its own colour and font unless it shows bands. A selected cell always
    // takes the selection colour; then check box, picture or text is drawn, each returning when
    // done.
    if (item && !item->ShowBands()) {
        bg = item->Color();
        font = item->Font();
    }
    if (opt.state & QStyle::State_Selected)
        bg = g->SelectionColor();
    p->fillRect(opt.rect, bg);
    const TGridCellType kind = g->GetCellType(c, r);
    if (kind == ctCheckBox) {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (g->GetCheckBoxState(c, r) ? QStyle::State_On : QStyle::State_Off);
        const int w = g->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g);
        const int h = g->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, g);
        // The style's check box is centred in the cell at the style's own indicator size, not
        // stretched to the cell.
        box.rect = QRect(opt.rect.center().x() - w / 2, opt.rect.center().y() - h / 2, w, h);
        box.palette = g->palette();
        g->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, g);
        return;
    }
    if (kind == ctPicture) {
        const QImage img = g->CellPicture(c, r);
        if (img.isNull())
            return;
        // Shrunk to the cell less a spacing of 4 keeping its aspect ratio; centred, except
        // field pictures copied by a full load, which sit at the cell's top left.
        const QRect room = opt.rect.adjusted(4, 4, -4, -4);
        QSize s = img.size();
        // Pictures larger than the room shrink to fit. Smaller ones are also scaled up to the room
        // unless the column is fkImageIndex, so image-list pictures keep their size: a 100x50
        // field picture in a 192x192 room becomes 192x96.
        if (s.width() > room.width() || s.height() > room.height())
            s.scale(room.size(), Qt::KeepAspectRatio);
        else if (!item || item->CellKind() != fkImageIndex)
            s.scale(room.size(), Qt::KeepAspectRatio); // field pictures are stretched
        const bool kopia = !g->PageMode() && (!item || item->CellKind() != fkImageIndex);
        // A centred picture is placed one pixel right of and below the exact centre.
        const QRect target = kopia ? QRect(room.topLeft(), s)
                                   : QRect(room.center().x() - s.width() / 2 + 1,
                                           room.center().y() - s.height() / 2 + 1, s.width(), s.height());
        p->save();
        p->setClipRect(opt.rect);
        // Smooth filtering keeps scaled pictures from looking blocky.
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, img);
        p->restore();
        return;
    }
    const QString text = g->Cells(c, r);
    if (text.isEmpty())
        return;
    QRect rc = opt.rect.adjusted(2, 1, -2, -1);
    if (rc.isEmpty())
        return;
    // A database text may be of any length: only what the cell can show is laid out, and
    // the layouts are kept for every grid of the program, so a repaint, or the next card's
    // screen showing the same rows, lays out nothing it laid out before.
    const qsizetype shown = widgets::shownCharacterLimit(rc.size());
    const TAlignment a = g->CellAlignment(c, r);
    const bool vcenter = g->VAlignment() & Qt::AlignVCenter;
    // Left-aligned text that is not centred vertically needs no measuring. Otherwise the text is
    // laid out once for its size: unwrapped (width -1) for horizontal alignment, at the cell width
    // for vertical centring only.
    if (a != taLeftJustify || vcenter) {
        const QSize s = widgets::documentSize(widgets::MiniHtmlLayouts::shared().layout(
            text, a != taLeftJustify ? -1 : rc.width(), g->pictureSources(), font, shown));
        // For a 40-pixel-wide text in a 100-pixel rect, right alignment starts it 60 pixels in and
        // centring 30. Each shift leaves rc exactly as wide as the measured text.
        if (a != taLeftJustify && s.width() < rc.width())
            rc.setLeft(rc.left() + (a == taRightJustify ? rc.width() - s.width() : (rc.width() - s.width()) / 2));
        if (vcenter && s.height() < rc.height())
            rc.setTop(rc.top() + (rc.height() - s.height()) / 2);
    }
    p->save();
    p->setClipRect(opt.rect);
    // The final layout uses the rect after any shift. For aligned text that width equals the
    // measured width, so it is laid out as measured.
    widgets::paintDocument(p, rc,
                           widgets::MiniHtmlLayouts::shared().layout(text, rc.width(), g->pictureSources(), font, shown));
    p->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Every cell asks for the header's default width and the grid's default row height, whatever
    // it holds.
    return {g->horizontalHeader()->defaultSectionSize(), g->DefaultRowHeight()};
}

// ---- check-box and picture cells

TGridCellType TDBAdvStringGrid::cellKindOf(int c, int f) const
{
    // A negative field index or a closed dataset gives a normal cell. A column item's kind decides
    // first.
    if (f < 0 || !m_dataset || !m_dataset->isOpen())
        return ctNormal;
    const TStringGridField* item = itemOfColumn(c);
    switch (item ? item->CellKind() : fkText) {
    case fkCheckBox: return ctCheckBox;
    case fkImageIndex:
    case fkPictureName: return ctPicture;
    case fkText: break;
    }
    // Only text columns fall back to the field type, and only when the matching option is on:
    // Boolean fields become check boxes and Blob fields pictures.
    const fb::Dataset::FieldType t = m_dataset->fieldType(f);
    if (t == fb::Dataset::FieldType::Boolean && m_showBooleanFields)
        return ctCheckBox;
    if (t == fb::Dataset::FieldType::Blob && m_showPictureFields)
        return ctPicture;
    return ctNormal;
}

int TDBAdvStringGrid::fieldOfCell(int c, int r, int* record) const
{
    // Only page mode maps a cell to a dataset record. Fixed or out-of-range cells, an empty
    // dataset, or a row past the last record give -1 and leave *record untouched, which is why
    // callers start it at -1.
    if (!m_pageMode || !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty() || c < m_fixedCols
        || r < m_fixedRows || c >= m_colCount || r >= m_rowCount)
        return -1;
    const int rec = recordOfCell(c, SortedRowIndex(r));
    if (rec < 0 || rec >= m_dataset->recordCount())
        return -1;
    *record = rec;
    return fieldOfColumn(c);
}

TGridCellType TDBAdvStringGrid::GetCellType(int c, int r) const
{
    // Outside page mode, check boxes and pictures stored by a full load come first, keyed by
    // column and sorted row. Otherwise the kind is worked out from the field behind the cell.
    if (!m_pageMode && m_checkStates.contains(key(c, SortedRowIndex(r))))
        return ctCheckBox;
    if (!m_pageMode && m_pictures.contains(key(c, SortedRowIndex(r))))
        return ctPicture;
    int rec = -1;
    return cellKindOf(c, fieldOfCell(c, r, &rec));
}

bool TDBAdvStringGrid::GetCheckBoxState(int c, int r) const
{
    if (!m_pageMode) {
        const auto it = m_checkStates.constFind(key(c, SortedRowIndex(r)));
        if (it != m_checkStates.constEnd())
            return it.value();
    }
    int rec = -1;
    const int f = fieldOfCell(c, r, &rec);
    if (f < 0)
        return false;
    // A Boolean field gives its value. Any other field counts as checked when its trimmed text
    // equals m_checkTrue ignoring case; if that were "yes", " Yes " would be checked.
    if (m_dataset->fieldType(f) == fb::Dataset::FieldType::Boolean)
        return m_dataset->value(rec, f).toBool();
    return m_dataset->text(rec, f).trimmed().compare(m_checkTrue, Qt::CaseInsensitive) == 0;
}

QImage TDBAdvStringGrid::CellPicture(int c, int r) const
{
    if (!m_pageMode) {
        const auto it = m_pictures.constFind(key(c, SortedRowIndex(r)));
        if (it != m_pictures.constEnd())
            return it.value();
    }
    int rec = -1;
    const int f = fieldOfCell(c, r, &rec);
    if (cellKindOf(c, f) != ctPicture)
        return QImage();
    const TStringGridField* item = itemOfColumn(c);
    const TFieldCellKind kind = item ? item->CellKind() : fkText;
    // Image-index columns read the trimmed text as an integer into the grid's image list, or the
    // shared one when none is set. Text that is not a number gives a null image.
    if (kind == fkImageIndex) {
        bool ok = false;
        const int i = m_dataset->text(rec, f).trimmed().toInt(&ok);
        if (!ok)
            return QImage();
        const widgets::ImageList& list = m_sources.images ? *m_sources.images : widgets::ImageList::shared();
        return list.image(i);
    }
    // Picture names are looked up in each container in turn, and the first container holding the
    // name wins.
    if (kind == fkPictureName) {
        const QString name = m_dataset->text(rec, f).trimmed();
        for (const widgets::PictureContainer* pc : m_sources.containers)
            if (pc && pc->contains(name))
                return pc->picture(name);
        return QImage();
    }
    // Other picture cells decode the field's raw bytes. QImage::fromData gives a null image, and
    // so nothing drawn, when the bytes are not a readable image.
    return QImage::fromData(m_dataset->bytes(rec, f));
}

// ---- record indicator

void TDBAdvStringGrid::paintIndicator(QPainter* p, const QRect& rect, int r) const
{
    // The indicator is drawn only on the current row, with an open dataset, the indicator switched
    // on and a fixed column to hold it.
    if (!m_dataset || !m_dataset->isOpen() || !m_showIndicator || m_fixedCols == 0 || r != Row())
        return;
    const int x = rect.left();
    const int y = rect.top();
    p->setPen(QPen(Qt::black, 1));
    p->setBrush(Qt::black);
    const fb::Dataset::State st = m_dataset->state();
    if (st == fb::Dataset::Edit) { // a text cursor
        p->drawLine(x + 5, y + 3, x + 5, y + 12);
        p->drawLine(x + 6, y + 3, x + 6, y + 12);
        p->drawLine(x + 3, y + 2, x + 5, y + 2);
        p->drawLine(x + 7, y + 2, x + 9, y + 2);
        p->drawLine(x + 3, y + 12, x + 5, y + 12);
        p->drawLine(x + 7, y + 12, x + 9, y + 12);
        return;
    }
    if (st == fb::Dataset::Insert) { // an asterisk
        p->drawLine(x + 3, y + 8, x + 9, y + 8);
        p->drawLine(x + 4, y + 6, x + 8, y + 11);
        p->drawLine(x + 4, y + 10, x + 8, y + 5);
        return;
    }
    // While browsing, the indicator is a filled triangle pointing right.
    const QPoint tri[3] = {QPoint(x + 3, y + 3), QPoint(x + 3, y + 13), QPoint(x + 8, y + 8)};
    p->drawPolygon(tri, 3);
}
