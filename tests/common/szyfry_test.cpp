/*
 * Checks szyfruj_rc4 and the zakoduj/odkoduj pair. The main RC4 test compares szyfruj_rc4 with
 * OpenSSL's RC4 keyed with the 20-byte SHA-1 digest of the key and expects the Base64 of that
 * cipher text; deciphering must then give back the input. A fixed vector repeats one case for
 * machines where the OpenSSL legacy provider cannot be loaded. Other tests check that each call
 * starts again from the key, that deciphering accepts Base64 with inserted whitespace and gives
 * empty output for the invalid input shown, and that the QString forms go through Windows-1250.
 */
#include "common/szyfry.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

namespace {

// OpenSSL's RC4 with the given key length (RC4 lives in the legacy provider).
class OpenSslRc4 : public ::testing::Test {
protected:
    // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so
    // default is loaded as well; it is loaded only when legacy loaded, and tests skip themselves
    // when legacy is null.
    static void SetUpTestSuite()
    {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        if (legacy)
            deflt = OSSL_PROVIDER_load(nullptr, "default");
    }
    // Unloads in the reverse of load order and resets both pointers, so nothing dangles after the
    // suite.
    static void TearDownTestSuite()
    {
        if (deflt)
            OSSL_PROVIDER_unload(deflt);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
        legacy = deflt = nullptr;
    }

    // RC4 under the first dlugosc bytes of klucz. The cipher is set up once without a key so its
    // key length can be changed before the key is given. wynik has 16 spare bytes for the final
    // call and is then cut to the n + m bytes written; a failed step is reported through
    // EXPECT_TRUE, and the context is freed either way.
    static QByteArray rc4(const QByteArray& dane, const QByteArray& klucz, int dlugosc)
    {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        QByteArray wynik(dane.size() + 16, '\0');
        int n = 0, m = 0;
        bool ok = EVP_EncryptInit_ex(ctx, EVP_rc4(), nullptr, nullptr, nullptr) == 1
            && EVP_CIPHER_CTX_set_key_length(ctx, dlugosc) == 1
            && EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                  reinterpret_cast<const unsigned char*>(klucz.constData()),
                                  nullptr) == 1
            && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(wynik.data()), &n,
                                 reinterpret_cast<const unsigned char*>(dane.constData()),
                                 int(dane.size())) == 1
            && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(wynik.data()) + n, &m) == 1;
        EVP_CIPHER_CTX_free(ctx);
        EXPECT_TRUE(ok);
        wynik.truncate(n + m);
        return wynik;
    }

    static QByteArray sha1(const QByteArray& klucz)
    {
        unsigned char md[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(klucz.constData()), std::size_t(klucz.size()), md);
        return QByteArray(reinterpret_cast<const char*>(md), SHA_DIGEST_LENGTH);
    }

    static inline OSSL_PROVIDER* legacy = nullptr;
    static inline OSSL_PROVIDER* deflt = nullptr;
};

