#pragma once

// The small HTML subset of grid cells, labels and combo items, translated to Qt rich
// text and drawn.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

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

// Draws the text into rect (wrapped to its width, clipped to it). Only the characters the
// rectangle can show are laid out, however long the text.
void paintMiniHtml(QPainter* painter, const QRect& rect, const QString& mini, const PictureSources& src = {}, const QFont& base = QFont());

// paintMiniHtml() through MiniHtmlLayouts::shared(): the same picture, laid out once for
// every paint of the same text in the same box.
void paintKeptMiniHtml(QPainter* painter, const QRect& rect, const QString& mini, const PictureSources& src = {},
                       const QFont& base = QFont());

// Size the text needs when wrapped to width (width <= 0: no wrapping).
QSize miniHtmlSize(const QString& mini, int width, const PictureSources& src = {}, const QFont& base = QFont());

// The most visible characters a box of this size can show (see shownCharacterLimit's use:
// a text cut there looks the same in the box).
qsizetype shownCharacterLimit(const QSize& box);

// Draws a laid-out document into rect, clipped to it.
void paintDocument(QPainter* painter, const QRect& rect, const QTextDocument& doc);
QSize documentSize(const QTextDocument& doc);

// Laid-out texts kept for repeated paints (the cells of a grid): painting the same text at
// the same width again lays nothing out. Bounded by the characters kept; the least
// recently used go first.
class MiniHtmlLayouts {
public:
    explicit MiniHtmlLayouts(qsizetype maxCharacters = 400000);
    ~MiniHtmlLayouts();
    MiniHtmlLayouts(const MiniHtmlLayouts&) = delete;
    MiniHtmlLayouts& operator=(const MiniHtmlLayouts&) = delete;

    // The text laid out wrapped to width (<= 0: unwrapped), cut after maxShown visible
    // characters (< 0: whole). Valid until the next call.
    const QTextDocument& layout(const QString& mini, int width, const PictureSources& src, const QFont& base,
                                qsizetype maxShown = -1);
    void clear();
    int count() const;

    // The layouts kept for every list of the program: a screen made anew for each card
    // paints what its predecessor laid out without laying it out again. A layout is found
    // only by all it depends on (text, pictures by content, width, font), so a shared one
    // is never stale. Never destroyed: its documents must not outlive the fonts at exit.
    static MiniHtmlLayouts& shared();

private:
    struct Key;
    struct Store;
    std::unique_ptr<Store> m_store;
};

// Work done, for tests that bound it: characters the entity decoder looked at, documents
// laid out and the characters of the largest one.
struct MiniHtmlCounters {
    std::atomic<qint64> entityChars{0};
    std::atomic<qint64> layouts{0};
    std::atomic<qint64> largestLayout{0};
    void reset()
    {
        entityChars = 0;
        layouts = 0;
        largestLayout = 0;
    }
};
MiniHtmlCounters& miniHtmlCounters();

// Visible text only, hidden-tag comments dropped; <BR> and paragraphs become '\n'.
QString plainText(const QString& mini);

// Colour of a colour value as the markup writes it: clXxx names, $BBGGRR,
// #RRGGBB, plain HTML names. Invalid QColor when not understood.
QColor parseMiniColor(const QString& value);

}  // namespace widgets
