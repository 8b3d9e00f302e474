#include "cards/des_crypt.h"

#include <QRandomGenerator>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using CryptFn = char* (*)(const char*, const char*);

// libcrypt is the oracle; it is loaded at run time so the program itself never links it.
CryptFn libcrypt()
{
    static CryptFn fn = [] {
        void* h = dlopen("libcrypt.so.1", RTLD_NOW);
        return h ? reinterpret_cast<CryptFn>(dlsym(h, "crypt")) : nullptr;
    }();
    return fn;
}

QByteArray wyrocznia(const QByteArray& klucz, const QByteArray& sol)
{
    return QByteArray(libcrypt()(klucz.constData(), sol.constData()));
}

const QByteArray Alfabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Fixed values (taken from libcrypt once): they run everywhere, libcrypt or not.
TEST(DesCrypt, FixedVectors)
{
    struct Przypadek {
        QByteArray klucz, sol, wynik;
    };
    const Przypadek przypadki[] = {
        {"12345678", "81", "81JH.QWi.bn1A"},
        {"", "..", "..X8NBuQ4l6uQ"},
        {"STOLOWKA1", "1S", "1St.ia02w9bhE"},
        {"\xA5\xB9\xCA", "9A", "9ANtDwfpKyKr6"}, // only the low 7 bits of a byte count
        // Salts libcrypt refuses: the salt bytes lead, the hash is that of the equivalent salt.
        {"KOD", "$A", "$AbM1lVESJmCQ"},
        {"KOD", "\xB9" "A", "\xB9" "AeIzfpJhnef2"},
        {"KOD", "\xA3" "1", "\xA3" "1//nUBabjC4Y"},
        {"KOD", QByteArray("\0Z", 2), QByteArray("\0Zuu7wRsVqCfI", 13)},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(des_crypt(p.klucz, p.sol), p.wynik) << p.klucz.toHex().constData() << " " << p.sol.toHex().constData();
}

class DesCryptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!libcrypt())
            GTEST_SKIP() << "libcrypt.so.1 not available";
    }
};

TEST_F(DesCryptTest, AgreesWithLibcryptForOrdinarySalts)
{
    // Keys past 8 characters, empty, with high bytes (only 7 bits count) and every salt edge.
    const std::pair<QByteArray, QByteArray> przypadki[] = {
        {"", ".."},          {"A", "zz"},         {"STOLOWKA1", "1S"}, {"KOD4321", "1K"},
        {"123456789", "//"}, {"12345678X", "//"}, {"\xA5\xB9\xCA", "9A"}, {"abcdefgh", "Za"},
    };
    for (const auto& [klucz, sol] : przypadki)
        EXPECT_EQ(des_crypt(klucz, sol), wyrocznia(klucz, sol)) << klucz.toHex().constData() << " " << sol.constData();

    QRandomGenerator los(20240611);
    for (int n = 0; n < 500; ++n) {
        QByteArray klucz;
        for (int i = int(los.bounded(12)); i > 0; --i)
            klucz.append(char(1 + los.bounded(255)));
        QByteArray sol;
        sol.append(Alfabet[los.bounded(64)]).append(Alfabet[los.bounded(64)]);
        ASSERT_EQ(des_crypt(klucz, sol), wyrocznia(klucz, sol)) << klucz.toHex().constData() << " " << sol.constData();
    }
}

TEST_F(DesCryptTest, SaltsOutsideTheAlphabetAreMappedByTheirUnsignedValue)
{
    // libcrypt refuses these salts; the old arithmetic maps each byte onto one of the
    // 64 salt values, so the hash equals libcrypt's for the equivalent ordinary salt.
    struct Przypadek {
        QByteArray sol;
        QByteArray odpowiednik;
    };
    const Przypadek przypadki[] = {
        {"$A", "qA"},         // '$' (0x24): 36 - 46 wraps to 54
        {"A$", "Aq"},
        {"\xB9" "A", "yA"},  // 'ą' in Windows-1250: 185 - 13 - 46 = 126, low six bits 62 (signed would give '9')
        {"\xA3" "1", "c1"},  // 'Ł': 163 - 13 - 46 = 104, low six bits 40
        {" -", "mz"},        // blank and '-' below '.' wrap too
        {QByteArray("\0Z", 2), "GZ"},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(wyrocznia("KOD", p.sol).left(1), "*") << "libcrypt accepted " << p.sol.toHex().constData();
        const QByteArray nasz = des_crypt("KOD", p.sol);
        ASSERT_EQ(nasz.size(), 13);
        EXPECT_EQ(nasz.left(2), p.sol.left(2)) << "the salt bytes lead the result as given";
        EXPECT_EQ(nasz.mid(2), wyrocznia("KOD", p.odpowiednik).mid(2)) << p.sol.toHex().constData();
    }
    EXPECT_NE(des_crypt("KOD", "\xB9" "A").mid(2), wyrocznia("KOD", "9A").mid(2));
}

} // namespace
