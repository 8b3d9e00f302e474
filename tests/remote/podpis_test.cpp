/*
 * Tests the sending side of remote messages: JsonZapis builds a compact JSON object with members
 * in call order, json_tekst quotes one string, PodpiszKomunikat appends to the UTF-8 payload the
 * lowercase hexadecimal MD5 of that payload followed by kStalaPodpisu, and OdczytajKomunikat gives
 * the payload back only when that signature matches exactly. Round trips through QJsonDocument
 * check that escaping keeps every text a single member.
 */
#include "remote/json_zapis.h"
#include "remote/podpis.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// toHex gives lowercase digits, 32 characters for an MD5 digest, matching the signature format.
QByteArray md5Hex(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex();
}

TEST(JsonZapis, MembersInTheirOrderNumbersUnquotedNoSpaces)
{
    const QString t = JsonZapis()
                          .tekst("uuid", "02-00-5E-10-20-30")
                          .tekst("nazwaUrzadzenia", QStringLiteral("Gabinet 3 – masaż"))
                          .tekst("typ", "KZ")
                          .liczba("szer", 1024)
                          .liczba("wys", -7)
                          .wynik();
    EXPECT_EQ(t, QStringLiteral("{\"uuid\":\"02-00-5E-10-20-30\",\"nazwaUrzadzenia\":\"Gabinet 3 – masaż\","
                                "\"typ\":\"KZ\",\"szer\":1024,\"wys\":-7}"));
    // A builder with no members still gives a valid empty object.
    EXPECT_EQ(JsonZapis().wynik(), QStringLiteral("{}"));
}

// Every text comes back unchanged through a JSON reader, however hostile; ordinary texts
// are written exactly as they stand.
TEST(JsonZapis, TextsEscapedOnlyWhereJsonNeedsIt)
{
    struct Przypadek {
        QString tekst;
        // The empty-text case still gives a non-empty expected form, "\"\"", so it is checked
        // exactly too.
        QString zapis; // empty: only the round trip is checked
    };
    const QList<Przypadek> przypadki = {
        {QStringLiteral("Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ"), QStringLiteral("\"Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ\"")},
        {QStringLiteral("<fs:60>Zapraszamy</fs><br><b>A1, B2</b>"), QStringLiteral("\"<fs:60>Zapraszamy</fs><br><b>A1, B2</b>\"")},
        {QStringLiteral("a&b&12|x/y"), QStringLiteral("\"a&b&12|x/y\"")},
        {QStringLiteral("Gabinet \"3\""), QStringLiteral("\"Gabinet \\\"3\\\"\"")},
        {QStringLiteral("C:\\Bazy\\"), QStringLiteral("\"C:\\\\Bazy\\\\\"")},
        {QStringLiteral("a\nb\tc\r"), QStringLiteral("\"a\\nb\\tc\\r\"")},
        {QString(QChar(1)) + QChar(0x1f), QStringLiteral("\"\\u0001\\u001f\"")},
        {QStringLiteral("\",\"odp\":\"OK"), QString()},
        {QStringLiteral("}{\"x\":1}"), QString()},
        {QString(), QStringLiteral("\"\"")},
    };
    for (const auto& p : przypadki) {
        const QString json = JsonZapis().tekst("odp", p.tekst).tekst("dalej", "x").wynik();
        // Only cases with an expected form are compared exactly; the two that try to close the
        // string and add members are checked only by the round trip.
        if (!p.zapis.isEmpty())
            EXPECT_EQ(json_tekst(p.tekst), p.zapis) << p.tekst.toStdString();
        QJsonParseError blad{};
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &blad);
        ASSERT_EQ(blad.error, QJsonParseError::NoError) << json.toStdString();
        EXPECT_EQ(doc.object().value("odp").toString(), p.tekst) << json.toStdString();
        // Exactly two keys prove that no text, however it is quoted, added a member of its own.
        EXPECT_EQ(doc.object().keys().size(), 2) << json.toStdString();
    }
}

TEST(Podpis, LowercaseMd5OfPayloadAndConstant)
{
    const QString t = QStringLiteral("{\"typ\":\"ident\"}");
    const QByteArray d = PodpiszKomunikat(t);
    // The payload is ASCII, so its character count equals its UTF-8 byte count and the signature
    // is the last 32 bytes.
    ASSERT_EQ(d.size(), t.size() + 32);
    EXPECT_TRUE(d.startsWith(t.toUtf8()));
    const QByteArray s = d.mid(t.size());
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(QString::fromLatin1(s)).hasMatch());
    EXPECT_EQ(s, md5Hex(t.toUtf8() + QByteArray(kStalaPodpisu)));
    // Signing the same payload twice gives identical bytes.
    EXPECT_EQ(PodpiszKomunikat(t), d);
    EXPECT_EQ(std::string(kStalaPodpisu).size(), 6u);
    // Polish letters are signed as their UTF-8 bytes.
    const QString pl = QStringLiteral("{\"odp\":\"Gabinet – masaż\"}");
    EXPECT_EQ(PodpiszKomunikat(pl), pl.toUtf8() + md5Hex(pl.toUtf8() + kStalaPodpisu));
}

TEST(Podpis, VerificationAcceptsOnlyTheExactSignature)
{
    const QString t = QStringLiteral("{\"odp\":\"a}b\",\"x\":\"ż}\"}");
    const QByteArray d = PodpiszKomunikat(t);
    EXPECT_EQ(OdczytajKomunikat(d), t); // "}" inside strings: only the last one separates

    // Splitting by the fixed 32-byte length gives the payload and signature apart, used to build
    // the altered cases below.
    const QByteArray sig = d.mid(d.size() - 32);
    const QByteArray tresc = d.left(d.size() - 32);
    const QByteArray innaStala = tresc + md5Hex(tresc + "Kurort");
    struct Przypadek {
        const char* opis;
        QByteArray dane;
    };
    // Each must read as the empty text, including a signature in uppercase, trailing bytes after
    // it, and a payload whose truncated UTF-8 carries a correct signature.
    const QList<Przypadek> zle = {
        {"empty", QByteArray()},
        {"uppercase signature", tresc + sig.toUpper()},
        {"extra trailing character", d + "0"},
        {"trailing line break", d + "\n"},
        {"signature cut short", d.left(d.size() - 1)},
        {"payload changed", QByteArray(d).replace("a}b", "a}c")},
        {"another constant", innaStala},
        {"payload without the constant", tresc + md5Hex(tresc)},
        {"no brace at all", md5Hex(QByteArray(kStalaPodpisu))},
        {"unsigned", tresc},
        {"truncated UTF-8 in the payload", QByteArray("{\"x\":\"\xc5\"}") + md5Hex(QByteArray("{\"x\":\"\xc5\"}") + kStalaPodpisu)},
    };
    for (const auto& p : zle)
        EXPECT_EQ(OdczytajKomunikat(p.dane), QString()) << p.opis;
}

} // namespace
