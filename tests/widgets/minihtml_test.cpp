// Drawing of the grids' mini-HTML: what ends up on the picture and in the document.

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "widgets/imagelist.h"
#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"
#include "widgets/minihtml_rysunek.h"
#include "support/piksele.h"

using namespace widgets;

using namespace minihtml_rysunek;

namespace {

bool isWhite(QRgb c)
{
    // A pixel counts as background only when all three channels exceed 245, so antialiased edges
    // and light tints such as the paragraph backgrounds count as ink.
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// Bounding box of everything that is not background.
QRect inkBox(const QImage& img)
{
    // QRect starts null and the union with a null rectangle gives the other one, so the result
    // stays empty when every pixel is background; callers use isEmpty() to mean "nothing drawn".
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isWhite(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// With the default tolerance of 0 only exact colours match. Each channel is compared on its own,
// so a tolerance of 10 accepts red from 245 to 255 paired with green and blue from 0 to 10.
int countColour(const QImage& img, QColor colour, int tolerance = 0)
{
    // The predicate ignores alpha; rendered canvases are opaque after filling with white.
    return testy::policz_piksele(img, [&](const QColor& c) {
        return qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
               qAbs(c.blue() - colour.blue()) <= tolerance;
    });
}

// Character formats of the visible text fragments, in order.
QList<QPair<QString, QTextCharFormat>> fragments(const QString& mini, const PictureSources& src = {})
{
    // Builds a fresh document through the same setupDocument path the painter uses, so formats
    // seen here are the ones that get drawn.
    QTextDocument doc;
    setupDocument(doc, mini, src, testFont());
    QList<QPair<QString, QTextCharFormat>> out;
    // Every block is walked, so text after a <br> or in a later <p> is found. Image fragments are
    // included too; their format answers isImageFormat().
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// The first fragment whose text contains the needle wins, so "Sala" matches the fragment "Sala 3"
// and a needle repeated in the markup finds its earliest use.
QTextCharFormat formatOf(const QString& mini, const QString& text)
{
    for (const auto& f : fragments(mini))
        if (f.first.contains(text))
            return f.second;
    // A missing fragment fails the test but returns an empty format so the remaining checks in the
    // same test still run.
    ADD_FAILURE() << "no fragment with " << text.toStdString() << " in " << mini.toStdString();
    return {};
}

// Names come in document order and repeats are kept; two <img> tags for one icon give two entries.
QStringList imageNames(const QString& mini, const PictureSources& src = {})
{
    QStringList names;
    for (const auto& f : fragments(mini, src))
        if (f.second.isImageFormat())
            names << f.second.toImageFormat().name();
    return names;
}

}  // namespace

// ---- colours ---------------------------------------------------------------

TEST(MiniHtmlColour, ValueFormsGiveThePlatformColours)
{
    // Each value is paired with its expected 24-bit RGB, for example "$0000FF" gives 0xFF0000: the
    // dollar form is read with blue first, while the hash form is ordinary RGB.
    struct Case {
        const char* value;
        QRgb rgb;
    };
    const Case cases[] = {
        {"clRed", 0xFF0000},     {"CLRED", 0xFF0000},      {"$0000FF", 0xFF0000},  {"#FF0000", 0xFF0000},
        {"red", 0xFF0000},       {"$FF0000", 0x0000FF},    {"#0000ff", 0x0000FF},  {"clBlue", 0x0000FF},
        {"$008CFF", 0xFF8C00},   {"#FF8C00", 0xFF8C00},    {"$00FF0000", 0x0000FF}, {"clBlack", 0x000000},
        {"clWhite", 0xFFFFFF},   {"clLime", 0x00FF00},     {"clGreen", 0x008000},  {"clMaroon", 0x800000},
        {"clNavy", 0x000080},    {"clGray", 0x808080},     {"clSilver", 0xC0C0C0}, {"clYellow", 0xFFFF00},
        {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},     {"clTeal", 0x008080},   {"clOlive", 0x808000},
        {"clPurple", 0x800080},  {"clWindowText", 0x000000}, {"clBtnFace", 0xF0F0F0}, {"clWindow", 0xFFFFFF},
        {" clNavy ", 0x000080},  {"darkgreen", 0x006400},  {"maroon", 0x800000},   {"#c9302c", 0xC9302C},
    };
    // Leading and trailing blanks (" clNavy ") and letter case ("CLRED") are both accepted by the
    // parser.
    for (const Case& c : cases) {
        const QColor got = parseMiniColor(QString::fromLatin1(c.value));
        ASSERT_TRUE(got.isValid()) << c.value;
        // Alpha is masked off so only the colour channels are compared.
        EXPECT_EQ(got.rgb() & 0xFFFFFF, c.rgb) << c.value;
    }
    // Rejected values include a bare prefix, non-hex digits, too many digits, CSS function forms
    // and the name clNone; each must give an invalid QColor.
    for (const char* bad : {"", "clBogus", "$", "$GG0000", "#12", "#GGGGGG", "cl", "$123456789", "rgb(1,2,3)",
                            "url(file:///etc/passwd)", "clNone"})
        EXPECT_FALSE(parseMiniColor(QString::fromLatin1(bad)).isValid()) << bad;
}

TEST(MiniHtmlColour, TextIsDrawnInTheColourOfEachForm)
{
    // Every markup uses size 20 and bold "MMMM" so there are enough solid pixels to count.
    struct Case {
        const char* markup;
        QColor colour;
    };
    const Case cases[] = {
        {"<font color=\"clRed\" size=\"20\"><b>MMMM</b></font>", Qt::red},
        {"<font color=\"$0000FF\" size=\"20\"><b>MMMM</b></font>", Qt::red},
        {"<font color=\"#FF0000\" size=\"20\"><b>MMMM</b></font>", Qt::red},
        {"<FONT COLOR=clRed SIZE=20><B>MMMM</B></FONT>", Qt::red},
        {"<font size=\"20\" color =\"clBlue\"><b>MMMM</b></font>", Qt::blue},
        {"<font size=\"20\" color=\"$FF0000\"><b>MMMM</b></font>", Qt::blue},
        {"<font size=\"20\" color=\"clLime\"><b>MMMM</b></font>", QColor(0, 255, 0)},
        // Unknown colours leave the default (the painter's pen).
        {"<font size=\"20\" color=\"clBogus\"><b>MMMM</b></font>", Qt::black},
        {"<font size=\"20\" color=\"\"><b>MMMM</b></font>", Qt::black},
    };
    // Each case needs more than 20 pixels near the expected colour and none near a contrasting
    // one.
    for (const Case& c : cases) {
        const QString mini = QString::fromLatin1(c.markup);
        const QImage img = render(mini);
        EXPECT_GT(countColour(img, c.colour, 10), 20) << c.markup;
        // The contrast is black, or red when black is the expected colour. This proves an unknown
        // or empty colour leaves the pen's black rather than some other colour.
        const QColor other = c.colour == QColor(Qt::black) ? QColor(Qt::red) : QColor(Qt::black);
        EXPECT_EQ(countColour(img, other, 10), 0) << c.markup;
    }
}

TEST(MiniHtmlColour, NestedFontsRestoreTheOuterColour)
{
    // "D" lies outside both fonts, so it should have no foreground brush at all and fall back to
    // the painter's pen.
    const QString mini = QStringLiteral("<font color=\"clRed\">A<font color=\"clBlue\">B</font>C</font>D");
    EXPECT_EQ(formatOf(mini, "A").foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatOf(mini, "B").foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(formatOf(mini, "C").foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatOf(mini, "D").foreground().style(), Qt::NoBrush);
}

TEST(MiniHtmlColour, BackgroundsOfParagraphsAndSwatches)
{
    // The <font> is never closed here, yet the paragraph still draws. Pixels at x=2 and x=197 lie
    // near both edges of the 200-pixel canvas, well away from the centred " 12 ".
    const QImage para = render(QStringLiteral("<p align=\"center\" bgcolor=\"clYellow\"><font color=\"clNavy\"><b> 12 </b></p>"));
    // The paragraph's background spans the whole width, far from the centred text.
    EXPECT_EQ(para.pixel(2, 5) & 0xFFFFFF, 0xFFFF00u);
    // The result is masked to RGB because the canvas is ARGB32.
    EXPECT_EQ(para.pixel(197, 5) & 0xFFFFFF, 0xFFFF00u);
    // Navy text is looked for with tolerance 10 and needs more than 5 pixels.
    EXPECT_GT(countColour(para, QColor(0, 0, 0x80), 10), 5);

    // The swatch is a font background behind blanks only, so its colour appears without any
    // visible glyphs.
    const QImage swatch = render(QStringLiteral("<p align=\"left\"><font bgcolor=\"#8A3398\">   </font> <font size=\"9\">Ala</font></p>"));
    // The count uses an exact match, since the swatch is a flat fill.
    const int swatchPixels = countColour(swatch, QColor(0x8A, 0x33, 0x98));
    EXPECT_GT(swatchPixels, 0);
    const QRect box = inkBox(swatch);
    // Three blanks give a swatch wider than one blank would.
    const QImage one = render(QStringLiteral("<p align=\"left\"><font bgcolor=\"#8A3398\"> </font> <font size=\"9\">Ala</font></p>"));
    // The one-blank variant shows that swatch width follows the number of blanks.
    EXPECT_GT(swatchPixels, countColour(one, QColor(0x8A, 0x33, 0x98)));
    // A left-aligned swatch starts within 3 pixels of the canvas edge.
    EXPECT_LT(box.left(), 3);
}

// ---- layout ------------------------------------------------------------------

TEST(MiniHtmlLayout, ParagraphAlignmentPlacesTheText)
{
    // minLeft marks right-aligned cases and maxRight left-aligned ones. Markup without <p> is
    // expected to sit left.
    struct Case {
        const char* markup;
        int minLeft, maxRight;  // -1: not checked
    };
    // Upper-case tags, unquoted values and a blank before '=' must all be read the same way.
    const Case cases[] = {
        {"<p align=\"left\">Ala</p>", -1, 60},
        {"Ala", -1, 60},
        {"<p align=\"right\">Ala</p>", 140, -1},
        {"<P ALIGN=right>Ala</P>", 140, -1},
        {"<p align =\"right\">Ala</p>", 140, -1},
    };
    for (const Case& c : cases) {
        const QRect box = inkBox(render(QString::fromLatin1(c.markup)));
        ASSERT_FALSE(box.isEmpty()) << c.markup;
        // Right-aligned text must also reach x=190 on the 200-pixel canvas, so it is pushed
        // against the right edge and not merely starting past 140.
        if (c.minLeft >= 0) {
            EXPECT_GE(box.left(), c.minLeft) << c.markup;
            EXPECT_GE(box.right(), 190) << c.markup;
        }
        if (c.maxRight >= 0) {
            EXPECT_LE(box.right(), c.maxRight) << c.markup;
        }
    }
    // The centred ink box must lie within 4 pixels of the canvas midpoint, x=100.
    const QRect centred = inkBox(render(QStringLiteral("<p align=\"center\">Ala</p>")));
    EXPECT_NEAR(centred.center().x(), 100, 4);
}

TEST(MiniHtmlLayout, PointSizesArePixelsAt96Dpi)
{
    struct Case {
        int points, pixels;
    };
    // Sizes are converted as points × 96 / 72 and rounded. For example, 20 gives 26.67, so 27; 40
    // gives 53.33, so 53; 9 gives exactly 12.
    for (const Case c : {Case{12, 16}, Case{9, 12}, Case{18, 24}, Case{20, 27}, Case{40, 53}}) {
        const QString mini = QStringLiteral("<font size=\"%1\">H</font>").arg(c.points);
        EXPECT_EQ(formatOf(mini, "H").font().pixelSize(), c.pixels) << c.points;
    }
    // Drawn: the capital's height matches a 16 px font drawn directly.
    QFont ref = testFont();
    ref.setPixelSize(16);
    QImage direct = canvas(QSize(200, 60));
    {
        QPainter p(&direct);
        p.setFont(ref);
        p.setPen(Qt::black);
        // The baseline at y=40 keeps the whole capital inside the 60-pixel canvas, so its ink
        // height is complete.
        p.drawText(QPoint(0, 40), QStringLiteral("H"));
    }
    const int expected = inkBox(direct).height();
    // Size 12 must match the reference exactly. Size 24 (32 px) must be more than 8 pixels taller.
    EXPECT_EQ(inkBox(render(QStringLiteral("<font size=\"12\">H</font>"))).height(), expected);
    EXPECT_GT(inkBox(render(QStringLiteral("<font size=\"24\">H</font>"))).height(), expected + 8);
}

TEST(MiniHtmlLayout, LineBreaksAndParagraphs)
{
    // The width of 400 is wide enough that nothing wraps, so the count reflects only <br> and <p>.
    auto lines = [](const QString& mini) {
        QTextDocument doc;
        setupDocument(doc, mini, {}, testFont());
        doc.setTextWidth(400);
        // Requesting the layout forces every block to be laid out; without it lineCount() could
        // still be zero.
        doc.documentLayout();  // lay out
        int n = 0;
        // Lines are summed over blocks because each <p> becomes a block of its own, while <br>
        // adds lines within one.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            n += b.layout()->lineCount();
        return n;
    };
    EXPECT_EQ(lines(QStringLiteral("Ala")), 1);
    EXPECT_EQ(lines(QStringLiteral("Ala<br>ma")), 2);
    EXPECT_EQ(lines(QStringLiteral("Ala<BR>ma<br />kota")), 3);
    EXPECT_EQ(lines(QStringLiteral("<p>Ala</p><p>ma</p>")), 2);
    // A leading break gives one empty line above the paragraph, not two.
    EXPECT_EQ(lines(QStringLiteral("<br><p align=\"left\">Ala</p>")), 2);
    EXPECT_EQ(lines(QStringLiteral("Ala<br><br>ma")), 3);

    // Paragraphs carry no extra margins: two lines are two line heights.
    const QSize one = miniHtmlSize(QStringLiteral("<p>Ala</p>"), 300, {}, testFont());
    const QSize two = miniHtmlSize(QStringLiteral("<p>Ala</p><p>ma</p>"), 300, {}, testFont());
    EXPECT_NEAR(two.height(), 2 * one.height(), 2);
    // Wrapping to a narrow width makes the text taller.
    const QString longText = QStringLiteral("Ala ma kota a kot ma Alę i psa");
    // Sixty pixels forces the sentence onto several lines, while 600 keeps it on one.
    EXPECT_GT(miniHtmlSize(longText, 60, {}, testFont()).height(), miniHtmlSize(longText, 600, {}, testFont()).height());
}

TEST(MiniHtmlLayout, CharacterStyles)
{
    // Each style wraps one distinct letter so formatOf can find it; "N" follows every closing tag
    // and must carry none of them.
    const QString mini = QStringLiteral(
        "<b>B</b><i>I</i><u>U</u><s>S</s><SUP>P</SUP><sub>D</sub><strike>K</strike>N");
    EXPECT_EQ(formatOf(mini, "B").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(mini, "I").fontItalic());
    EXPECT_TRUE(formatOf(mini, "U").fontUnderline());
    EXPECT_TRUE(formatOf(mini, "S").fontStrikeOut());
    EXPECT_TRUE(formatOf(mini, "K").fontStrikeOut());
    EXPECT_EQ(formatOf(mini, "P").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(mini, "D").verticalAlignment(), QTextCharFormat::AlignSubScript);
    // The plain letter checks that each closing tag undid its style rather than letting it leak.
    const QTextCharFormat plain = formatOf(mini, "N");
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_FALSE(plain.fontUnderline());
    EXPECT_FALSE(plain.fontStrikeOut());
    EXPECT_EQ(plain.verticalAlignment(), QTextCharFormat::AlignNormal);

    // The superscript minutes of a time cell are drawn higher than the hour.
    const QImage img = render(QStringLiteral("<font size=\"20\">10</font><SUP><font size=\"16\">30</font></SUP>"),
                              QSize(200, 80));
    const QRect all = inkBox(img);
    // The ink is split at its horizontal middle, leaving 4 pixels each side as a gap. The left
    // part holds the hour and the right part holds the minutes.
    const QRect hour = inkBox(img.copy(0, 0, all.left() + all.width() / 2 - 4, 80));
    const QRect minutes = inkBox(img.copy(all.left() + all.width() / 2 + 4, 0, 100, 80));
    // Image y grows downward, so a smaller bottom means the minutes sit higher.
    EXPECT_LT(minutes.bottom(), hour.bottom());
}

// ---- hidden tags and plain text ------------------------------------------------

TEST(MiniHtmlHiddenTags, AreKeptOutOfTheDrawing)
{
    // Hidden tags live inside an HTML comment and must change neither the text, the pixels nor the
    // size.
    const QString tagged = QStringLiteral("<p>Ala<!-- [@ID:5][@ZRODLO:Z] --></p>");
    EXPECT_EQ(plainText(tagged), QStringLiteral("Ala"));
    QTextDocument doc;
    setupDocument(doc, tagged, {}, testFont());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Ala"));
    // The two QImages are compared pixel by pixel.
    EXPECT_EQ(render(tagged), render(QStringLiteral("<p>Ala</p>")));
    EXPECT_EQ(miniHtmlSize(tagged, 300, {}, testFont()), miniHtmlSize(QStringLiteral("<p>Ala</p>"), 300, {}, testFont()));
}

TEST(MiniHtmlHiddenTags, PlainTextOfScreenTexts)
{
    struct Case {
        const char* mini;
        const char* plain;
    };
    // A picture alone gives empty text, and <br> and separate paragraphs both give "\n". Trailing
    // blanks before a hidden tag are kept, as in "Kowalski ".
    const Case cases[] = {
        {"<p><font color=\"clBlack\">COM1</font></p><!--[@NAZWA:COM1]-->", "COM1"},
        {"<p align=\"center\"><img src=\"ZAZNACZONY\"><!--[@ID:1]--></p>", ""},
        {"<p align=\"left\"><font color=\"clWindowText\">Tablica</font><br><font color=\"clMaroon\">[10.0.0.5]</font><!--[@ID:3]--></p>",
         "Tablica\n[10.0.0.5]"},
        {"<p align=\"center\"><font color=\"clBlack\">Kowalski </font><!--|Kowalski|--></p>", "Kowalski "},
        {"A&nbsp;&amp;&lt;B&gt;", "A\u00A0&<B>"},
        {"<p>Ala</p><p>ma</p>", "Ala\nma"},
        {"Ala<!-- [@ID:1] unterminated", "Ala"},
        {"<b>Zażółć</b> gęślą", "Zażółć gęślą"},
    };
    // Markup is read as UTF-8 so the Polish letters survive into the comparison.
    for (const Case& c : cases)
        EXPECT_EQ(plainText(QString::fromUtf8(c.mini)), QString::fromUtf8(c.plain)) << c.mini;
}

// ---- odd markup --------------------------------------------------------------------

TEST(MiniHtmlOddMarkup, DoesNotBreakTheRestOfTheText)
{
    // The treatment time cell closes a font with a stray quote.
    const QString time = QStringLiteral(
        "<p align=\"center\"><font size=\"20\" color=\"clRed\"><b>9</b></font\"><SUP><font size=\"16\"  "
        "color=\"clBlue\"><b>05</b></font></SUP></font><br><br><font size=\"14\">Sala 3</font></p>");
    // The stray quote in </font"> must not cost the following superscript its blue.
    EXPECT_EQ(formatOf(time, "9").foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatOf(time, "05").foreground().color(), QColor(Qt::blue));
    // Size 14 gives 14 × 96 / 72 = 18.67, rounded to 19 px. "Sala" must also have no colour, so
    // the red font is closed by then.
    EXPECT_EQ(formatOf(time, "Sala").font().pixelSize(), 19);
    EXPECT_EQ(formatOf(time, "Sala").foreground().style(), Qt::NoBrush);

    // Closing tags with no matching opener are ignored, and the bold that follows still applies to
    // "Y" only.
    const QString stray = QStringLiteral("</b></font></p></sup>X<b>Y</b>Z</i>");
    EXPECT_NE(formatOf(stray, "X").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(stray, "Y").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(stray, "Z").verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_FALSE(formatOf(stray, "Z").fontItalic());

    // A font closed after the following text's font: the later font wins for the later text.
    const QString crossed = QStringLiteral("<font color=\"clRed\"><b>A</font>B</b>C");
    // After </font> closes inside the bold, "B" stays bold but loses the red. </b> then ends the
    // bold before "C".
    EXPECT_EQ(formatOf(crossed, "B").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(crossed, "B").foreground().style(), Qt::NoBrush);
    EXPECT_NE(formatOf(crossed, "C").fontWeight(), QFont::Bold);

    struct Case {
        const char* mini;
        const char* shown;
    };
    // "shown" is the expected text. An unterminated tag is dropped, a lone '<' or one not starting
    // a tag stays as text, and unknown tags vanish while their text stays. Unknown or out-of-range
    // entities stay verbatim.
    const Case cases[] = {
        {"A<font color=red", "A"},
        {"A <#abc", "A <#abc"},
        {"<#", "<#"},
        {"A<", "A<"},
        {"a < b > c", "a < b > c"},
        {"A<unknown x=1>B</unknown>C", "ABC"},
        {"A<script>B</script>", "AB"},
        {"A&bogus;B&#0;&#x110000;&", "A&bogus;B&#0;&#x110000;&"},
        {"<font size=\"abc\" color>X</font>", "X"},
        {"<font size=\"99999999\">X</font>", "X"},
        {"<p align=\"center\" valign=\"bottom\">X", "X"},
        {"<!DOCTYPE html>X<?xml?>", "X"},
        {"<font face=x\"style=\"color:red\">X</font>", "X"},
    };
    // The drawn document and plainText must agree on each case.
    for (const Case& c : cases) {
        QTextDocument doc;
        setupDocument(doc, QString::fromUtf8(c.mini), {}, testFont());
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.shown)) << c.mini;
        EXPECT_EQ(plainText(QString::fromUtf8(c.mini)), QString::fromUtf8(c.shown)) << c.mini;
    }
    // Style text smuggled into a face name is not applied.
    EXPECT_EQ(formatOf(QStringLiteral("<font face=x\"style=\"color:red\">X</font>"), "X").foreground().style(), Qt::NoBrush);
    // A huge size is bounded rather than laid out as given.
    EXPECT_LE(formatOf(QStringLiteral("<font size=\"99999999\">X</font>"), "X").font().pixelSize(), 400);
}

// ---- pictures -------------------------------------------------------------------

TEST(MiniHtmlPictures, NamedPictureFromAContainer)
{
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // "other" is listed before "photos", so the containers are searched in that order.
    PictureContainer photos;
    photos.add(QStringLiteral("Z1234"), red);
    PictureContainer other;
    QImage green(20, 20, QImage::Format_ARGB32);
    green.fill(Qt::green);
    other.add(QStringLiteral("puste"), green);
    PictureSources src;
    src.containers = {&other, &photos};

    const QImage img = render(QStringLiteral("<p align=\"center\"><img src=\"Z1234\" valign=\"middle\"></p>"),
                              QSize(100, 40), src);
    // A 20-pixel picture centred in 100 pixels spans x=40 to 59, with its top at y=0.
    EXPECT_EQ(img.pixel(50, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(inkBox(img), QRect(40, 0, 20, 20));

    // Width and height scale the picture; names ignore letter case.
    const QImage scaled = render(QStringLiteral("<p align=\"right\"><IMG SRC=\"z1234\" height=\"30\" width=\"24\"></p>"),
                                 QSize(100, 40), src);
    // Right alignment puts the 24-pixel-wide picture at x=76 to 99. The exact 720-pixel count (24
    // × 30) shows scaling adds no blended edge pixels.
    EXPECT_EQ(inkBox(scaled), QRect(76, 0, 24, 30));
    EXPECT_EQ(countColour(scaled, Qt::red), 24 * 30);

    // The first container that holds a name gives the picture.
    const QImage fromOther = render(QStringLiteral("<img src=\"puste\">"), QSize(100, 40), src);
    // The 20 × 20 green picture gives exactly 400 pixels.
    EXPECT_EQ(countColour(fromOther, Qt::green), 400);

    // A picture that no container holds draws nothing, and the text around it stays.
    EXPECT_TRUE(inkBox(render(QStringLiteral("<img src=\"FOTO_K_12\">"), QSize(100, 40), src)).isEmpty());
    // This uses no sources at all, so the name resolves nowhere.
    EXPECT_EQ(plainText(QStringLiteral("A<img src=\"FOTO_K_12\">B")), QStringLiteral("AB"));

    // Removing the picture takes it off the next drawing.
    photos.remove(QStringLiteral("Z1234"));
    EXPECT_TRUE(inkBox(render(QStringLiteral("<img src=\"Z1234\">"), QSize(100, 40), src)).isEmpty());
}

TEST(MiniHtmlPictures, ImageListIconsByIndex)
{
    const ImageList& list = ImageList::shared();
    // Indices 0 and 200 are the first and last of the 201 icons.
    for (int index : {0, 3, 66, 91, 185, 200}) {
        const QImage img = render(QStringLiteral("<IMG src=\"idx:%1\" valign=\"bottom\">").arg(index), QSize(100, 40));
        QImage expected = canvas(QSize(16, 16));
        // The temporary painter ends with the statement, so the icon is fully composed onto white
        // before the comparison.
        QPainter(&expected).drawImage(0, 0, list.image(index));
        EXPECT_EQ(img.copy(0, 0, 16, 16), expected) << index;
        // A white-only icon would pass the equality check vacuously, so some ink is required too.
        EXPECT_FALSE(inkBox(img.copy(0, 0, 16, 16)).isEmpty()) << index;
    }
    // Icons after text sit on the same line, to its right.
    const QImage after = render(QStringLiteral("Ala <IMG src=\"idx:91\" valign=\"bottom\">"), QSize(200, 40));
    // A colour near (0xD0, 0x20, 0x20), within 40 per channel, is taken from icon 91. It must
    // appear on the 200-pixel canvas next to the text.
    EXPECT_GT(countColour(after, QColor(0xD0, 0x20, 0x20), 40), 5);
    // Rejected forms are one past the end, a negative index, an empty index, a non-number, and a
    // number too large for an int.
    for (const char* bad : {"idx:201", "idx:-1", "idx:", "idx:abc", "IDX:99999999999"})
        EXPECT_TRUE(inkBox(render(QStringLiteral("<img src=\"%1\">").arg(QLatin1String(bad)), QSize(100, 40))).isEmpty())
            << bad;

    // One resource per icon, named in our own scheme.
    const QStringList names = imageNames(QStringLiteral("<img src=\"idx:5\"><img src=\"idx:5\">"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("minihtml:")));
}

TEST(MiniHtmlPictures, FilesAndUrlsAreNeverLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(file));
    const QString relative = QStringLiteral("red.png");
    // The working directory is switched so the bare "red.png" would resolve to the saved file if
    // relative paths were followed. It is restored afterwards.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());

    // The list covers absolute paths, file, http, qrc and data URLs, and the internal "minihtml:"
    // scheme written straight into the markup. None of them names a container picture or an idx:
    // icon.
    const QStringList sources = {
        file, QUrl::fromLocalFile(file).toString(), relative, QStringLiteral("file:///etc/passwd"),
        QStringLiteral("http://x/y.png"), QStringLiteral("qrc:/x.png"), QStringLiteral(":/x.png"),
        QStringLiteral("minihtml:idx/3"), QStringLiteral("data:image/png;base64,AAAA"),
    };
    for (const QString& s : sources) {
        const QString mini = QStringLiteral("<p><img src=\"%1\"></p>").arg(s);
        // No image fragment may be produced, and no red may be drawn.
        EXPECT_TRUE(imageNames(mini).isEmpty()) << s.toStdString();
        EXPECT_EQ(countColour(render(mini, QSize(100, 40)), Qt::red), 0) << s.toStdString();
        // Other tags' attributes are not passed to the document either.
        const QString background = QStringLiteral("<p background=\"%1\"><font style=\"background-image:url(%1)\">A</font></p>").arg(s);
        EXPECT_EQ(countColour(render(background, QSize(100, 40)), Qt::red), 0) << s.toStdString();
    }
    QDir::setCurrent(oldCwd);
}

TEST(MiniHtmlPictures, ContainerPictureNamedLikeAUrlIsStillOnlyTheContainers)
{
    QImage green(10, 10, QImage::Format_ARGB32);
    green.fill(Qt::green);
    PictureContainer box;
    // The picture is stored under a URL-like name, so the lookup must still go through the
    // container.
    box.add(QStringLiteral("http://x/y.png"), green);
    PictureSources src;
    src.containers = {&box};
    const QStringList names = imageNames(QStringLiteral("<img src=\"http://x/y.png\">"), src);
    ASSERT_EQ(names.size(), 1);
    // Even so, the resource name is rewritten into the internal scheme rather than the given URL.
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("minihtml:")));
    // The 10 × 10 green picture must give exactly 100 pixels.
    EXPECT_EQ(countColour(render(QStringLiteral("<img src=\"http://x/y.png\">"), QSize(40, 40), src), Qt::green), 100);
}

TEST(PictureContainerTest, AddReplaceRemoveClear)
{
    PictureContainer box;
    QImage a(4, 4, QImage::Format_ARGB32);
    a.fill(Qt::red);
    QImage b(6, 6, QImage::Format_ARGB32);
    b.fill(Qt::blue);
    box.add(QStringLiteral("Foto"), a);
    // Names ignore case. Adding "foto" then replaces "Foto", which is why the 6 × 6 picture is
    // returned.
    EXPECT_TRUE(box.contains(QStringLiteral("FOTO")));
    box.add(QStringLiteral("foto"), b);
    EXPECT_EQ(box.picture(QStringLiteral("Foto")).size(), QSize(6, 6));
    // An unknown name gives a null image rather than failing.
    EXPECT_TRUE(box.picture(QStringLiteral("none")).isNull());
    box.remove(QStringLiteral("FOTO"));
    EXPECT_FALSE(box.contains(QStringLiteral("foto")));
    box.add(QStringLiteral("x"), a);
    box.clear();
    EXPECT_FALSE(box.contains(QStringLiteral("x")));
}

// ---- the icon list ------------------------------------------------------------------

TEST(ImageListTest, TwoHundredOneDistinctIcons)
{
    const ImageList& list = ImageList::shared();
    // Indices -1 and 201 lie just outside the valid range 0 to 200.
    ASSERT_EQ(list.count(), 201);
    EXPECT_TRUE(list.pixmap(-1).isNull());
    EXPECT_TRUE(list.pixmap(201).isNull());
    QSet<QByteArray> seen;
    for (int i = 0; i < list.count(); ++i) {
        const QPixmap pm = list.pixmap(i);
        ASSERT_FALSE(pm.isNull()) << i;
        EXPECT_EQ(pm.size(), QSize(16, 16)) << i;
        // Conversion to ARGB32 puts every icon into one format, so byte comparison detects
        // identical pictures regardless of how each was stored.
        const QImage img = list.image(i).convertToFormat(QImage::Format_ARGB32);
        EXPECT_FALSE(seen.contains(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes())))
            << "icon " << i << " repeats another";
        seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    }
}

TEST(ImageListTest, MeaningfulIconsLookTheirPart)
{
    const ImageList& list = ImageList::shared();
    // Only pixels with alpha above 200 count, so the colour channels of transparent pixels never
    // match a predicate.
    auto count = [&](int index, auto pred) {
        const QImage img = list.image(index).convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) > 200 && pred(c))
                    ++n;
            }
        return n;
    };
    // The thresholds leave a wide gap between the channels, so only clear greens, clear reds or
    // near-black pixels are counted.
    auto greenish = [](QRgb c) { return qGreen(c) > 120 && qRed(c) < 80 && qBlue(c) < 80; };
    auto reddish = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; };
    auto dark = [](QRgb c) { return qGray(c) < 60; };
    EXPECT_GT(count(3, greenish), 10);  // tick: performed
    EXPECT_EQ(count(3, reddish), 0);
    EXPECT_GT(count(4, reddish), 10);   // cross: not performed
    EXPECT_EQ(count(4, greenish), 0);
    EXPECT_GT(count(0, greenish), 40);  // add
    EXPECT_GT(count(91, reddish), 10);  // overdue
    EXPECT_GT(count(185, reddish), 40); // pacemaker heart
    // The ticked check box differs from the empty one only by its dark tick.
    EXPECT_GT(count(6, dark), count(5, dark) + 8);
    // Grades 1 to 6 carry their digit: six different pictures of one frame.
    for (int i = 66; i < 71; ++i)
        EXPECT_NE(list.image(i), list.image(i + 1));
}
