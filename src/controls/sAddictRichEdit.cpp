/*
 * Extends QTextEdit with live spell-check highlighting, filtered pasting, font-size keys, undo
 * steps that break at words, and snippet insertion. For snippets, a name typed before a space is
 * replaced by the contents of a matching .txt or .rtf file from a folder. The highlighter is
 * attached to the document only while live spelling is on and a valid dictionary is set, and both
 * setters go through updateSpelling. Clipboard and dropped data both pass through
 * insertFromMimeData, which can drop pictures, flatten paragraph spacing and force one font size.
 * m_stopGroup is set after a word, a paste or a snippet, and the next printable key then opens a
 * new undo step; RTF snippets are reduced to text by rtfToText.
 */
#include "controls/sAddictRichEdit.h"

#include <QAbstractUndoItem>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "controls/spelling.h"
#include "fb/win1250.h"

namespace {

// Snippets larger than this are not text anyone typed a name for.
constexpr qint64 MaxSnippetBytes = 16 * 1024 * 1024;

// Ends Qt's merging of consecutive typing into one undo step.
class TypingBreak : public QAbstractUndoItem {
public:
    // Both do nothing, so undoing or redoing across the break leaves the text alone.
    void undo() override {}
    void redo() override {}
};

bool forbiddenInFileName(QChar c)
{
    // Control characters below 32 and the punctuation reserved in Windows file names. A name
    // containing any of them cannot name a snippet.
    return c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c);
}

QString decodeSnippet(const QByteArray& bytes)
{
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*enc);
        QString s = dec.decode(bytes);
        // A byte-order mark picks the encoding. A leading U+FEFF left in the decoded text is
        // dropped so it is not inserted.
        if (!s.isEmpty() && s.at(0) == QChar(0xFEFF))
            s.remove(0, 1);
        return s;
    }
    // Without a byte-order mark: UTF-8 when it is valid, else the Windows code page.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString s = utf8.decode(bytes);
    // hasError, checked after the whole array is decoded, detects invalid UTF-8. Plain ASCII is
    // valid UTF-8 and returns here.
    if (!utf8.hasError())
        return s;
    return fb::fromWin1250(bytes);
}

}  // namespace

TsAddictRichEdit::TsAddictRichEdit(QWidget* parent) : QTextEdit(parent)
{
    m_highlighter = new spelling::Highlighter(this);
    // The highlighter gets the current colour at once; it is attached to a document only by
    // updateSpelling.
    m_highlighter->setColor(m_liveSpellingColor);
}

TsAddictRichEdit::~TsAddictRichEdit() = default;

void TsAddictRichEdit::setLiveSpelling(bool v)
{
    m_liveSpelling = v;
    updateSpelling();
}

void TsAddictRichEdit::setAddictSpell(spelling::Dictionary* dictionary)
{
    m_dictionary = dictionary;
    updateSpelling();
}

void TsAddictRichEdit::setLiveSpellingColor(const QColor& c)
{
    m_liveSpellingColor = c;
    m_highlighter->setColor(c);
}

bool TsAddictRichEdit::watchesSpelling() const
{
    // Spelling is watched only with the option on, a dictionary set and that dictionary valid.
    return m_liveSpelling && m_dictionary && m_dictionary->isValid();
}

void TsAddictRichEdit::updateSpelling()
{
    if (watchesSpelling()) {
        // The dictionary is set before the rehighlight so the new one is used, and the document
        // only when it differs. Otherwise an attached highlighter is detached.
        m_highlighter->setDictionary(m_dictionary);
        if (m_highlighter->document() != document())
            m_highlighter->setDocument(document());
        // At once, not on the next turn of the event loop.
        m_highlighter->rehighlight();
    } else if (m_highlighter->document()) {
        m_highlighter->setDocument(nullptr);
    }
}

void TsAddictRichEdit::Paste()
{
    if (isReadOnly())
        return;
    // Read-only editors ignore Paste. The clipboard data takes the same path as a drop.
    insertFromMimeData(QApplication::clipboard()->mimeData());
}

void TsAddictRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    // Pictures are removed only in rich-text mode with m_disableGraphicPaste on. If the data then
    // has no text at all, nothing is pasted.
    const bool dropPictures = m_disableGraphicPaste && !PlainText();
    // Nothing to paste when the clipboard holds no text (a picture alone).
    if (dropPictures && source->text().isEmpty())
        return;

    QTextCursor cur = textCursor();
    setUpdatesEnabled(false);
    // The removal of the selection and the insert share one edit block, so they undo as one step.
    // Updates stay off until the block closes; start is where the pasted content begins, and the
    // base insert leaves the cursor at its end.
    cur.beginEditBlock();
    cur.removeSelectedText();
    setTextCursor(cur);
    const int start = cur.position();
    QTextEdit::insertFromMimeData(source);
    int finish = textCursor().position();
    QTextCursor c(document());
    if (dropPictures) {
        // Pictures appear in the document as U+FFFC object characters. The walk runs backwards so
        // each removal leaves the positions still to check in place, and finish shrinks by one per
        // picture.
        for (int i = finish - 1; i >= start; --i) {
            if (document()->characterAt(i) == QChar::ObjectReplacementCharacter) {
                c.setPosition(i);
                c.setPosition(i + 1, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                --finish;
            }
        }
    }
    c.setPosition(start);
    c.setPosition(finish, QTextCursor::KeepAnchor);
    QTextBlockFormat spacing;
    spacing.setTopMargin(0);
    spacing.setBottomMargin(0);
    spacing.setLineHeight(100, QTextBlockFormat::SingleHeight);
    // Every pasted block gets zero top and bottom margins and single line height, dropping the
    // spacing it brought along.
    c.mergeBlockFormat(spacing);
    if (m_disableFontSizeChange && finish > start) {
        // Each run keeps its other formats; only the size is replaced.
        const qreal size = font().pointSizeF() > 0 ? font().pointSizeF() : QFontInfo(font()).pointSizeF();
        // Collected first: changing a format splits the fragments being walked.
        QList<QPair<QPair<int, int>, QTextCharFormat>> runs;
        for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < finish; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int from = qMax(start, f.position());
                // Each fragment is clipped to [start, finish): a fragment spanning 10..30 in a
                // paste from 15 to 25 gives the run 15..25.
                const int to = qMin(finish, f.position() + f.length());
                if (from < to)
                    runs.append({{from, to}, f.charFormat()});
            }
        }
        for (auto& [range, fmt] : runs) {
            // Pixel size and size adjustment are cleared so the point size alone decides how large
            // the text is.
            fmt.clearProperty(QTextFormat::FontPixelSize);
            fmt.clearProperty(QTextFormat::FontSizeAdjustment);
            fmt.setFontPointSize(size);
            QTextCursor r(document());
            r.setPosition(range.first);
            r.setPosition(range.second, QTextCursor::KeepAnchor);
            r.setCharFormat(fmt);
        }
    }
    cur.endEditBlock();
    setUpdatesEnabled(true);
    cur.setPosition(finish);
    setTextCursor(cur);
    ensureCursorVisible();
    // The caret lands after the pasted text, and the next typed character starts a new undo step.
    m_stopGroup = true;
}

void TsAddictRichEdit::stepFontSize(bool larger)
{
    // Larger picks the first listed size above the current one, or 10 more past 72, capped at
    // 1638. Smaller picks the last listed size below, 1 below 8, or 10 less (but no less than 72)
    // above 72: 13 becomes 14 or 12, and 80 becomes 90 or 72.
    static const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    QTextCursor cur = textCursor();
    qreal now = cur.charFormat().fontPointSize();
    // A size of 0 or less means the character format carries none, so the widget font's size is
    // used.
    if (now <= 0)
        now = QFontInfo(font()).pointSizeF();
    qreal next = now;
    if (larger) {
        next = now + 10;  // beyond the list: steps of 10 points
        for (int s : sizes)
            if (s > now) {
                next = s;
                break;
            }
        next = qMin<qreal>(next, 1638);
    } else {
        next = 1;
        for (int s : sizes)
            if (s < now)
                next = s;
        if (now > 72)
            next = qMax<qreal>(72, now - 10);
    }
    QTextCharFormat fmt;
    fmt.setFontPointSize(next);
    // With a selection, only the selected text is resized; without one, the editor's current
    // format takes the new size.
    if (cur.hasSelection())
        cur.mergeCharFormat(fmt);
    else
        mergeCurrentCharFormat(fmt);
}

void TsAddictRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Only Shift, Ctrl, Alt and Meta are kept, so other modifier bits, such as the keypad's, do
    // not spoil the exact matches below.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);

    // Ctrl+V, Ctrl+Shift+V, Shift+Insert and Ctrl+Shift+Insert all go through Paste, so they get
    // the same filtering as a drop.
    if ((key == Qt::Key_V && (ctrl || ctrlShift)) || (key == Qt::Key_Insert && (shift || ctrlShift))) {
        Paste();
        event->accept();
        return;
    }
    // Ctrl+Shift with comma or period steps the size down or up. The key is consumed even when
    // size changes are off or the editor is read-only, so it never types anything.
    if (ctrlShift && (key == Qt::Key_Comma || key == Qt::Key_Less || key == Qt::Key_Period || key == Qt::Key_Greater)) {
        if (!m_disableFontSizeChange && !isReadOnly())
            stepFontSize(key == Qt::Key_Period || key == Qt::Key_Greater);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (m_stopGroup && !text.isEmpty() && text.at(0).isPrint() && !isReadOnly()) {
        // The first character after a word or a paste opens a new undo step.
        m_stopGroup = false;
        QTextCursor block(document());
        // The break item and the typed character share one edit block, so the character starts the
        // new step.
        block.beginEditBlock();
        document()->appendUndoItem(new TypingBreak);
        QTextEdit::keyPressEvent(event);
        block.endEditBlock();
    } else {
        QTextEdit::keyPressEvent(event);
    }
    // Space and Enter end a word, so the character after them starts a new undo step.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        m_stopGroup = true;
}

void TsAddictRichEdit::keyReleaseEvent(QKeyEvent* event)
{
    QTextEdit::keyReleaseEvent(event);
    // On a Space release that is not auto-repeated, a snippet is looked up: .txt always, and .rtf
    // too when the editor takes rich text. The space is already in the document, so the caret sits
    // just past it.
    if (!m_autoInsertDir.isEmpty() && event->key() == Qt::Key_Space && !event->isAutoRepeat() && !isReadOnly()) {
        QStringList ext{QStringLiteral(".txt")};
        if (!PlainText())
            ext << QStringLiteral(".rtf");
        AutoInsertFromDir(m_autoInsertDir, textCursor().position(), ext);
    }
}

