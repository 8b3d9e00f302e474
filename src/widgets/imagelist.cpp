/*
 * Draws the shared 16x16 icon set at run time with QPainter, so no icon files are needed. The
 * ImageList constructor calls drawIcon once for each index from 0 to IconCount-1 and keeps the
 * results, and shared() returns one instance built on first use. drawIcon chooses a picture by
 * index: fixed symbols for the named indices, numbered grade badges for 66 to 71, coloured flags
 * for 191 to 198, and for every other index a coloured shape carrying its last two digits in a
 * small built-in pixel font. image() and pixmap() give a null result for an index out of range.
 */
#include "widgets/imagelist.h"

#include <QPainter>
#include <QPainterPath>

namespace widgets {

namespace {

// A 3x5 pixel font of our own so the icons do not depend on installed fonts.
const char* glyph(QChar c)
{
    // Each glyph is 15 characters read row by row, three per row for five rows, where '1' marks a
    // filled pixel; a character with no entry returns null and draws as a blank gap.
    switch (c.unicode()) {
    case u'0': return "111101101101111";
    case u'1': return "010110010010111";
    case u'2': return "111001111100111";
    case u'3': return "111001111001111";
    case u'4': return "101101111001001";
    case u'5': return "111100111001111";
    case u'6': return "111100111101111";
    case u'7': return "111001010010010";
    case u'8': return "111101111101111";
    case u'9': return "111101111001111";
    case u'E': return "111100110100111";
    case u'I': return "111010010010111";
    case u'M': return "101111111101101";
    case u'S': return "111100111001111";
    case u'W': return "101101111111101";
    case u'N': return "101111111111101";
    default: return nullptr;
    }
}

// Draws text centred in the icon, each font pixel `scale` pixels wide.
void drawGlyphs(QPainter& p, const QString& text, const QColor& colour, int scale)
{
    // Each character takes 3 pixels plus a 1-pixel gap, times scale, and the last gap is dropped:
    // two characters at scale 1 give 2*4-1 = 7, so x starts at (16-7)/2 = 4.
    const int w = int(text.size()) * 4 * scale - scale;
    int x = (16 - w) / 2;
    // Five rows tall: at scale 2 that is 10 pixels, so y = (16-10)/2 = 3.
    const int y = (16 - 5 * scale) / 2;
    for (QChar c : text) {
        if (const char* g = glyph(c)) {
            // Cell (r, col) of the glyph is character r*3+col of its string.
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col)
                    if (g[r * 3 + col] == '1')
                        p.fillRect(x + col * scale, y + r * scale, scale, scale, colour);
        }
        // The advance happens for unknown characters too, so each one still takes its place.
        x += 4 * scale;
    }
}

// A check mark through three points; the ticked check box passes a thinner width of 2.
void tick(QPainter& p, const QColor& c, qreal width = 2.5)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void cross(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void box(QPainter& p)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

void arrow(QPainter& p, int direction, const QColor& c)
{
    // direction: 0 up, 1 down, 2 left, 3 right
    QPolygonF tri({QPointF(8, 2), QPointF(14, 9), QPointF(10, 9), QPointF(10, 14), QPointF(6, 14),
                   QPointF(6, 9), QPointF(2, 9)});
    QTransform t;
    t.translate(8, 8);
    // Rotating about the centre (8,8) needs translate, rotate, translate back; 0 keeps the arrow
    // pointing up, 1 turns it 180, 2 turns it 270 and any other value turns it 90.
    t.rotate(direction == 0 ? 0 : direction == 1 ? 180 : direction == 2 ? 270 : 90);
    t.translate(-8, -8);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(t.map(tri));
}

void disc(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void drop(QPainter& p, const QColor& c)
{
    QPainterPath path;
    path.moveTo(8, 1);
    path.cubicTo(10, 5, 13.5, 8, 13.5, 10.5);
    // The path starts at the tip, curves down the right side, sweeps the arc clockwise from 0 to
    // -180 degrees along the bottom, and curves back up the left side to the tip.
    path.arcTo(QRectF(2.5, 5, 11, 10.5), 0, -180);
    path.cubicTo(2.5, 8, 6, 5, 8, 1);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPath(path);
}

void heart(QPainter& p, const QColor& c)
{
    QPainterPath path;
    path.moveTo(8, 14);
    // Two lobes leave the point at (8,14), meet at the dip (8,5) and return to the point.
    path.cubicTo(1, 9, 0, 5, 3, 3);
    path.cubicTo(5.5, 1.5, 7.5, 3, 8, 5);
    path.cubicTo(8.5, 3, 10.5, 1.5, 13, 3);
    path.cubicTo(16, 5, 15, 9, 8, 14);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPath(path);
}

void labelled(QPainter& p, const QColor& fill, const QString& text, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    // A single letter is drawn at scale 2, 6x10 pixels starting at (5,3); any longer text is drawn
    // at scale 1.
    drawGlyphs(p, text, ink, text.size() > 1 ? 1 : 2);
}

QImage drawIcon(int index)
{
    // The image starts fully transparent, so only painted pixels show over the grid row.
    QImage img(ImageList::IconSize, ImageList::IconSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor green(0x1E, 0x9E, 0x2E), red(0xD0, 0x20, 0x20), blue(0x20, 0x60, 0xC0);
    switch (index) {
    case 0:  // add
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawRect(6, 2, 4, 12);
        p.drawRect(2, 6, 12, 4);
        break;
    case 1:  // remove
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRect(2, 6, 12, 4);
        break;
    case 2:  // no stock quantity: a grey circle struck through
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
        break;
    case 3: tick(p, green); break;   // performed
    case 4: cross(p, red); break;    // not performed
    case 5: box(p); break;           // empty check box
    case 6: box(p); tick(p, QColor(0x10, 0x10, 0x10), 2); break;  // ticked check box
    case 7:  // information
        disc(p, blue);
        p.fillRect(7, 3, 2, 2, Qt::white);
        p.fillRect(7, 6, 2, 7, Qt::white);
        break;
    case 8: {  // warning
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(0xFF, 0xC8, 0x00));
        p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
        p.fillRect(7, 5, 2, 5, Qt::black);
        p.fillRect(7, 11, 2, 2, Qt::black);
        break;
    }
    case 9: arrow(p, 0, blue); break;
    case 10: arrow(p, 1, blue); break;
    case 11: arrow(p, 2, blue); break;
    case 12: arrow(p, 3, blue); break;
    // Index 66 gives fills[0] and the digit 1, index 71 gives fills[5] and the digit 6.
    case 66: case 67: case 68: case 69: case 70: case 71: {
        // A patient's grade 1 to 6: green for good through red for poor.
        static const QRgb fills[] = {0x2E8B3A, 0x5BA73A, 0xB5B22A, 0xE0A020, 0xE06A20, 0xC82020};
        labelled(p, QColor(fills[index - 66]), QString::number(index - 65), Qt::white);
        break;
    }
    case 91: {  // overdue: a red clock
        disc(p, QColor(0xFF, 0xF0, 0xF0));
        p.setPen(QPen(red, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 10));
        break;
    }
    case 183:  // insurance confirmed
        labelled(p, QColor(0x1A, 0x5F, 0xB4), QStringLiteral("E"), Qt::white);
        break;
    case 185: heart(p, red); break;  // pacemaker
    case 186:                        // hard of hearing
        labelled(p, QColor(0x60, 0x60, 0x60), QStringLiteral("N"), Qt::white);
        break;
    case 187:  // implant
        labelled(p, QColor(0x70, 0x30, 0xA0), QStringLiteral("I"), Qt::white);
        break;
    case 188: drop(p, red); break;                     // diabetes
    case 189: drop(p, QColor(0xFF, 0x90, 0x90)); break;  // diabetes, milder mark
    case 190:  // hepatitis
        labelled(p, QColor(0xF0, 0xD0, 0x00), QStringLiteral("W"), Qt::black);
        break;
    case 199: labelled(p, QColor(0x00, 0x80, 0x80), QStringLiteral("M"), Qt::white); break;
    case 200: labelled(p, QColor(0x00, 0x60, 0x60), QStringLiteral("S"), Qt::white); break;
    default:
        // Index 191 takes fills[0] and index 198 takes fills[7].
        if (index >= 191 && index <= 198) {
            // Eight freely chosen marks: flags in distinct colours.
            static const QRgb fills[] = {0xE02020, 0xF08000, 0xE0C000, 0x20A020,
                                         0x20A0E0, 0x2040D0, 0x8030C0, 0xE040A0};
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
            p.drawLine(QPointF(3, 1.5), QPointF(3, 15));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(fills[index - 191]));
            p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 5), QPointF(4, 9)}));
        } else {
            // Unnamed indices: a distinct shape and colour each, with the index's last digits.
            const QColor fill = QColor::fromHsv((index * 47) % 360, 170, 200);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // The shape cycles with index % 3: 0 a circle, 1 a rounded square, 2 a diamond.
            switch (index % 3) {
            case 0: p.drawEllipse(QRectF(0.5, 0.5, 15, 15)); break;
            case 1: p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2); break;
            default:
                p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(16, 8), QPointF(8, 16), QPointF(0, 8)}));
            }
            // The digit squares are drawn without smoothed edges so they stay sharp at this size.
            p.setRenderHint(QPainter::Antialiasing, false);
            // Two digits, zero-padded: index 13 shows 13 and index 105 shows 05.
            drawGlyphs(p, QString::number(index % 100).rightJustified(2, u'0'), Qt::black, 1);
        }
    }
    // Painting ends before the image is handed back.
    p.end();
    return img;
}

}  // namespace

ImageList::ImageList()
{
    // Every icon is drawn up front, once per list.
    m_images.reserve(IconCount);
    for (int i = 0; i < IconCount; ++i)
        m_images.append(drawIcon(i));
}

const ImageList& ImageList::shared()
{
    // A function-local static is built on the first call, and C++ makes that initialisation happen
    // once even under concurrent first calls.
    static const ImageList list;
    return list;
}

int ImageList::count() const
{
    return IconCount;
}

QImage ImageList::image(int index) const
{
    // Negative and too-large indices give a null image instead of failing.
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
}

QPixmap ImageList::pixmap(int index) const
{
    const QImage img = image(index);
    // A null image stays a null pixmap instead of being converted.
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

}  // namespace widgets
