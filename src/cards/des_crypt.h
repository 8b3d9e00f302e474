#pragma once

#include <QByteArray>

// The traditional DES-based crypt(3): the first 8 key bytes, 7 bits each, up to a
// NUL byte; 25 encryptions of a zero block, perturbed by the two salt bytes.
// Unlike libcrypt it accepts any salt byte: bytes outside "./0-9A-Za-z" are mapped
// by the old arithmetic on their unsigned value. A missing salt byte counts as 0.
// The result is 13 bytes: the two salt bytes as given, then 11 characters of
// "./0-9A-Za-z".
QByteArray des_crypt(const QByteArray& key, const QByteArray& salt);
