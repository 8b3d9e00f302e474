#pragma once

#include <QByteArray>
#include <QString>

// The resort database speaks Windows-1250; the program works in Unicode.
namespace fb {
QString fromWin1250(const QByteArray& bytes);
QString fromWin1250(const char* data, qsizetype size);
// Characters outside the code page become '?'.
QByteArray toWin1250(const QString& text);
bool representableInWin1250(const QString& text);
} // namespace fb
