/*
 * Converts one member by its JSON type: a string, a number through QString::number, a boolean only
 * when asked; anything else is empty.
 */
#include "remote/json_odczyt.h"

#include <QJsonValue>

QString tekst_czlonu(const QJsonObject& o, const QString& nazwa, bool logiczne)
{
    const QJsonValue v = o.value(nazwa);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (logiczne && v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}
