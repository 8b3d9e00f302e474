#pragma once

#include <QJsonObject>
#include <QString>

// A member of a received JSON object as text: a string as it stands, a number in its
// shortest form. A missing member, null, an array or an object reads as the empty text;
// true and false read as "true" and "false" with `logiczne`, as the empty text without.
QString tekst_czlonu(const QJsonObject& o, const QString& nazwa, bool logiczne = false);
