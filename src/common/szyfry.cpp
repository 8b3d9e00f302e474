/*
 * Provides RC4 enciphering keyed by the SHA-1 digest of a key, and a byte shift that depends on
 * position for stored texts. rc4 derives the digest, runs a StanRc4 over its own copy of the data,
 * then wipes both the cipher state and the digest. The QString overloads convert to and from
 * Windows-1250 bytes around the byte versions.
 */
#include "common/szyfry.h"

#include "fb/win1250.h"

#include <QCryptographicHash>

#include <cstring>

namespace {

// The compiler must not drop the wipe of a buffer that is about to die.
void wyczysc(void* p, std::size_t n)
{
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}

// Copying is deleted, so each state is wiped once, by its own destructor.
struct StanRc4 {
    unsigned char s[256];
    unsigned char i = 0;
    unsigned char j = 0;

    explicit StanRc4(const QByteArray& klucz)
    {
        for (int k = 0; k < 256; ++k)
            s[k] = static_cast<unsigned char>(k);
        const auto* kl = reinterpret_cast<const unsigned char*>(klucz.constData());
        const qsizetype dl = klucz.size();
        unsigned char jj = 0;
        // kl[k % dl] repeats the key across the 256 steps. dl is 20 here because rc4 always passes
        // a SHA-1 digest.
        for (int k = 0; k < 256; ++k) {
            jj = static_cast<unsigned char>(jj + s[k] + kl[k % dl]);
            std::swap(s[k], s[jj]);
        }
    }
    ~StanRc4()
    {
        wyczysc(s, sizeof s);
        wyczysc(&i, 1);
        wyczysc(&j, 1);
    }
    StanRc4(const StanRc4&) = delete;
    StanRc4& operator=(const StanRc4&) = delete;

    // i, j and s persist between calls, so a second call continues the keystream; rc4 builds a
    // fresh state for each message.
    void przetworz(QByteArray& dane)
    {
        auto* p = reinterpret_cast<unsigned char*>(dane.data());
        for (qsizetype k = 0; k < dane.size(); ++k) {
            i = static_cast<unsigned char>(i + 1);
            j = static_cast<unsigned char>(j + s[i]);
            std::swap(s[i], s[j]);
            p[k] ^= s[static_cast<unsigned char>(s[i] + s[j])];
        }
    }
};

QByteArray rc4(QByteArray dane, const QByteArray& klucz)
{
    QByteArray skrot = QCryptographicHash::hash(klucz, QCryptographicHash::Sha1);
    {
        // The inner scope destroys and wipes the state before the digest is wiped.
        StanRc4 stan(skrot);
        stan.przetworz(dane);
    }
    wyczysc(skrot.data(), std::size_t(skrot.size()));
    return dane;
}

QByteArray przesun(const QByteArray& tekst, int znak)
{
    QByteArray wynik(tekst);
    for (qsizetype k = 0; k < wynik.size(); ++k) {
        const int przes = int((k + 1) % okres_kodowania);
        // The char cast wraps the sum modulo 256, and znak -1 undoes the same shift. Position 7
        // gets shift 0 and position 8 gets shift 1.
        wynik[k] = static_cast<char>(static_cast<unsigned char>(wynik[k]) + znak * przes);
    }
    return wynik;
}

} // namespace

QByteArray szyfruj_rc4(const QByteArray& tekst, const QByteArray& klucz, bool szyfruj)
{
    if (szyfruj)
        return rc4(tekst, klucz).toBase64();
    QByteArray b64 = tekst;
    // Whitespace is stripped first because strict decoding would otherwise reject wrapped Base64.
    b64.replace(' ', QByteArray()).replace('\r', QByteArray()).replace('\n', QByteArray())
        .replace('\t', QByteArray());
    auto dek = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not Base64 gives an empty result, which looks the same as an empty plain text.
    if (!dek)
        return {};
    return rc4(*dek, klucz);
}

QString szyfruj_rc4(const QString& tekst, const QString& klucz, bool szyfruj)
{
    return fb::fromWin1250(szyfruj_rc4(fb::toWin1250(tekst), fb::toWin1250(klucz), szyfruj));
}

QByteArray odkoduj(const QByteArray& tekst)
{
    return przesun(tekst, -1);
}

QString odkoduj(const QString& tekst)
{
    return fb::fromWin1250(odkoduj(fb::toWin1250(tekst)));
}

QByteArray zakoduj(const QByteArray& tekst)
{
    return przesun(tekst, 1);
}

QString zakoduj(const QString& tekst)
{
    return fb::fromWin1250(zakoduj(fb::toWin1250(tekst)));
}
