/*
 * Maps connection character-set names to the three supported sets and converts text in both
 * directions. WIN1250 is the default and the fallthrough of every switch, which hands it to
 * fromWin1250 and toWin1250.
 */
#include "fb/charset.h"

#include "fb/win1250.h"

namespace fb {

bool Charset::fromName(const QString& name, Charset* out)
{
    // Case and surrounding blanks are ignored, so " utf-8 " is accepted. On false, *out is left as
    // it was.
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("WIN1250"))
        *out = Win1250;
    else if (n == QLatin1String("UTF8") || n == QLatin1String("UTF-8"))
        *out = Utf8;
    else if (n == QLatin1String("ISO8859_1"))
        *out = Latin1;
    else
        return false;
    return true;
}

QString Charset::name() const
{
    switch (m_id) {
    case Utf8: return QStringLiteral("UTF8");
    case Latin1: return QStringLiteral("ISO8859_1");
    case Win1250: break;
    }
    // Win1250 breaks out of the switch and shares the fallback return.
    return QStringLiteral("WIN1250");
}

QString Charset::decode(const char* data, qsizetype size) const
{
    switch (m_id) {
    case Utf8: return QString::fromUtf8(data, size);
    case Latin1: return QString::fromLatin1(data, size);
    case Win1250: break;
    }
    return fromWin1250(data, size);
}

QByteArray Charset::encode(const QString& text) const
{
    switch (m_id) {
    case Utf8: return text.toUtf8();
    case Latin1: {
        // One byte per UTF-16 unit. Units above 0xFF become '?'; for example "ł" (U+0142) gives
        // '?', and a surrogate pair gives two.
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            out[i] = c < 0x100 ? char(c) : '?';
        }
        return out;
    }
    case Win1250: break;
    }
    return toWin1250(text);
}

} // namespace fb
