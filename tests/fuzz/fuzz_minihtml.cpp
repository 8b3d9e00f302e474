// libFuzzer target: the mini-HTML translator and renderer on arbitrary text. The document
// names only its own pictures, the entity decoder looks only near each '&', and a box lays
// out no more than it can show.
#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <cstdint>
#include <cstdlib>

using namespace widgets;

namespace {

void sprawdz(bool warunek)
{
    if (!warunek)
        std::abort();
}

const PictureSources& zrodla()
{
    static PictureContainer box;
    static PictureSources src;
    if (src.containers.isEmpty()) {
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        box.add(QStringLiteral("FOTO"), red);
        src.containers = {&box, nullptr};
    }
    return src;
}

void tylkoWlasneObrazki(const QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                sprawdz(it.fragment().charFormat().toImageFormat().name().startsWith(QStringLiteral("minihtml:")));
}

} // namespace

// Fontconfig keeps its font caches to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString tekst = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const PictureSources& src = zrodla();
    const qint64 ampersandy = tekst.count(u'&');

    miniHtmlCounters().reset();
    (void)plainText(tekst);
    (void)toQtRichText(tekst, src);
    QTextDocument doc;
    setupDocument(doc, tekst, src);
    tylkoWlasneObrazki(doc);
    sprawdz(miniHtmlCounters().entityChars.load() <= 3 * 10 * ampersandy);

    // A small box: what it lays out stays within what it can show.
    const QSize box(40, 12);
    const qsizetype limit = shownCharacterLimit(box);
    miniHtmlCounters().reset();
    QImage canvas(box, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        paintMiniHtml(&p, QRect(QPoint(0, 0), box), tekst, src);
    }
    sprawdz(miniHtmlCounters().largestLayout.load() <= 2 * limit + 2);

    // Kept layouts hand out the same size for the same text and width.
    static MiniHtmlLayouts layouts(20000);
    const QTextDocument& a = layouts.layout(tekst, 60, src, QFont(), limit);
    tylkoWlasneObrazki(a);
    sprawdz(a.characterCount() <= 2 * limit + 2);
    const QSize s = documentSize(a);
    sprawdz(documentSize(layouts.layout(tekst, 60, src, QFont(), limit)) == s);
    return 0;
}
