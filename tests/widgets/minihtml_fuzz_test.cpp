// Random texts from the markup's alphabet: the translator always ends, never
// crashes and never names anything but its own pictures.

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"

using namespace widgets;

TEST(MiniHtmlFuzz, RandomTextsEndQuicklyAndShowOnlyOwnPictures)
{
    // Mixes tag and entity fragments, case variants, colour names, extreme numbers, outside URLs
    // and control characters, so random joins produce broken tags and malformed attributes.
    const QStringList alphabet = {
        "<", ">", "</", "/>", "<!--", "-->", "<!", "<#", "\"", "'", "=", " ", "  ", "&", ";", "&nbsp;", "&#",
        "&#x", "#", "$", "p", "P", "font", "FONT", "b", "i", "u", "s", "sup", "SUP", "sub", "br", "BR", "hr",
        "img", "IMG", "src", "idx:", "idx:12", "idx:999", "file:///etc/passwd", "http://x/y.png", "FOTO",
        "align", "right", "center", "valign", "bgcolor", "color", "size", "12", "99999", "-3", "width",
        "height", "clRed", "clLime", "clBogus", "$0000FF", "#FF0000", "#zz", "[@ID:5]", "[@ZRODLO:Z]", "Ala",
        "ż", "\n", "\t", "\r", "\u00A0", "</font\">", "<p align=\"", "<font color=\"", "<img src=\"", ">",
        "<br>", "<b>", "</b>", "<sup>", "</p>", "style", "background", "url(", ")", "\\", "%", "\x01",
    };
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    PictureContainer box;
    box.add(QStringLiteral("FOTO"), red);
    PictureSources src;
    // The null entry means picture lookups must step past an empty container slot.
    src.containers = {&box, nullptr};

    QRandomGenerator rng(20240607);  // fixed seed: a failure repeats
    QImage canvas(120, 60, QImage::Format_ARGB32);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Each text has at most 39 pieces, and about one round in eight adds eight printable ASCII
        // characters.
        const int pieces = int(rng.bounded(40));
        for (int k = 0; k < pieces; ++k)
            text += alphabet.at(int(rng.bounded(qsizetype(alphabet.size()))));
        if (rng.bounded(8) == 0)  // some raw characters as well
            for (int k = 0; k < 8; ++k)
                text += QChar(char16_t(rng.bounded(0x20, 0x7F)));

        QTextDocument doc;
        setupDocument(doc, text, src);
        // Every image fragment in the built document must carry a name starting with "minihtml:",
        // whatever `src` the text held.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QString name = it.fragment().charFormat().toImageFormat().name();
                    ASSERT_TRUE(name.startsWith(QStringLiteral("minihtml:"))) << text.toStdString();
                }
        (void)plainText(text);
        // Painting and sizing are slower, so they run only on every 20th round.
        if (round % 20 == 0) {
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            paintMiniHtml(&p, canvas.rect(), text, src);
            (void)miniHtmlSize(text, 100, src);
        }
    }
}

// Deep, long and odd texts: the entity decoder looks only near each '&', and a box of
// 200 x 60 pixels lays out no more than it can show.
TEST(MiniHtmlFuzz, LongAndDeepTextsStayBounded)
{
    // Each text stresses one limit: deep nesting, an unclosed tag, a long comment, many breaks,
    // runs of '&', many images, or a huge image size.
    const QStringList texts = {
        QString(QStringLiteral("<font size=\"20\">")).repeated(5000) + QStringLiteral("A"),
        QString(QStringLiteral("<b><sup>")).repeated(5000) + QStringLiteral("A"),
        QStringLiteral("<") + QString(QStringLiteral("#")).repeated(100000),
        QStringLiteral("<!--") + QString(QStringLiteral("[@ID:1]")).repeated(20000),
        QString(QStringLiteral("<br>")).repeated(2000),
        QString(QStringLiteral("&")).repeated(50000),
        QString(QStringLiteral("<img src=\"idx:1\">")).repeated(5000),
        QStringLiteral("<img src=\"idx:1\" width=\"999999\" height=\"999999\">"),
    };
    const QSize box(200, 60);
    QImage canvas(box, QImage::Format_ARGB32);
    for (const QString& t : texts) {
        SCOPED_TRACE(t.left(40).toStdString());
        // Counters are reset per text, so each limit applies to one text only.
        miniHtmlCounters().reset();
        QTextDocument doc;
        setupDocument(doc, t);
        (void)plainText(t);
        (void)miniHtmlSize(t, 200);
        // Three calls decode entities, each allowed 10 characters per '&'. For 50000 ampersands
        // the limit is 3 × 10 × 50000 = 1,500,000.
        EXPECT_LE(miniHtmlCounters().entityChars.load(), 3 * 10 * t.count(u'&'));
        miniHtmlCounters().reset();
        QPainter p(&canvas);
        paintMiniHtml(&p, QRect(QPoint(0, 0), box), t);
        // Painting lays out at most twice what the box can show, plus two characters.
        EXPECT_LE(miniHtmlCounters().largestLayout.load(), 2 * shownCharacterLimit(box) + 2);
    }
}
