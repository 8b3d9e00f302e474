/*
 * Builds JSON text by hand. json_tekst escapes one string character by character. JsonZapis holds
 * the text from its opening brace, and wynik returns it with the closing brace without changing
 * it, so it can be called repeatedly.
 */
#include "remote/json_zapis.h"

QString json_tekst(const QString& tekst)
{
    QString w;
    w.reserve(tekst.size() + 2);
    w += QLatin1Char('"');
    for (const QChar c : tekst) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': w += QLatin1String("\\\""); break;
        case u'\\': w += QLatin1String("\\\\"); break;
        case u'\b': w += QLatin1String("\\b"); break;
        case u'\f': w += QLatin1String("\\f"); break;
        case u'\n': w += QLatin1String("\\n"); break;
        case u'\r': w += QLatin1String("\\r"); break;
        case u'\t': w += QLatin1String("\\t"); break;
        default:
            if (u < 0x20 || u == 0x7f)
                w += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                w += c;
        }
    }
    w += QLatin1Char('"');
    return w;
}

void JsonZapis::nazwa(const QString& n)
{
    // A size of 1 means only "{" has been written; any larger size means a member is already there
    // and needs a comma.
    if (m_tresc.size() > 1)
        m_tresc += QLatin1Char(',');
    m_tresc += json_tekst(n);
    m_tresc += QLatin1Char(':');
}

JsonZapis& JsonZapis::tekst(const QString& n, const QString& wartosc)
{
    nazwa(n);
    m_tresc += json_tekst(wartosc);
    return *this;
}

JsonZapis& JsonZapis::liczba(const QString& n, qint64 wartosc)
{
    nazwa(n);
    m_tresc += QString::number(wartosc);
    return *this;
}