void TsAddictRichEdit::wheelEvent(QWheelEvent* event)
{
    // Ctrl with the wheel neither zooms nor scrolls.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

// The walk looks back from the caret across up to three words joined by single spaces. It tries
// the last word, then the last two, then the last three as a file name, each with the extensions
// in order; the first file found replaces the name and the space after it.
bool TsAddictRichEdit::AutoInsertFromDir(const QString& folder, int caret, const QStringList& extensions)
{
    if (folder.isEmpty() || caret < 0 || caret > document()->characterCount())
        return false;
    const QTextBlock line = document()->findBlock(caret);
    if (!line.isValid())
        return false;
    // head is the line up to, but not including, the space just typed: for "say hi " at the line
    // start, caret 7 gives head "say hi". A length of 0 or less means nothing precedes the space.
    const int headLength = caret - line.position() - 1;
    if (headLength <= 0)
        return false;
    const QString head = line.text().left(headLength);
    auto at = [&](int p) { return head.at(p - 1); };  // 1-based, as the walk counts
    auto isBreak = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };

    int words = 0;
    int p = int(head.size());
    while (words < 3 && p >= 0) {
        // p walks back to the start of the current word. Taking head.mid(p) then gives "hi", and
        // after one more word "say hi".
        if (p > 0 && !isBreak(at(p))) {
            --p;
            continue;
        }
        const QString name = head.mid(p);
        if (name.isEmpty() || std::any_of(name.begin(), name.end(), forbiddenInFileName))
            return false;
        // The first, single-word name must be only letters or digits. Longer names may hold spaces
        // but none of the forbidden characters.
        if (words == 0 && !std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            return false;
        for (const QString& ext : extensions) {
            const QString path = QDir(folder).filePath(name + ext);
            const QFileInfo info(path);
            if (!info.exists() || !info.isFile())
                continue;
            QFile file(path);
            // A snippet that is too large or cannot be opened ends the whole search with false,
            // without trying the longer names.
            if (info.size() > MaxSnippetBytes || !file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray bytes = file.readAll();
            QString text;
            if (ext.compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                text = rtfToText(bytes, &ok);
                if (!ok)
                    text = decodeSnippet(bytes);  // not RTF after all: as plain text
            } else {
                text = decodeSnippet(bytes);
            }
            QTextCursor c(document());
            // The replaced span runs from the start of the name to the caret, so the typed space
            // goes too.
            c.setPosition(caret - int(name.size()) - 1);
            c.setPosition(caret, QTextCursor::KeepAnchor);
            c.beginEditBlock();
            c.insertText(text);
            c.endEditBlock();
            setTextCursor(c);
            m_stopGroup = true;
            return true;
        }
        ++words;
        // The walk carries on only across a space. Reaching the line start or any other break ends
        // the search.
        if (p <= 0 || at(p) != QLatin1Char(' '))
            return false;
        --p;
    }
    return false;
}

QString TsAddictRichEdit::rtfToText(const QByteArray& rtf, bool* ok)
{
    if (ok)
        *ok = false;
    if (!rtf.startsWith("{\\rtf"))
        return {};
    struct Group {
        bool skip = false;
        int uc = 1;
    };
    static const QStringList skipped{
        QStringLiteral("fonttbl"),  QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"),     QStringLiteral("pict"),     QStringLiteral("object"),
        QStringLiteral("header"),   QStringLiteral("footer"),   QStringLiteral("headerl"),
        QStringLiteral("headerr"),  QStringLiteral("footerl"),  QStringLiteral("footerr"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("themedata"), QStringLiteral("colorschememapping"),
        QStringLiteral("datastore"), QStringLiteral("latentstyles"), QStringLiteral("xmlnstbl"),
        QStringLiteral("fldinst"),  QStringLiteral("bkmkstart"), QStringLiteral("bkmkend")};
    QList<Group> stack{Group{}};
    QString out;
    QByteArray pending;  // \'hh bytes of the code page
    bool cp1250 = true;
    int skipChars = 0;
    auto flush = [&] {
        if (!pending.isEmpty()) {
            out += cp1250 ? fb::fromWin1250(pending) : QString::fromLatin1(pending);
            pending.clear();
        }
    };
    auto put = [&](const QString& s) {
        if (stack.last().skip)
            return;
        flush();
        out += s;
    };
    const int n = int(rtf.size());
    int i = 0;
    while (i < n) {
        const char ch = rtf.at(i);
        if (ch == '{') {
            // Nesting deeper than 1000 groups ends the parse with *ok left false.
            if (stack.size() > 1000)
                return {};
            stack.append(stack.last());
            ++i;
        } else if (ch == '}') {
            // Code-page bytes still pending are decoded before the group ends. The outer group is
            // never popped, so stray closing braces cannot empty the stack.
            flush();
            if (stack.size() > 1)
                stack.removeLast();
            ++i;
        } else if (ch == '\\') {
            ++i;
            if (i >= n)
                break;
            const char c = rtf.at(i);
            if (std::isalpha(static_cast<unsigned char>(c))) {
                const int w0 = i;
                while (i < n && std::isalpha(static_cast<unsigned char>(rtf.at(i))))
                    ++i;
                const QString word = QString::fromLatin1(rtf.mid(w0, i - w0));
                bool hasParam = false;
                long param = 0;
                const int p0 = i;
                if (i < n && (rtf.at(i) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(i))))) {
                    ++i;
                    // At most 10 characters, sign included, are read as the parameter, so it fits
                    // a long. A lone "-" fails toLong and leaves hasParam false.
                    while (i < n && i - p0 < 10 && std::isdigit(static_cast<unsigned char>(rtf.at(i))))
                        ++i;
                    param = rtf.mid(p0, i - p0).toLong(&hasParam);
                }
                // One space after a control word is its delimiter, not text.
                if (i < n && rtf.at(i) == ' ')
                    ++i;
                if (skipChars > 0 && !stack.last().skip) {
                    --skipChars;
                    continue;
                }
                if (skipped.contains(word))
                    stack.last().skip = true;
                else if (word == QLatin1String("ansicpg"))
                    cp1250 = param == 1250;
                else if (word == QLatin1String("uc") && hasParam)
                    stack.last().uc = int(qBound(0L, param, 10L));
                else if (word == QLatin1String("u") && hasParam) {
                    put(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
                    skipChars = stack.last().uc;
                } else if (word == QLatin1String("par") || word == QLatin1String("line"))
                    put(QStringLiteral("\n"));
                else if (word == QLatin1String("tab"))
                    put(QStringLiteral("\t"));
                else if (word == QLatin1String("emdash"))
                    put(QString(QChar(0x2014)));
                else if (word == QLatin1String("endash"))
                    put(QString(QChar(0x2013)));
                else if (word == QLatin1String("bullet"))
                    put(QString(QChar(0x2022)));
                else if (word == QLatin1String("lquote") || word == QLatin1String("rquote"))
                    put(QString(QChar(word == QLatin1String("lquote") ? 0x2018 : 0x2019)));
                else if (word == QLatin1String("ldblquote") || word == QLatin1String("rdblquote"))
                    put(QString(QChar(word == QLatin1String("ldblquote") ? 0x201C : 0x201D)));
            } else if (c == '\'') {
                bool okHex = false;
                // Exactly two hex digits are read, and i moves past them whether or not they
                // parse.
                const int v = i + 2 < n ? rtf.mid(i + 1, 2).toInt(&okHex, 16) : 0;
                i += 3;
                if (skipChars > 0 && !stack.last().skip) {
                    --skipChars;
                    continue;
                }
                // Bytes wait in pending until the next text, group end or end of input, and are
                // then decoded in one go.
                if (okHex && !stack.last().skip)
                    pending.append(char(v));
            } else {
                ++i;
                // \* marks the rest of the group as an optional destination to skip.
                if (c == '*')
                    stack.last().skip = true;
                else if (c == '\\' || c == '{' || c == '}')
                    put(QString(QLatin1Char(c)));
                else if (c == '~')
                    put(QString(QChar(0xA0)));
                else if (c == '_')
                    put(QString(QChar(0x2011)));
                else if (c == '\n' || c == '\r')
                    put(QStringLiteral("\n"));
            }
        } else {
            ++i;
            // Raw line breaks in RTF source are layout only. Paragraph breaks come from \par and
            // \line.
            if (ch == '\r' || ch == '\n')
                continue;
            if (skipChars > 0 && !stack.last().skip) {
                --skipChars;
                continue;
            }
            put(QString(QLatin1Char(ch)));
        }
    }
    flush();
    if (ok)
        *ok = true;
    return out;
}

void TsAddictRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu is owned by the unique_ptr and deleted after exec returns.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (watchesSpelling() && !isReadOnly()) {
        QTextCursor at = cursorForPosition(event->pos());
        const QTextBlock block = at.block();
        const int offset = at.position() - block.position();
        for (const auto& [start, length] : spelling::words(block.text())) {
            // The word counts as under the pointer when the offset lies inside it or at either
            // end. A correctly spelled word adds nothing to the menu.
            if (offset < start || offset > start + length)
                continue;
            const QString word = block.text().mid(start, length);
            if (m_dictionary->check(word))
                break;
            // Up to 8 suggestions go above the first standard action, followed by a separator.
            const QStringList hints = m_dictionary->suggest(word).mid(0, 8);
            QAction* first = menu->actions().value(0);
            for (const QString& hint : hints) {
                QAction* a = new QAction(hint, menu.get());
                const int from = block.position() + start;
                // Each action keeps the word's document position and length from when the menu was
                // built, and replaces that span with its suggestion.
                connect(a, &QAction::triggered, this, [this, from, length, hint] {
                    QTextCursor c(document());
                    c.setPosition(from);
                    c.setPosition(from + length, QTextCursor::KeepAnchor);
                    c.insertText(hint);
                });
                menu->insertAction(first, a);
            }
            if (!hints.isEmpty())
                menu->insertSeparator(first);
            break;
        }
    }
    menu->exec(event->globalPos());
}