// Byte i is (i * 37 + 11) mod 256; 37 is odd, so any 256 consecutive bytes take every value once,
// e.g. i = 0 gives 11 and i = 1 gives 48.
QByteArray wszystkie_bajty(int ile)
{
    QByteArray b(ile, '\0');
    for (int i = 0; i < ile; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

TEST_F(OpenSslRc4, MatchesOpenSslKeyedWithTwentyDigestBytes)
{
    if (!legacy)
        GTEST_SKIP() << "OpenSSL legacy provider not available";
    // Covers empty text, one byte, 1000 bytes, non-ASCII bytes in both text and key, and an empty
    // key, whose SHA-1 digest is still 20 bytes.
    const struct {
        QByteArray tekst, klucz;
    } przypadki[] = {
        {"", "klucz"},
        {"a", "klucz"},
        {"user=SYSDBA;password=masterkey", "Valmorenta"},
        {wszystkie_bajty(1000), "k"},
        {"Zak\xb3\x61\x64 \xbf\xf3\xb3ty", "\xa5\xb9\x9c"}, // Windows-1250 bytes
        {"tekst", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst.left(40).toHex().toStdString() + " / " + p.klucz.toStdString());
        // The reference output is raw cipher bytes, so it is compared after Base64; the decipher
        // call then takes the Base64 text straight back to the raw input.
        const QByteArray oczekiwane = rc4(p.tekst, sha1(p.klucz), 20);
        const QByteArray szyfr = szyfruj_rc4(p.tekst, p.klucz, true);
        EXPECT_EQ(szyfr, oczekiwane.toBase64());
        EXPECT_EQ(szyfruj_rc4(szyfr, p.klucz, false), p.tekst);
    }
    // A 16-byte key, as the command-line tool would use, gives another text.
    const QByteArray t = "user=SYSDBA";
    // EXPECT_NE against OpenSSL keyed with only the first 16 digest bytes, so a 16-byte key inside
    // szyfruj_rc4 would fail here.
    EXPECT_NE(szyfruj_rc4(t, "Valmorenta", true), rc4(t, sha1("Valmorenta"), 16).toBase64());
}

// Computed once with the OpenSSL oracle above; holds on machines without it.
TEST(SzyfrujRc4, FixedVector)
{
    EXPECT_EQ(szyfruj_rc4(QByteArray("user=SYSDBA;password=masterkey"), "Valmorenta", true),
              QByteArray("DVQma9KTGvKG0XxW0CNlaamd3tgM1JUmE3RpigTS"));
    EXPECT_EQ(szyfruj_rc4(QByteArray("DVQma9KTGvKG0XxW0CNlaamd3tgM1JUmE3RpigTS"), "Valmorenta", false),
              QByteArray("user=SYSDBA;password=masterkey"));
}

TEST(SzyfrujRc4, RestartsFromTheKeyOnEveryCall)
{
    const QByteArray t = "srv/3050:C:\\Bazy\\uzdrowisko.fdb";
    // The same text and key give the same output twice, so no cipher state carries over between
    // calls, and a different key neither enciphers alike nor deciphers.
    const QByteArray a = szyfruj_rc4(t, "k1", true);
    EXPECT_EQ(szyfruj_rc4(t, "k1", true), a);
    EXPECT_NE(szyfruj_rc4(t, "k2", true), a);
    EXPECT_NE(szyfruj_rc4(a, "k2", false), t);
    EXPECT_EQ(szyfruj_rc4(a, "k1", false), t);
}

TEST(SzyfrujRc4, DecipherAcceptsLineBrokenBase64AndRejectsGarbage)
{
    const QByteArray t = wszystkie_bajty(120);
    // 120 bytes give 160 Base64 characters, so both insertions, a CRLF at offset 76 and a blank at
    // offset 10, fall inside the text.
    QByteArray a = szyfruj_rc4(t, "k", true);
    a.insert(76, "\r\n");
    a.insert(10, ' ');
    EXPECT_EQ(szyfruj_rc4(a, "k", false), t);
    EXPECT_EQ(szyfruj_rc4(QByteArray("%%%nie base64%%%"), "k", false), QByteArray());
    EXPECT_EQ(szyfruj_rc4(QByteArray(), "k", false), QByteArray());
}

TEST(SzyfrujRc4, UnicodeFormGoesThroughWindows1250)
{
    const QString tekst = u"Zażółć gęślą jaźń – ŁÓDŹ"_qs;
    const QString klucz = u"Klucz żółty"_qs;
    // The QString result is compared, through toLatin1, with the byte form called on hand-written
    // Windows-1250 bytes of the same text and key; the output is Base64, so toLatin1 loses
    // nothing.
    const QString szyfr = szyfruj_rc4(tekst, klucz, true);
    EXPECT_EQ(szyfr.toLatin1(),
              szyfruj_rc4(QByteArray("Za\xbf\xf3\xb3\xe6 g\xea\x9c\x6c\xb9 ja\x9f\xf1 \x96 \xa3\xd3\x44\x8f"),
                          QByteArray("Klucz \xbf\xf3\xb3ty"), true));
    EXPECT_EQ(szyfruj_rc4(szyfr, klucz, false), tekst);
}

// --- scrambled texts -----------------------------------------------------------

TEST(Odkoduj, FixedVectorWithPeriodSeven)
{
    // Shifts 1..6, 0, 1 for positions 1..8.
    EXPECT_EQ(zakoduj(QByteArray("ABCDEFGH")), QByteArray("BDFHJLGI"));
    EXPECT_EQ(odkoduj(QByteArray("BDFHJLGI")), QByteArray("ABCDEFGH"));
    // Wraps around the byte.
    EXPECT_EQ(zakoduj(QByteArray("\xff\xff")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(odkoduj(QByteArray("\x00\x01", 2)), QByteArray("\xff\xff"));
    // Empty input gives empty output.
    EXPECT_EQ(odkoduj(QByteArray()), QByteArray());
}

TEST(Odkoduj, RoundTripOfEveryByte)
{
    QByteArray b;
    // Three passes over all 256 values put each byte value at positions with different shifts; the
    // round trip must restore every one, and the encoded form must differ from the input.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    EXPECT_EQ(odkoduj(zakoduj(b)), b);
    EXPECT_NE(zakoduj(b), b);
}

TEST(Odkoduj, UnicodeFormGoesThroughWindows1250)
{
    // "ą" is 0xB9, plus 1 gives 0xBA, which is "ş".
    EXPECT_EQ(zakoduj(u"ą"_qs), u"ş"_qs);
    EXPECT_EQ(odkoduj(u"ş"_qs), u"ą"_qs);
    // A query with a comment and Polish letters must come back unchanged through the QString form.
    const QString t = u"select * from PRAWA where ID_PRACOWNIKA = :ID -- Zażółć"_qs;
    EXPECT_EQ(odkoduj(zakoduj(t)), t);
}

} // namespace
