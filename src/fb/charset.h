#pragma once

#include <QByteArray>
#include <QString>

namespace fb {

// The character set a connection speaks (its lc_ctype): texts, SQL and server messages
// travel in it and are converted at the layer's edge.
class Charset {
public:
    enum Id { Win1250, Utf8, Latin1 };

    constexpr Charset(Id id = Win1250) : m_id(id) {}
    // "WIN1250", "UTF8", "ISO8859_1" (case-insensitive); false for any other name.
    static bool fromName(const QString& name, Charset* out);
    Id id() const { return m_id; }
    QString name() const;

    QString decode(const char* data, qsizetype size) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    // Characters the set lacks become '?'.
    QByteArray encode(const QString& text) const;

    bool operator==(const Charset& o) const { return m_id == o.m_id; }

private:
    Id m_id;
};

} // namespace fb
