#pragma once

// The component pack's small HTML subset (grid cells, labels, combo items)
// translated to Qt rich text and drawn.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QTextDocument;

namespace widgets {

class ImageList;
class PictureContainer;

struct PictureSources {
    const ImageList* images = nullptr;              // nullptr = ImageList::shared()
    QList<const PictureContainer*> containers;
};

// Qt rich text for a mini-HTML text. Pictures are referenced by internal
// "minihtml:" names that only setupDocument() resolves.
QString toQtRichText(const QString& mini, const PictureSources& src = {});

// Fills doc with the text; pictures are added as document resources so the
// document never loads a file or URL. Font sizes are pixels at 96 DPI.
void setupDocument(QTextDocument& doc, const QString& mini, const PictureSources& src = {}, const QFont& base = QFont());

// Draws the text into rect (wrapped to its width, clipped to it).
void paintMiniHtml(QPainter* painter, const QRect& rect, const QString& mini, const PictureSources& src = {}, const QFont& base = QFont());

// Size the text needs when wrapped to width (width <= 0: no wrapping).
QSize miniHtmlSize(const QString& mini, int width, const PictureSources& src = {}, const QFont& base = QFont());

// Visible text only, hidden-tag comments dropped; <BR> and paragraphs become '\n'.
QString plainText(const QString& mini);

// Colour of a colour value as the markup writes it: clXxx names, $BBGGRR,
// #RRGGBB, plain HTML names. Invalid QColor when not understood.
QColor parseMiniColor(const QString& value);

}  // namespace widgets
