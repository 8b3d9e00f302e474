#pragma once

// Multi-line rich-text editor of the notes window: every paste is filtered
// (pictures and paragraph spacing dropped) as one undo step, snippets are
// inserted by name, and spelling is marked live.

#include <QColor>
#include <QStringList>
#include <QTextEdit>

namespace spelling {
class Dictionary;
class Highlighter;
}

class TsAddictRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TsAddictRichEdit(QWidget* parent = nullptr);
    ~TsAddictRichEdit() override;

    QString AutoInsertDir() const { return m_autoInsertDir; }
    virtual void setAutoInsertDir(const QString& dir) { m_autoInsertDir = dir; }
    bool DisableFontSizeChange() const { return m_disableFontSizeChange; }
    void setDisableFontSizeChange(bool v) { m_disableFontSizeChange = v; }
    bool DisableGraphicPaste() const { return m_disableGraphicPaste; }
    void setDisableGraphicPaste(bool v) { m_disableGraphicPaste = v; }
    // Plain-text mode: only text is accepted, ".rtf" snippets are not used.
    bool PlainText() const { return !acceptRichText(); }
    void setPlainText(bool v) { setAcceptRichText(!v); }
    using QTextEdit::setPlainText;

    // Spelling marks show while LiveSpelling is on and a dictionary is assigned.
    bool LiveSpelling() const { return m_liveSpelling; }
    void setLiveSpelling(bool v);
    spelling::Dictionary* AddictSpell() const { return m_dictionary; }
    void setAddictSpell(spelling::Dictionary* dictionary);
    QColor LiveSpellingColor() const { return m_liveSpellingColor; }
    void setLiveSpellingColor(const QColor& c);
    bool watchesSpelling() const;
    // Live correction of typed words and the spelling options of the companion checker;
    // like the marks, they act only while a dictionary is assigned.
    bool LiveCorrect() const { return m_liveCorrect; }
    void setLiveCorrect(bool v) { m_liveCorrect = v; }
    int LiveSpellingOptions() const { return m_liveSpellingOptions; }
    void setLiveSpellingOptions(int v) { m_liveSpellingOptions = v; }
    int LiveMenuOptions() const { return m_liveMenuOptions; }
    void setLiveMenuOptions(int v) { m_liveMenuOptions = v; }
    // Whether the checker also works on a read-only text.
    bool LiveSpellingReadOnly() const { return m_liveSpellingReadOnly; }
    void setLiveSpellingReadOnly(bool v) { m_liveSpellingReadOnly = v; }

    // Pastes the clipboard through the paste filter.
    void Paste();
    // Replaces the one, two or three words before caret (and the space typed
    // after them) by the first snippet file found; false when nothing was inserted.
    bool AutoInsertFromDir(const QString& folder, int caret, const QStringList& extensions);

    // Text of an RTF file as plain text; ok = false when it is not RTF.
    static QString rtfToText(const QByteArray& rtf, bool* ok = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateSpelling();
    void stepFontSize(bool larger);

    QString m_autoInsertDir;
    bool m_disableFontSizeChange = false;
    bool m_disableGraphicPaste = true;
    bool m_liveSpelling = false;
    bool m_stopGroup = false;
    QColor m_liveSpellingColor = Qt::red;
    bool m_liveCorrect = false;
    int m_liveSpellingOptions = 0;
    int m_liveMenuOptions = 0;
    bool m_liveSpellingReadOnly = false;
    spelling::Dictionary* m_dictionary = nullptr;
    spelling::Highlighter* m_highlighter = nullptr;
};
