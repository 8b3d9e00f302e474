#pragma once

#include <QByteArray>
#include <QString>

// RC4 keyed with the 20-byte SHA-1 digest of the key text. Enciphering gives
// Base64 text; deciphering takes Base64 (blanks and line breaks ignored) and
// gives the plain bytes, or an empty result when the text is not Base64.
QByteArray szyfruj_rc4(const QByteArray& tekst, const QByteArray& klucz, bool szyfruj);
// The same on Unicode texts, which travel as Windows-1250 bytes.
QString szyfruj_rc4(const QString& tekst, const QString& klucz, bool szyfruj);

// Stored texts are scrambled by adding (i mod 7) to the byte at 1-based
// position i; odkoduj takes it away again, zakoduj prepares such texts.
inline constexpr int okres_kodowania = 7;
QByteArray odkoduj(const QByteArray& tekst);
QString odkoduj(const QString& tekst);
QByteArray zakoduj(const QByteArray& tekst);
QString zakoduj(const QString& tekst);
