/*
 * Turns a small HTML-like markup into Qt rich text and lays it out in a QTextDocument for
 * measuring and painting. scan walks the source and hands decoded text runs and parsed tags to
 * callbacks. translate turns those into paragraphs, using tag counters and a font stack, and
 * returns Qt HTML together with the pictures it referenced, which findPicture resolves from an
 * icon list or from picture containers. fillDocument registers those pictures as document
 * resources before it sets the HTML, and layOut forces the layout at a given width.
 * MiniHtmlLayouts caches translations and laid-out documents, and reuses a translation only while
 * stillFound confirms that the sources give the same pictures.
 */
#include "widgets/minihtml.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QHash>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

#include "widgets/imagelist.h"
#include "widgets/picturecontainer.h"
#include "widgets/screenkit.h"

namespace widgets {

namespace {

// Bounds that keep hostile sizes from building huge layouts.
constexpr int MaxFontPixels = 400;
// Cap for the width and height attributes of a picture.
constexpr int MaxImageSide = 4096;
// The longest entity name ("#1114111" and the named ones fit), ';' included.
constexpr qsizetype MaxEntityLength = 10;
// Glyphs narrower than 2 px or lines lower than 4 px cannot be read: a box shows at most
// its area in such glyphs, and never more than this many visible characters.
constexpr qsizetype MaxShownCharacters = 20000;

// Shared by every caller and updated with relaxed atomics, so the values are statistics only and
// order nothing else.
MiniHtmlCounters g_counters;

void countLayout(const QTextDocument& doc)
{
    g_counters.layouts.fetch_add(1, std::memory_order_relaxed);
    const qint64 chars = doc.characterCount();
    // Raises largestLayout to chars unless a larger value is already stored; a failed
    // compare_exchange_weak reloads seen, so the loop ends once the stored value is at least
    // chars.
    qint64 seen = g_counters.largestLayout.load(std::memory_order_relaxed);
    while (chars > seen && !g_counters.largestLayout.compare_exchange_weak(seen, chars, std::memory_order_relaxed)) {
    }
}

// 9 pt gives 9*96/72 = 12 px; 10 pt gives 13.33, rounded to 13.
int pointsToPixels(double points)
{
    // Sizes are drawn as pixels at 96 DPI so a text looks alike on every screen.
    return int(std::lround(points * 96.0 / 72.0));
}

const QHash<QString, QRgb>& colourNames()
{
    // The colour constants stored texts use ("clRed", lower case here) with their RGB values;
    // system colours take the values of a default desktop theme.
    static const QHash<QString, QRgb> names = {
        {QStringLiteral("clblack"), 0x000000},       {QStringLiteral("clmaroon"), 0x800000},
        {QStringLiteral("clgreen"), 0x008000},       {QStringLiteral("clolive"), 0x808000},
        {QStringLiteral("clnavy"), 0x000080},        {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},        {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clgrey"), 0x808080},        {QStringLiteral("clsilver"), 0xC0C0C0},
        {QStringLiteral("clred"), 0xFF0000},         {QStringLiteral("cllime"), 0x00FF00},
        {QStringLiteral("clyellow"), 0xFFFF00},      {QStringLiteral("clblue"), 0x0000FF},
        {QStringLiteral("clfuchsia"), 0xFF00FF},     {QStringLiteral("claqua"), 0x00FFFF},
        {QStringLiteral("clwhite"), 0xFFFFFF},       {QStringLiteral("clltgray"), 0xC0C0C0},
        {QStringLiteral("cldkgray"), 0x808080},      {QStringLiteral("clmoneygreen"), 0xC0DCC0},
        {QStringLiteral("clskyblue"), 0xA6CAF0},     {QStringLiteral("clcream"), 0xFFFBF0},
        {QStringLiteral("clmedgray"), 0xA0A0A4},     {QStringLiteral("clwebdarkorange"), 0xFF8C00},
        {QStringLiteral("clwindowtext"), 0x000000},  {QStringLiteral("clwindow"), 0xFFFFFF},
        {QStringLiteral("clbtnface"), 0xF0F0F0},     {QStringLiteral("clbtntext"), 0x000000},
        {QStringLiteral("clbtnshadow"), 0xA0A0A0},   {QStringLiteral("clbtnhighlight"), 0xFFFFFF},
        {QStringLiteral("clhighlight"), 0x0078D7},   {QStringLiteral("clhighlighttext"), 0xFFFFFF},
        {QStringLiteral("clgraytext"), 0x6D6D6D},    {QStringLiteral("clinfobk"), 0xFFFFE1},
        {QStringLiteral("clinfotext"), 0x000000},    {QStringLiteral("clmenu"), 0xF0F0F0},
        {QStringLiteral("clmenutext"), 0x000000},    {QStringLiteral("clmenubar"), 0xF0F0F0},
        {QStringLiteral("clmenuhighlight"), 0x3399FF}, {QStringLiteral("clhotlight"), 0x0066CC},
        {QStringLiteral("clactivecaption"), 0x99B4D1}, {QStringLiteral("clinactivecaption"), 0xBFCDDB},
        {QStringLiteral("clcaptiontext"), 0x000000}, {QStringLiteral("clinactivecaptiontext"), 0x000000},
        {QStringLiteral("clgradientactivecaption"), 0xB9D1EA},
        {QStringLiteral("clgradientinactivecaption"), 0xD7E4F2},
        {QStringLiteral("clactiveborder"), 0xB4B4B4}, {QStringLiteral("clinactiveborder"), 0xF4F7FC},
        {QStringLiteral("clwindowframe"), 0x646464}, {QStringLiteral("cl3ddkshadow"), 0x696969},
        {QStringLiteral("cl3dlight"), 0xE3E3E3},     {QStringLiteral("clscrollbar"), 0xC8C8C8},
        {QStringLiteral("clbackground"), 0x000000},  {QStringLiteral("clappworkspace"), 0xABABAB},
    };
    return names;
}

// Empty text is not hex, so a lone '#' or '$' is refused.
bool isHex(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

// ---- tokenizer -------------------------------------------------------------

struct Tag {
    QString name;                 // lower case
    bool closing = false;
    QHash<QString, QString> attrs;  // lower-case names
};

// Attributes of a tag body; tolerant of blanks around '=' and of stray quotes.
QHash<QString, QString> parseAttributes(QStringView body)
{
    QHash<QString, QString> attrs;
    qsizetype i = 0;
    const qsizetype n = body.size();
    while (i < n) {
        // Skips to the next letter, so quotes, '=' and other stray characters between attributes
        // are passed over.
        while (i < n && !body[i].isLetter())
            ++i;
        const qsizetype nameStart = i;
        while (i < n && (body[i].isLetterOrNumber() || body[i] == u'-' || body[i] == u'_'))
            ++i;
        // Names are lower-cased, so SRC and src are the same attribute.
        const QString name = body.mid(nameStart, i - nameStart).toString().toLower();
        if (name.isEmpty())
            break;
        qsizetype j = i;
        while (j < n && body[j].isSpace())
            ++j;
        QString value;
        // Without '=' the attribute gets an empty value, and i stays after the name for the next
        // pass.
        if (j < n && body[j] == u'=') {
            ++j;
            while (j < n && body[j].isSpace())
                ++j;
            // A quoted value runs to the matching quote, or to the end of the body if that quote
            // never comes; an unquoted value runs to the next blank.
            if (j < n && (body[j] == u'"' || body[j] == u'\'')) {
                const QChar quote = body[j++];
                const qsizetype start = j;
                while (j < n && body[j] != quote)
                    ++j;
                value = body.mid(start, j - start).toString();
                if (j < n)
                    ++j;
            } else {
                const qsizetype start = j;
                while (j < n && !body[j].isSpace())
                    ++j;
                value = body.mid(start, j - start).toString();
            }
            i = j;
        }
        // When an attribute repeats, its first occurrence wins.
        if (!attrs.contains(name))
            attrs.insert(name, value.trimmed());
    }
    return attrs;
}

QString decodeEntity(QStringView text, qsizetype& i)
{
    // text[i] == '&'; on success i moves past ';'. Only the few characters an entity can
    // span are looked at, so a text full of '&' is still read in one pass.
    const QStringView window = text.mid(i + 1, MaxEntityLength);
    const qsizetype found = window.indexOf(u';');
    // Counts the characters looked at: up to and including ';', or the whole window when none is
    // found.
    g_counters.entityChars.fetch_add(found < 0 ? window.size() : found + 1, std::memory_order_relaxed);
    if (found < 0)
        return {};
    const qsizetype semi = i + 1 + found;
    const QStringView name = text.mid(i + 1, semi - i - 1);
    QString out;
    if (name.startsWith(u'#')) {
        bool ok = false;
        uint code = 0;
        // '&#x' is read as hex and '&#' alone as decimal.
        if (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
            code = name.mid(2).toUInt(&ok, 16);
        else
            code = name.mid(1).toUInt(&ok, 10);
        // Zero, values above the Unicode range and surrogate code points are refused, so the '&'
        // stays plain text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        out = QString::fromUcs4(&c, 1);
    } else {
        static const QHash<QString, QString> named = {
            {QStringLiteral("nbsp"), QString(QChar(0xA0))}, {QStringLiteral("amp"), QStringLiteral("&")},
            {QStringLiteral("lt"), QStringLiteral("<")},    {QStringLiteral("gt"), QStringLiteral(">")},
            {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("apos"), QStringLiteral("'")},
            {QStringLiteral("euro"), QString(QChar(0x20AC))}, {QStringLiteral("copy"), QString(QChar(0xA9))},
            {QStringLiteral("reg"), QString(QChar(0xAE))},  {QStringLiteral("deg"), QString(QChar(0xB0))},
            {QStringLiteral("trade"), QString(QChar(0x2122))}, {QStringLiteral("bull"), QString(QChar(0x2022))},
        };
        // Names match in any case; an unknown name gives an empty result, and the caller keeps the
        // '&' as text.
        out = named.value(name.toString().toLower());
        if (out.isEmpty())
            return {};
    }
    // Only a successful decode moves i.
    i = semi + 1;
    return out;
}

// Walks a mini text: calls onText for visible text (entities decoded) and
// onTag for tags; comments are skipped. Always advances, so it ends. Stops early once
// full(length of the text not yet handed on) says that nothing more is wanted.
template <typename TextFn, typename TagFn, typename FullFn>
void scan(const QString& mini, TextFn onText, TagFn onTag, FullFn full)
{
    const QStringView s(mini);
    const qsizetype n = s.size();
    qsizetype i = 0;
    // pending gathers the text between tags, so onText receives one run per stretch instead of one
    // call per character.
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty()) {
            onText(pending);
            pending.clear();
        }
    };
    // full sees the pending length, so a cut can stop reading before the rest of the source is
    // scanned.
    while (i < n && !full(pending.size())) {
        const QChar c = s[i];
        if (c == u'<' && i + 1 < n) {
            const QChar d = s[i + 1];
            // A comment runs to '-->'; an unclosed one hides the rest of the text.
            if (s.mid(i, 4) == u"<!--") {
                flush();
                const qsizetype end = s.indexOf(u"-->", i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            // Only '<' followed by a letter, '/', '!' or '?' opens a tag; in 'a < b' the '<' stays
            // ordinary text.
            if (d.isLetter() || d == u'/' || d == u'!' || d == u'?') {
                flush();
                const qsizetype end = s.indexOf(u'>', i + 1);
                const qsizetype stop = end < 0 ? n : end;
                // '<!...>' and '<?...>' are passed over without a callback.
                if (d != u'!' && d != u'?') {
                    Tag tag;
                    qsizetype j = i + 1;
                    if (s[j] == u'/') {
                        tag.closing = true;
                        ++j;
                    }
                    while (j < stop && s[j].isSpace())
                        ++j;
                    const qsizetype nameStart = j;
                    while (j < stop && s[j].isLetterOrNumber())
                        ++j;
                    tag.name = s.mid(nameStart, j - nameStart).toString().toLower();
                    // Closing tags carry no attributes.
                    if (!tag.closing)
                        tag.attrs = parseAttributes(s.mid(j, stop - j));
                    // An unterminated tag swallows the rest, as a browser would.
                    if (end >= 0 && !tag.name.isEmpty())
                        onTag(tag);
                }
                i = end < 0 ? n : end + 1;
                continue;
            }
        }
        // An '&' that does not decode falls through and is kept as a literal character.
        if (c == u'&') {
            qsizetype j = i;
            const QString decoded = decodeEntity(s, j);
            if (!decoded.isEmpty()) {
                pending += decoded;
                i = j;
                continue;
            }
        }
        // Line breaks and tabs become blanks; only <br> breaks a line.
        pending += (c == u'\r' || c == u'\n' || c == u'\t') ? QChar(u' ') : c;
        ++i;
    }
    // Hands on the remaining text, also after full stopped the loop.
    flush();
}

// ---- translation -------------------------------------------------------------

struct FontFrame {
    // An invalid colour, a size of 0 or an empty face means the tag did not set it, so an outer
    // frame still applies.
    QColor color;
    QColor background;
    int pixelSize = 0;
    QString face;
};

struct Style {
    QColor color;
    QColor background;
    int pixelSize = 0;
    QString face;
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0;  // 1 super, -1 sub
};

struct Paragraph {
    // Empty for the default alignment; the value 'hr' marks a horizontal rule entry instead of a
    // paragraph.
    QString align;
    QColor background;
    QString body;
    bool empty = true;          // nothing shown yet
    bool endsWithBreak = false;
};

QString cssColor(const QColor& c)
{
    // #rrggbb form, without alpha.
    return c.name(QColor::HexRgb);
}

// Builds the inline CSS for one text run; fields left at their defaults add nothing, so an
// unstyled run gives an empty string.
QString styleCss(const Style& st)
{
    QStringList css;
    if (st.color.isValid())
        css << QStringLiteral("color:") + cssColor(st.color);
    if (st.background.isValid())
        css << QStringLiteral("background-color:") + cssColor(st.background);
    if (st.pixelSize > 0)
        css << QStringLiteral("font-size:%1px").arg(st.pixelSize);
    if (!st.face.isEmpty())
        css << QStringLiteral("font-family:'%1'").arg(st.face);
    if (st.bold)
        css << QStringLiteral("font-weight:700");
    if (st.italic)
        css << QStringLiteral("font-style:italic");
    // Both decorations share one property, as in 'text-decoration: underline line-through'.
    if (st.underline || st.strike) {
        QString d = QStringLiteral("text-decoration:");
        if (st.underline)
            d += QStringLiteral(" underline");
        if (st.strike)
            d += QStringLiteral(" line-through");
        css << d;
    }
    if (st.vertical > 0)
        css << QStringLiteral("vertical-align:super");
    else if (st.vertical < 0)
        css << QStringLiteral("vertical-align:sub");
    return css.join(u';');
}

QString escapeText(const QString& text)
{
    // Runs of blanks stay visible (every blank is drawn) yet may wrap.
    QString out;
    out.reserve(text.size() + 8);
    bool prevSpace = false;
    for (QChar c : text) {
        if (c == u' ') {
            // The first blank of a run stays breakable and the rest become &nbsp;: three blanks
            // give ' &nbsp;&nbsp;'.
            out += prevSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            prevSpace = true;
            continue;
        }
        prevSpace = false;
        switch (c.unicode()) {
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case 0xA0: out += QStringLiteral("&nbsp;"); break;
        default:
            // Control characters below 0x20 are dropped.
            if (c.unicode() >= 0x20 || c == u' ')
                out += c;
        }
    }
    return out;
}

// A picture the text asked for, as it was found: where from and which image (0: none).
struct PictureLookup {
    QString src;
    QUrl url;
    qint64 image = 0;
};

struct Translation {
    QString html;
    // Each distinct picture URL once, with its image, to be registered as document resources.
    QList<QPair<QUrl, QImage>> images;
    QList<PictureLookup> lookups; // every picture asked for, found or not
};

// 'idx:N' takes icon N from the given image list or the shared one; any other name is looked up in
// the containers in order, and the first container that holds the name decides, even when its
// picture is null. Only a success sets url.
QImage findPicture(const QString& src, const PictureSources& sources, QUrl& url)
{
    const QString trimmed = src.trimmed();
    if (trimmed.startsWith(QStringLiteral("idx:"), Qt::CaseInsensitive)) {
        bool ok = false;
        // 'idx: 5' works too, since the number is trimmed; a non-number or an out-of-range index
        // gives a null image.
        const int index = trimmed.mid(4).trimmed().toInt(&ok);
        const ImageList& list = sources.images ? *sources.images : ImageList::shared();
        if (!ok || index < 0 || index >= list.count())
            return {};
        url = QUrl(QStringLiteral("minihtml:idx/%1").arg(index));
        return list.image(index);
    }
    for (int k = 0; k < sources.containers.size(); ++k) {
        const PictureContainer* box = sources.containers.at(k);
        if (box && box->contains(trimmed)) {
            const QImage image = box->picture(trimmed);
            if (image.isNull())
                return {};
            // The container's position and the lower-cased, percent-encoded name form the URL, so
            // one name found in two containers gives two different resources.
            url = QUrl(QStringLiteral("minihtml:pic/%1/").arg(k) +
                       QString::fromLatin1(QUrl::toPercentEncoding(trimmed.toLower())));
            return image;
        }
    }
    return {};
}

int sizeAttribute(const QString& value, int limit)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    // A non-number, zero or a negative value gives 0 and the attribute is left out; large values
    // are capped, so '9999' with limit 4096 gives 4096.
    return ok && v > 0 ? qMin(v, limit) : 0;
}

// maxShown < 0: everything; otherwise the text ends after that many visible characters
// (a picture, a break and a paragraph count as one).
Translation translate(const QString& mini, const PictureSources& sources, qsizetype maxShown = -1)
{
    Translation out;
    qsizetype shown = 0;
    // With maxShown 100 and 95 already shown, a pending run of 5 reports full and scan stops.
    auto full = [&](qsizetype pending) { return maxShown >= 0 && shown + pending >= maxShown; };
    QList<FontFrame> fonts;
    // Nesting depths of the inline tags; a style is on while its depth is above zero.
    int bold = 0, italic = 0, underline = 0, strike = 0, sup = 0, sub = 0;
    QList<Paragraph> paragraphs;
    Paragraph current;
    // True after an opening <p> or <div>, so an explicit paragraph is emitted even when it stays
    // empty.
    bool explicitParagraph = false;

    // Merges the font stack from outermost to innermost, so the innermost value that is set wins.
    auto style = [&] {
        Style st;
        for (const FontFrame& f : fonts) {
            if (f.color.isValid())
                st.color = f.color;
            if (f.background.isValid())
                st.background = f.background;
            if (f.pixelSize > 0)
                st.pixelSize = f.pixelSize;
            if (!f.face.isEmpty())
                st.face = f.face;
        }
        st.bold = bold > 0;
        st.italic = italic > 0;
        st.underline = underline > 0;
        st.strike = strike > 0;
        st.vertical = sup > 0 ? 1 : (sub > 0 ? -1 : 0);
        return st;
    };
    auto endParagraph = [&] {
        paragraphs.append(current);
        Paragraph next;
        current = next;
    };
    auto openSpan = [&](const Style& st) {
        const QString css = styleCss(st);
        return css.isEmpty() ? QStringLiteral("<span>") : QStringLiteral("<span style=\"%1\">").arg(css);
    };

    auto onText = [&](const QString& whole) {
        // The run is cut so shown never passes maxShown: with 8 characters left, a run of 20 keeps
        // 8.
        const QString text = maxShown >= 0 ? whole.left(std::max<qsizetype>(0, maxShown - shown)) : whole;
        shown += text.size();
        if (text.isEmpty())
            return;
        // Each run gets its own span with the whole style in force, so the output never needs
        // matching close tags for nested markup.
        current.body += openSpan(style()) + escapeText(text) + QStringLiteral("</span>");
        current.empty = false;
        current.endsWithBreak = false;
    };
    auto onTag = [&](const Tag& tag) {
        const QString& t = tag.name;
        // Once the limit is reached, every further tag is ignored.
        if (full(0))
            return;
        if (!tag.closing && (t == u"p" || t == u"div" || t == u"br" || t == u"hr" || t == u"img"))
            ++shown;
        if (t == u"p" || t == u"div") {
            if (tag.closing) {
                // A closing tag ends the paragraph only when it has content or was opened
                // explicitly, so a stray </p> in plain text does nothing.
                if (explicitParagraph || !current.empty) {
                    endParagraph();
                    explicitParagraph = false;
                }
                return;
            }
            // A paragraph replaces a break that ends the text before it.
            if (!current.empty || explicitParagraph) {
                if (current.endsWithBreak) {
                    // Removes the '<br />' appended last.
                    current.body.chop(QStringLiteral("<br />").size());
                    current.endsWithBreak = false;
                }
                endParagraph();
            }
            explicitParagraph = true;
            const QString align = tag.attrs.value(QStringLiteral("align")).toLower();
            if (align == u"left" || align == u"right" || align == u"center" || align == u"justify")
                current.align = align;
            // A missing or unreadable bgcolor gives an invalid colour, which means no background.
            current.background = parseMiniColor(tag.attrs.value(QStringLiteral("bgcolor")));
            return;
        }
        if (t == u"br") {
            if (tag.closing)
                return;
            current.body += QStringLiteral("<br />");
            current.empty = false;
            current.endsWithBreak = true;
            return;
        }
        if (t == u"hr") {
            if (tag.closing)
                return;
            // The rule becomes its own entry, and the paragraph after it keeps the alignment and
            // background of the one before.
            const Paragraph keep = current;
            if (!current.empty || explicitParagraph)
                endParagraph();
            Paragraph rule;
            rule.align = QStringLiteral("hr");
            paragraphs.append(rule);
            current.align = keep.align;
            current.background = keep.background;
            return;
        }
        if (t == u"font") {
            if (tag.closing) {
                if (!fonts.isEmpty())
                    fonts.removeLast();
                return;
            }
            FontFrame f;
            f.color = parseMiniColor(tag.attrs.value(QStringLiteral("color")));
            f.background = parseMiniColor(tag.attrs.value(QStringLiteral("bgcolor")));
            bool ok = false;
            const double pt = tag.attrs.value(QStringLiteral("size")).toDouble(&ok);
            // The size is in points and becomes pixels within 1 to MaxFontPixels: size 12 gives 16
            // px.
            if (ok && pt > 0)
                f.pixelSize = qBound(1, pointsToPixels(pt), MaxFontPixels);
            // Only a plain family name reaches the style text.
            for (QChar c : tag.attrs.value(QStringLiteral("face")))
                if (c.isLetterOrNumber() || c == u' ' || c == u'-')
                    f.face += c;
            // At most 64 characters reach the style.
            f.face = f.face.trimmed().left(64);
            // Nesting beyond 1000 frames is not recorded.
            if (fonts.size() < 1000)
                fonts.append(f);
            return;
        }
        // A close never takes a depth below 0, and opening stops counting at 1000.
        auto counter = [&](int& c) {
            if (tag.closing)
                c = qMax(0, c - 1);
            else if (c < 1000)
                ++c;
        };
        if (t == u"b" || t == u"strong")
            return counter(bold);
        if (t == u"i" || t == u"em")
            return counter(italic);
        if (t == u"u")
            return counter(underline);
        if (t == u"s" || t == u"strike" || t == u"del")
            return counter(strike);
        if (t == u"sup")
            return counter(sup);
        if (t == u"sub")
            return counter(sub);
        if (t == u"img") {
            if (tag.closing)
                return;
            QUrl url;
            const QString src = tag.attrs.value(QStringLiteral("src"));
            const QImage image = findPicture(src, sources, url);
            // Every lookup is recorded, a miss as image 0, so stillFound can later tell whether
            // the same source would now give a different result.
            out.lookups.append({src, url, image.isNull() ? 0 : image.cacheKey()});
            if (image.isNull())
                return;  // a missing picture draws nothing
            // A picture used twice is registered once.
            bool known = false;
            for (const auto& r : std::as_const(out.images))
                known = known || r.first == url;
            if (!known)
                out.images.append({url, image});
            // The URL is escaped for the attribute; the document resolves it through the resource
            // that fillDocument adds.
            QString img = QStringLiteral("<img src=\"%1\"").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
            const int w = sizeAttribute(tag.attrs.value(QStringLiteral("width")), MaxImageSide);
            const int h = sizeAttribute(tag.attrs.value(QStringLiteral("height")), MaxImageSide);
            if (w > 0)
                img += QStringLiteral(" width=\"%1\"").arg(w);
            if (h > 0)
                img += QStringLiteral(" height=\"%1\"").arg(h);
            const QString valign = tag.attrs.value(QStringLiteral("valign")).toLower();
            if (valign == u"middle" || valign == u"center")
                img += QStringLiteral(" align=\"middle\"");
            else if (valign == u"top")
                img += QStringLiteral(" align=\"top\"");
            img += QStringLiteral(" />");
            current.body += img;
            current.empty = false;
            current.endsWithBreak = false;
            return;
        }
        // Anything else (links, lists, tables, scripts) is left out; its text stays.
    };

    scan(mini, onText, onTag, full);
    // Keeps the last paragraph unless nothing was written and none was opened.
    if (!current.empty || explicitParagraph)
        paragraphs.append(current);

    QString html = QStringLiteral("<html><body>");
    for (const Paragraph& p : std::as_const(paragraphs)) {
        if (p.align == u"hr") {
            html += QStringLiteral("<hr />");
            continue;
        }
        html += QStringLiteral("<p style=\"margin:0px;");
        // Marks a paragraph with no content for Qt's HTML reader.
        if (p.body.isEmpty())
            html += QStringLiteral("-qt-paragraph-type:empty;");
        if (p.background.isValid())
            html += QStringLiteral("background-color:") + cssColor(p.background) + u';';
        html += u'"';
        if (!p.align.isEmpty())
            html += QStringLiteral(" align=\"%1\"").arg(p.align);
        html += u'>';
        // An empty paragraph still takes its line.
        html += p.body.isEmpty() ? QStringLiteral("<br />") : p.body;
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
    out.html = html;
    return out;
}

// Gives the font a pixel size: a point size is converted at 96 DPI, and a font with neither uses 9
// pt, which is 12 px.
QFont pixelFont(const QFont& base)
{
    QFont f = base;
    if (f.pixelSize() <= 0) {
        const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
        f.setPixelSize(qMax(1, pointsToPixels(pt)));
    }
    return f;
}

}  // namespace

// Accepts '$' hex, '#rgb' or '#rrggbb', the cl names in the table, and plain lower-case colour
// names that QColor knows; anything else, including clNone and clDefault, gives an invalid colour.
QColor parseMiniColor(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    const QString lower = v.toLower();
    if (lower.startsWith(u'$')) {
        // Stored colours' own order: $BBGGRR (a fourth, leading byte is a flag).
        const QStringView hex = QStringView(lower).mid(1);
        // Up to 8 hex digits; only the low 24 bits are passed on, so '$010000FF' and '$0000FF'
        // give the same colour.
        if (!isHex(hex) || hex.size() > 8)
            return {};
        const uint raw = hex.toUInt(nullptr, 16);
        return kolor_z_bgr(quint32(raw) & 0xFFFFFF);
    }
    if (lower.startsWith(u'#')) {
        const QStringView hex = QStringView(lower).mid(1);
        if (!isHex(hex) || (hex.size() != 6 && hex.size() != 3))
            return {};
        return QColor::fromString(lower);
    }
    const auto it = colourNames().constFind(lower);
    if (it != colourNames().constEnd())
        return QColor(*it);
    if (lower == u"clnone" || lower == u"cldefault")
        return {};
    // Only letters a to z reach QColor's name lookup, so forms such as 'rgb(...)' are refused.
    for (QChar c : lower)
        if (c < u'a' || c > u'z')
            return {};
    if (QColor::isValidColorName(lower))
        return QColor::fromString(lower);
    return {};
}

QString toQtRichText(const QString& mini, const PictureSources& src)
{
    return translate(mini, src).html;
}

namespace {

void fillDocument(QTextDocument& doc, const Translation& t, const QFont& base)
{
    // Clearing first drops any earlier text in a reused document.
    doc.clear();
    // No margin, so the text starts at the rectangle's corner and the measured size is the text
    // alone.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(pixelFont(base));
    // Every picture the text may show is a resource of the document before the
    // HTML is read, so the document never has to load anything.
    for (const auto& r : t.images)
        doc.addResource(QTextDocument::ImageResource, r.first, QVariant(r.second));
    doc.setHtml(t.html);
}

// Lays the document out now (wrapped to width, or unwrapped when width <= 0).
void layOut(QTextDocument& doc, int width)
{
    // -1 turns wrapping off, so the width comes from the longest line.
    doc.setTextWidth(width > 0 ? width : -1);
    (void)doc.size();
    // Counted after size() has made the layout run.
    countLayout(doc);
}

}  // namespace

MiniHtmlCounters& miniHtmlCounters()
{
    return g_counters;
}

qsizetype shownCharacterLimit(const QSize& box)
{
    // An empty box shows nothing, so the cut is zero characters.
    if (box.isEmpty())
        return 0;
    // A 100x20 box gives (50+1)*(5+1) = 306 characters; the +1s keep a thin box above zero, and
    // the result never exceeds MaxShownCharacters.
    const qint64 glyphs = (qint64(box.width()) / 2 + 1) * (qint64(box.height()) / 4 + 1);
    return qsizetype(std::min<qint64>(glyphs, MaxShownCharacters));
}

void setupDocument(QTextDocument& doc, const QString& mini, const PictureSources& src, const QFont& base)
{
    fillDocument(doc, translate(mini, src), base);
}

void paintDocument(QPainter* painter, const QRect& rect, const QTextDocument& doc)
{
    if (!painter || rect.isEmpty())
        return;
    // Saving and restoring around the translate and clip hands the caller's painter back
    // unchanged.
    painter->save();
    painter->translate(rect.topLeft());
    const QRect clip(0, 0, rect.width(), rect.height());
    // IntersectClip keeps any clipping the caller already set.
    painter->setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The painter's pen gives the default text colour (e.g. white on a selected row).
    ctx.palette.setColor(QPalette::Text, painter->pen().color());
    ctx.clip = clip;
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

QSize documentSize(const QTextDocument& doc)
{
    const QSizeF s = doc.size();
    // Rounded up, so a fractional size never cuts off the last row or column of pixels.
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void paintMiniHtml(QPainter* painter, const QRect& rect, const QString& mini, const PictureSources& src,
                   const QFont& base)
{
    if (!painter || rect.isEmpty())
        return;
    // What lies beyond the characters the rectangle can show is not laid out at all.
    QTextDocument doc;
    fillDocument(doc, translate(mini, src, shownCharacterLimit(rect.size())), base);
    // Wrapped to the rectangle's width, the same width the painting uses.
    layOut(doc, rect.width());
    paintDocument(painter, rect, doc);
}

QSize miniHtmlSize(const QString& mini, int width, const PictureSources& src, const QFont& base)
{
    QTextDocument doc;
    // Measuring translates the whole text with no cut, so the size covers all of it.
    setupDocument(doc, mini, src, base);
    layOut(doc, width);
    return documentSize(doc);
}

// ---- kept layouts

struct MiniHtmlLayouts::Key {
    QString html;     // the translation: pictures are named by their content below
    // URL and cacheKey of each picture, so the same HTML with changed images gives a different
    // key.
    QString pictures;
    int width = 0;
    // The pixel font's key, so the same text in another font gets a layout of its own.
    QString font;
    friend bool operator==(const Key& a, const Key& b)
    {
        return a.width == b.width && a.html == b.html && a.pictures == b.pictures && a.font == b.font;
    }
    friend size_t qHash(const Key& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.html, k.pictures, k.width, k.font);
    }
};

namespace {

// A translation depends on the text and the cut, and on the sources only through the
// pictures it asked for (see stillFound()).
struct TranslationKey {
    QString mini;
    // -1 means no cut, as in translate.
    qsizetype maxShown = -1;
    friend bool operator==(const TranslationKey& a, const TranslationKey& b)
    {
        return a.maxShown == b.maxShown && a.mini == b.mini;
    }
    friend size_t qHash(const TranslationKey& k, size_t seed = 0) { return qHashMulti(seed, k.mini, k.maxShown); }
};

// Whether the sources still give every picture the translation asked for as they gave it
// then (the same image from the same place, or still none).
bool stillFound(const Translation& t, const PictureSources& src)
{
    for (const PictureLookup& l : t.lookups) {
        QUrl url;
        const QImage image = findPicture(l.src, src, url);
        // Both the URL and the image's cacheKey must match, and a picture that was missing must
        // still be missing.
        if (url != l.url || (image.isNull() ? 0 : image.cacheKey()) != l.image)
            return false;
    }
    return true;
}

}  // namespace

struct MiniHtmlLayouts::Store {
    // Both caches take the same budget, counted in characters.
    explicit Store(qsizetype maxCharacters) : cache(maxCharacters), translations(maxCharacters) {}
    QCache<Key, QTextDocument> cache;
    // Translations of the texts asked for, so a kept layout is found without translating
    // its text again; bounded by the characters of text and translation.
    QCache<TranslationKey, Translation> translations;
    std::unique_ptr<QTextDocument> oversized; // one layout larger than the whole store
    // Likewise the last translation too costly for its cache, kept alive while it is in use.
    std::unique_ptr<Translation> oversizedTranslation;
};

// A budget below 1 is raised to 1.
MiniHtmlLayouts::MiniHtmlLayouts(qsizetype maxCharacters) : m_store(std::make_unique<Store>(std::max<qsizetype>(1, maxCharacters)))
{
}

MiniHtmlLayouts::~MiniHtmlLayouts() = default;

const QTextDocument& MiniHtmlLayouts::layout(const QString& mini, int width, const PictureSources& src,
                                             const QFont& base, qsizetype maxShown)
{
    // The key follows the pictures as they are now, not as they were when the layout was
    // kept: a kept translation is used only while the sources give the same pictures.
    const TranslationKey tk{mini, maxShown};
    const Translation* known = m_store->translations.object(tk);
    if (!known || !stillFound(*known, src)) {
        auto fresh = std::make_unique<Translation>(translate(mini, src, maxShown));
        // Cost is the source and HTML characters plus 64; QCache::insert deletes an object whose
        // cost exceeds the whole budget, so such a translation goes to oversizedTranslation
        // instead.
        const qsizetype cost = mini.size() + fresh->html.size() + 64;
        known = fresh.get();
        if (cost <= m_store->translations.maxCost())
            m_store->translations.insert(tk, fresh.release(), cost);
        else
            m_store->oversizedTranslation = std::move(fresh);
    }
    const Translation t = *known;
    Key key;
    key.html = t.html;
    for (const auto& r : t.images)
        key.pictures += r.first.toString() + u' ' + QString::number(r.second.cacheKey()) + u'\n';
    // Every width of 0 or less shares the unwrapped key -1.
    key.width = width > 0 ? width : -1;
    key.font = pixelFont(base).key();
    // The reference to a kept document stays valid only until the cache evicts it or clear() runs.
    if (QTextDocument* kept = m_store->cache.object(key))
        return *kept;
    auto doc = std::make_unique<QTextDocument>();
    fillDocument(*doc, t, base);
    layOut(*doc, key.width);
    // Cost: the laid-out characters, and something for the document itself.
    const qsizetype cost = doc->characterCount() + 64;
    // A document costlier than the whole cache would be deleted by QCache::insert, so it is kept
    // in oversized until the next such document replaces it.
    if (cost > m_store->cache.maxCost()) {
        m_store->oversized = std::move(doc);
        return *m_store->oversized;
    }
    QTextDocument* kept = doc.release();
    m_store->cache.insert(key, kept, cost);
    return *kept;
}

MiniHtmlLayouts& MiniHtmlLayouts::shared()
{
    // Created on first use and never freed, so it is not destroyed during program exit.
    static MiniHtmlLayouts* const kept = new MiniHtmlLayouts;
    return *kept;
}

void paintKeptMiniHtml(QPainter* painter, const QRect& rect, const QString& mini, const PictureSources& src,
                       const QFont& base)
{
    if (!painter || rect.isEmpty())
        return;
    paintDocument(painter, rect,
                  MiniHtmlLayouts::shared().layout(mini, rect.width(), src, base, shownCharacterLimit(rect.size())));
}

void MiniHtmlLayouts::clear()
{
    // Deletes every kept document, so references from earlier layout() calls must not be used
    // afterwards.
    m_store->cache.clear();
    m_store->oversized.reset();
    m_store->translations.clear();
    m_store->oversizedTranslation.reset();
}

int MiniHtmlLayouts::count() const
{
    // Counts only cached documents; the oversized one is not included.
    return int(m_store->cache.count());
}

QString plainText(const QString& mini)
{
    // Joins the decoded text runs without markup: <br> becomes a newline, and p, div or hr start a
    // new line unless the output is empty or already ends in one; the scan is never stopped early.
    QString out;
    scan(
        mini, [&](const QString& text) { out += text; },
        [&](const Tag& tag) {
            if (tag.name == u"br" && !tag.closing) {
                out += u'\n';
            } else if (tag.name == u"p" || tag.name == u"div" || tag.name == u"hr") {
                // A new paragraph starts a new line unless one was just begun.
                if (!tag.closing && !out.isEmpty() && !out.endsWith(u'\n'))
                    out += u'\n';
            }
        },
        [](qsizetype) { return false; });
    return out;
}

}  // namespace widgets
