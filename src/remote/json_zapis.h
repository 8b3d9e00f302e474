#pragma once

#include <QString>

// JSON object text with members in the order they are added (QJsonObject sorts its keys,
// and datagram peers expect a fixed order). Written without spaces or line breaks.
// Text values are escaped: '"', '\' and control characters; everything else, Polish
// letters included, is written as it stands.
class JsonZapis {
public:
    JsonZapis& tekst(const QString& nazwa, const QString& wartosc);
    JsonZapis& liczba(const QString& nazwa, qint64 wartosc);
    QString wynik() const { return m_tresc + QLatin1Char('}'); }

private:
    void nazwa(const QString& n);
    QString m_tresc = QStringLiteral("{");
};

// A JSON string literal of the text, quotes included.
QString json_tekst(const QString& tekst);
