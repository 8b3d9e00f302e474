/*
 * Tests TsAddictRichEdit: paste filtering, the keys that route through that filter, font-size
 * rules, Ctrl+wheel handling, per-word undo, auto-insert of snippet files, RTF-to-text conversion
 * and live spell checking. Each test gets a fresh editor from the fixture, which is shown, active
 * and focused so that QTest key clicks reach it. Helpers put HTML with pictures and paragraph
 * spacing on the system clipboard and check that every block ends with zero margins and single
 * line height. SpellingTest reuses the fixture and reads the spell-check underlines from each
 * block's layout formats.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "controls/sAddictRichEdit.h"
#include "controls/spelling.h"

namespace {

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<TsAddictRichEdit>();
        edit->resize(400, 200);
        edit->show();
        edit->activateWindow();
        // Key clicks and focus only reach an active window, so the test stops here if no window
        // manager activates it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
        edit->setFocus();
    }

    void type(const QString& text)
    {
        QTest::keyClicks(edit.get(), text);
        QApplication::processEvents();
    }

    // A picture between two paragraphs with generous spacing, as office programs copy it.
    static void putPictureHtml()
    {
        // QClipboard::setMimeData takes ownership of the object, so this raw new is handed over
        // rather than leaked.
        auto* mime = new QMimeData;
        // Two paragraphs with top and bottom margins and 200% line height, one embedded 40x40
        // image and one image by file name; a filtered paste should leave exactly the plain
        // alternative set below.
        mime->setHtml(QStringLiteral("<p style=\"margin-top:30px; margin-bottom:25px; line-height:200%\">ma"
                                     "<img src=\"data:image/png;base64,iVBORw0KGgo=\" width=\"40\" height=\"40\">"
                                     "kota</p><p style=\"margin-top:18px\">i <img src=\"x.png\">psa</p>"));
        mime->setText(QStringLiteral("makota\ni psa"));
        QApplication::clipboard()->setMimeData(mime);
    }

    bool hasPicture() const
    {
        // Qt stores each inline image as U+FFFC in the plain text, so finding that character means
        // a picture survived.
        return edit->toPlainText().contains(QChar::ObjectReplacementCharacter);
    }

    void expectNoSpacing() const
    {
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            SCOPED_TRACE(b.text().toStdString());
            EXPECT_EQ(b.blockFormat().topMargin(), 0);
            EXPECT_EQ(b.blockFormat().bottomMargin(), 0);
            // lineHeightType() returns an int, so the enum is cast to compare like with like.
            EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
        }
    }

    std::unique_ptr<TsAddictRichEdit> edit;
};

TEST_F(RichEditTest, PasteDropsPicturesAndSpacingInOneUndoStep)
{
    type(QStringLiteral("Ala "));
    putPictureHtml();
    QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Ala makota\ni psa"));
    EXPECT_FALSE(hasPicture());
    expectNoSpacing();
    EXPECT_EQ(edit->textCursor().position(), edit->toPlainText().size());
    EXPECT_FALSE(edit->textCursor().hasSelection());

    // The typed "x" must undo on its own; the following Ctrl+Z then removes the whole paste at
    // once and returns to "Ala " with single line height.
    type(QStringLiteral("x"));
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Ala makota\ni psa")) << "typing after a paste is its own step";
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Ala "));
    EXPECT_EQ(edit->document()->begin().blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
}

// Every paste shortcut must strip pictures and spacing; Ctrl+Alt+V is not a paste key, so nothing
// may appear, and no picture either.
TEST_F(RichEditTest, PasteShortcutsGoThroughTheFilter)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool pastes;
    };
    const Case cases[] = {
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, true},
        {"Ctrl+Shift+V", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, true},
        {"Ctrl+Shift+Insert", Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Ctrl+Alt+V", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case keeps the previous paste's "makota" from satisfying the
        // contains() check.
        edit->clear();
        putPictureHtml();
        QTest::keyClick(edit.get(), c.key, c.mods);
        EXPECT_EQ(edit->toPlainText().contains(QStringLiteral("makota")), c.pastes);
        EXPECT_FALSE(hasPicture());
        if (c.pastes) {
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("makota\ni psa"));
            expectNoSpacing();
        }
    }
}

TEST_F(RichEditTest, ClipboardWithoutTextPastesNothing)
{
    type(QStringLiteral("abc"));
    QTest::keyClick(edit.get(), Qt::Key_Left);
    auto* mime = new QMimeData;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    mime->setImageData(img);
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc"));
    // The cursor was at 2 after Left from the end of "abc"; a refused paste must not move it.
    EXPECT_EQ(edit->textCursor().position(), 2);
    edit->undo();
    // "abc" was typed as one word and therefore one undo step, so a single undo can empty the text
    // only if the refused paste pushed no step.
    EXPECT_EQ(edit->toPlainText(), QString()) << "the refused paste left no undo step";
}

TEST_F(RichEditTest, GraphicPasteAllowedOrPlainTextMode)
{
    edit->setDisableGraphicPaste(false);
    putPictureHtml();
    // With graphic paste allowed the picture stays, but the spacing is still stripped.
    edit->Paste();
    EXPECT_TRUE(hasPicture()) << "pictures stay when not disabled";
    expectNoSpacing();

    edit->clear();
    edit->setDisableGraphicPaste(true);
    // Plain-text mode alone is enough to reduce the paste to the clipboard's text.
    edit->setPlainText(true);
    putPictureHtml();
    edit->Paste();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("makota\ni psa"));
    expectNoSpacing();
}

// The editor font is 11pt and the clipboard holds a 20pt span and a 30px span; the disabled pass
// must flatten pasted sizes and ignore the size shortcuts, and the enabled pass must keep 20pt and
// let the shortcuts resize.
TEST_F(RichEditTest, FontSizeRules)
{
    QFont f = edit->font();
    f.setPointSize(11);
    edit->setFont(f);
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<span style=\"font-size:20pt\">duży</span> <span style=\"font-size:30px\">px</span>"));
    mime->setText(QStringLiteral("duży px"));

    struct Case {
        bool disabled;
        bool pastedKeepsSize;
        bool shortcutsWork;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(c.disabled);
        edit->clear();
        edit->setDisableFontSizeChange(c.disabled);
        QApplication::clipboard()->setMimeData(new QMimeData);
        // A fresh copy is placed for each pass because the clipboard owns and may delete what it
        // is given; mime stays the test's and is deleted at the end.
        QApplication::clipboard()->setMimeData([&] {
            auto* m = new QMimeData;
            m->setHtml(mime->html());
            m->setText(mime->text());
            return m;
        }());
        edit->Paste();
        QTextCursor cur(edit->document());
        // Position 2 falls inside "duży", so the format read here is the first span's.
        cur.setPosition(2);
        const QFont pasted = cur.charFormat().font();
        if (c.pastedKeepsSize)
            EXPECT_EQ(pasted.pointSize(), 20);
        else
            EXPECT_EQ(QFontInfo(pasted).pointSize(), 11);

        edit->selectAll();
        const qreal before = edit->textCursor().charFormat().fontPointSize();
        // Ctrl+Shift+. grows the selection once and Ctrl+Shift+, twice shrinks it below the grown
        // size.
        QTest::keyClick(edit.get(), Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
        const qreal grown = edit->textCursor().charFormat().fontPointSize();
        QTest::keyClick(edit.get(), Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(edit.get(), Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
        const qreal shrunk = edit->textCursor().charFormat().fontPointSize();
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("duży px")) << "the shortcuts type nothing";
        if (c.shortcutsWork) {
            EXPECT_GT(grown, before);
            EXPECT_LT(shrunk, grown);
        } else {
            EXPECT_EQ(grown, before);
            EXPECT_EQ(shrunk, before);
        }
    }
    delete mime;
}

TEST_F(RichEditTest, CtrlWheelNeitherScrollsNorZooms)
{
    // 200 lines make sure the scroll bar has range, so the plain wheel at the end proves that the
    // wheel events are delivered.
    edit->setPlainText(QStringLiteral("wiersz\n").repeated(200));
    QApplication::processEvents();
    QScrollBar* bar = edit->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QFont font = edit->font();
    const QPoint at = edit->viewport()->rect().center();
    auto wheel = [&](Qt::KeyboardModifiers mods) {
        // An angle delta of -120 is one notch downward.
        QWheelEvent e(at, edit->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit->viewport(), &e);
    };
    wheel(Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(edit->font(), font);
    wheel(Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(RichEditTest, EachWordIsItsOwnUndoStep)
{
    // Each undo takes back one word together with the space typed before it.
    type(QStringLiteral("abc def ghi"));
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc def "));
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc "));
    QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QString());
}

TEST_F(RichEditTest, AutoInsertReplacesTheNameBeforeTheSpace)
{
    QTemporaryDir dir;
    // An ASSERT inside this lambda ends only the lambda, not the test.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("kolano.txt"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Masaż kolana").toUtf8());
    write(QStringLiteral("prawe kolano.txt"), "dwa slowa");
    write(QStringLiteral("lewy bark.txt"), "Bark lewy");
    write(QStringLiteral("lewe-kolano.txt"), "z myslnikiem");
    write(QStringLiteral("zalecenie.txt"), QByteArray("Zalecenia: ") + "\xB9\xE6\xEA");  // Windows-1250 without a mark
    write(QStringLiteral("notatka.rtf"),
          "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0 Pierwsza\\par Druga \\'9c\\u380?\\'f3}");
    edit->setAutoInsertDir(dir.path());

    struct Case {
        const char* typed;
        bool plain;
        QString result;
    };
    // A typed space replaces the name before it with the file's text; the last word is tried alone
    // first, so "prawe kolano" keeps "prawe", while "lewy bark" has no one-word file and matches
    // the two-word name.
    const Case cases[] = {
        {"kolano ", false, QStringLiteral("Masaż kolana")},
        {"Wykonano kolano ", false, QStringLiteral("Wykonano Masaż kolana")},
        {"prawe kolano ", false, QStringLiteral("prawe Masaż kolana")},  // the last word alone first
        {"lewy bark ", false, QStringLiteral("Bark lewy")},
        {"lewe-kolano ", false, QStringLiteral("lewe-kolano ")},  // one word: letters and digits only
        {"kolano  ", false, QStringLiteral("Masaż kolana ")},
        {"brak ", false, QStringLiteral("brak ")},
        {"zalecenie ", false, QStringLiteral("Zalecenia: ąćę")},
        {"notatka ", false, QStringLiteral("Pierwsza\nDruga śżó")},
        {"notatka ", true, QStringLiteral("notatka ")},  // plain text: no RTF snippets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        edit->setPlainText(c.plain);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->toPlainText(), c.result);
    }

    edit->setPlainText(false);
    edit->clear();
    // The second space follows an empty name, so nothing is replaced.
    type(QStringLiteral("x  "));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("x  ")) << "two spaces: the name is empty";
    // A directory that does not exist disables auto-insert instead of failing.
    edit->setAutoInsertDir(dir.filePath(QStringLiteral("missing")));
    edit->clear();
    type(QStringLiteral("kolano "));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("kolano "));
}

TEST(RtfSnippet, TextOfRtfAndBadInputs)
{
    bool ok = false;
    // The \* destination group is skipped, escaped braces become literal braces and \tab becomes a
    // tab; input without the RTF header clears ok.
    EXPECT_EQ(TsAddictRichEdit::rtfToText("{\\rtf1{\\*\\generator x;}a\\{b\\}\\tab c}", &ok), QStringLiteral("a{b}\tc"));
    EXPECT_TRUE(ok);
    TsAddictRichEdit::rtfToText("plain", &ok);
    EXPECT_FALSE(ok);
    for (const QByteArray& bad : {QByteArray("{\\rtf"), QByteArray("{\\rtf\\'"), QByteArray("{\\rtf\\u-99999999999"),
                                  QByteArray("{\\rtf") + QByteArray(100000, '{'), QByteArray("{\\rtf}}}}}\\")})
        TsAddictRichEdit::rtfToText(bad);
}

class SpellingTest : public RichEditTest {
protected:
    // Ranges of the block marked with the spell-check underline.
    QStringList marked(int blockNumber = 0) const
    {
        QStringList out;
        const QTextBlock b = edit->document()->findBlockByNumber(blockNumber);
        // formats() holds the layout's extra ranges; each underlined range must also carry the
        // configured spelling colour.
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                EXPECT_EQ(r.format.underlineColor(), edit->LiveSpellingColor());
                out << b.text().mid(r.start, r.length);
            }
        return out;
    }
};

TEST_F(SpellingTest, PolishDictionaryInItsOwnEncoding)
{
    spelling::Dictionary* pl = spelling::Dictionary::polish();
    // polish() returns null when the Polish hunspell dictionary is absent, which ends the test
    // here.
    ASSERT_NE(pl, nullptr) << "hunspell-pl is installed";
    EXPECT_EQ(pl->encoding(), QStringLiteral("ISO8859-2"));
    for (const char* good : {"pacjent", "zażółć", "gęślą", "jaźń", "Żółw", "zabieg"})
        EXPECT_TRUE(pl->check(QString::fromUtf8(good))) << good;
    // Words are converted to the dictionary's ISO8859-2 encoding; the Greek word cannot be
    // represented there and must be rejected.
    for (const char* bad : {"pacjęt", "zabiek", "ζωή"})
        EXPECT_FALSE(pl->check(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(pl->suggest(QStringLiteral("pacjęt")).contains(QStringLiteral("pacjent")));
}

TEST_F(SpellingTest, MisspeltWordsAreUnderlinedLive)
{
    edit->setPlainText(QStringLiteral("Pacjent pacjęt: zażółć gęślą jaźń, pokój 12b."));
    EXPECT_TRUE(marked().isEmpty()) << "no marks without live spelling";
    edit->setLiveSpellingColor(Qt::red);
    edit->setLiveSpelling(true);
    // Marks need live spelling, a colour and a dictionary all at once; "12b" is never flagged
    // because it contains digits.
    EXPECT_TRUE(marked().isEmpty()) << "no marks without a dictionary";
    edit->setAddictSpell(spelling::Dictionary::polish());
    ASSERT_TRUE(edit->watchesSpelling());
    EXPECT_EQ(marked(), QStringList{QStringLiteral("pacjęt")});

    edit->moveCursor(QTextCursor::End);
    type(QStringLiteral(" zabiek"));
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("pacjęt"), QStringLiteral("zabiek")}));
    // 45 characters of the original text plus the 7 typed give 52, so the underlines live only in
    // the layout.
    EXPECT_EQ(edit->toPlainText().size(), 52) << "marks never change the text";

    edit->setLiveSpelling(false);
    EXPECT_TRUE(marked().isEmpty());
}

TEST(SpellingWords, SplitsLettersNotCodes)
{
    const QString t = QStringLiteral("Ala's kot,12b A4 żółć-x");
    QStringList got;
    // words() yields (start, length) pairs; an apostrophe stays inside a word, tokens with digits
    // such as "12b" and "A4" are skipped, and a hyphen splits "żółć-x" into two words.
    for (const auto& [s, l] : spelling::words(t))
        got << t.mid(s, l);
    EXPECT_EQ(got, (QStringList{QStringLiteral("Ala's"), QStringLiteral("kot"), QStringLiteral("żółć"),
                                QStringLiteral("x")}));
}

}  // namespace
