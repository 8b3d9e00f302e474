// Long texts: the work the translator and the layout do stays proportional to what is
// read once and to what a box can show, and what is shown stays right.

#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"
#include "widgets/minihtml_rysunek.h"

using namespace widgets;

using namespace minihtml_rysunek;

// Every '&' may start an entity: the decoder looks at no more than the few characters an
// entity can span, however far the next ';' is, and still decodes what is there.
TEST(MiniHtmlLongText, EntityDecoderLooksOnlyNearEachAmpersand)
{
    const int n = 200000;
    struct Case {
        const char* name;
        QString text;
        QString plain;
    };
    const QString amps(n, QChar(u'&'));
    const Case cases[] = {
        {"ampersands, then an entity", amps + QStringLiteral("&amp;&#65;"), amps + QStringLiteral("&A")},
        {"ampersand words, far semicolon", QStringLiteral("&abcdefghij").repeated(n / 10) + u';',
         QStringLiteral("&abcdefghij").repeated(n / 10) + u';'},
        {"entities between ampersands", QStringLiteral("&&lt;").repeated(n / 2), QStringLiteral("&<").repeated(n / 2)},
        {"the longest entity", amps + QStringLiteral("&#00000065;"), amps + u'A'},
        {"one character longer", amps + QStringLiteral("&#000000065;"), amps + QStringLiteral("&#000000065;")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const qint64 ampersands = k.text.count(u'&');
        miniHtmlCounters().reset();
        EXPECT_EQ(plainText(k.text), k.plain);
        EXPECT_LE(miniHtmlCounters().entityChars.load(), 10 * ampersands);
        miniHtmlCounters().reset();
        (void)toQtRichText(k.text);
        EXPECT_LE(miniHtmlCounters().entityChars.load(), 10 * ampersands);
    }
}

// A text far longer than a box can show is laid out only as far as the box can show it,
// and the picture is the same as that of the whole text laid out.
TEST(MiniHtmlLongText, PaintLaysOutOnlyWhatTheBoxShows)
{
    const QSize box(180, 48);
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"one long word", QString(60000, u'W')},
        {"words with markup", QStringLiteral("<b>Ala</b> ma <font color=\"clRed\">kota</font> i&nbsp;psa. ").repeated(500)},
        {"breaks", QStringLiteral("wiersz<br>").repeated(3000)},
        {"paragraphs", QStringLiteral("<p align=\"right\">akapit</p>").repeated(3000)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        miniHtmlCounters().reset();
        const QImage bounded = render(k.text, box);
        EXPECT_EQ(miniHtmlCounters().layouts.load(), 1);
        EXPECT_LE(miniHtmlCounters().largestLayout.load(), 2 * shownCharacterLimit(box) + 2);

        QTextDocument whole;
        setupDocument(whole, k.text, {}, testFont());
        whole.setTextWidth(box.width());
        QImage full = canvas(box);
        {
            QPainter p(&full);
            p.setPen(Qt::black);
            paintDocument(&p, QRect(QPoint(0, 0), box), whole);
        }
        EXPECT_EQ(bounded, full);
    }
}

// Kept layouts: the same text at the same width is laid out once; another width, another
// text or a picture changed under the same name is laid out anew.
TEST(MiniHtmlLongText, KeptLayoutsAreReusedUntilTheirPictureChanges)
{
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    PictureContainer box;
    box.add(QStringLiteral("FOTO"), red);
    PictureSources src;
    src.containers = {&box};
    const QString text = QStringLiteral("<img src=\"FOTO\"> <b>Kowalski</b>");

    MiniHtmlLayouts layouts;
    miniHtmlCounters().reset();
    const QSize first = documentSize(layouts.layout(text, 120, src, testFont()));
    EXPECT_EQ(documentSize(layouts.layout(text, 120, src, testFont())), first);
    EXPECT_EQ(miniHtmlCounters().layouts.load(), 1);

    (void)layouts.layout(text, 60, src, testFont());
    (void)layouts.layout(text + u'!', 120, src, testFont());
    EXPECT_EQ(miniHtmlCounters().layouts.load(), 3);

    QImage big(8, 40, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    box.add(QStringLiteral("FOTO"), big);
    EXPECT_GE(documentSize(layouts.layout(text, 120, src, testFont())).height(), 40);
    EXPECT_EQ(miniHtmlCounters().layouts.load(), 4);

    // Bounded: a store of a few characters keeps at most what fits.
    MiniHtmlLayouts small(200);
    for (int i = 0; i < 50; ++i)
        (void)small.layout(QStringLiteral("tekst %1").arg(i), 100, {}, testFont());
    EXPECT_LE(small.count(), 3);
    const QTextDocument& huge = small.layout(QString(5000, u'x'), 100, {}, testFont());
    EXPECT_GT(huge.characterCount(), 5000); // larger than the store, still handed out whole
}

// Kept translations follow each container's pictures: a copy changed after the copying, a
// copy assigned and then emptied, and the container copied from each show their own.
TEST(MiniHtmlLongText, KeptTextsFollowEachContainersPictures)
{
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QImage big(60, 40, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    PictureContainer a;
    a.add(QStringLiteral("FOTO"), small);
    PictureContainer b(a);
    b.add(QStringLiteral("FOTO"), big);
    PictureContainer c;
    c = b;
    c.remove(QStringLiteral("FOTO"));
    const QString text = QStringLiteral("<img src=\"FOTO\">X");
    MiniHtmlLayouts layouts;
    auto size = [&](const PictureContainer& box) {
        PictureSources src;
        src.containers = {&box};
        return documentSize(layouts.layout(text, -1, src, testFont())); // unwrapped: its own width
    };
    const QSize none = documentSize(layouts.layout(QStringLiteral("X"), -1, {}, testFont()));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_LT(size(a).height(), 40);
        EXPECT_GT(size(a).width(), none.width());
        EXPECT_GE(size(b).height(), 40);
        EXPECT_GE(size(b).width(), 60);
        EXPECT_EQ(size(c), none);
    }
    a.clear();
    EXPECT_EQ(size(a), none);
}
