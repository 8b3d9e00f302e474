/*
 * Tests the INI reader and the single-value writer on files in a temporary folder. The reader must
 * skip a UTF-8 byte order mark and comments, match sections and keys in any case, trim around keys
 * and values, and keep everything else verbatim. The writer must edit a value in place and add new
 * keys and sections while keeping every other line. It must also create missing files and folders,
 * and refuse anything one line couldn't hold, leaving the file untouched.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ValmorentaKiosk.ini")); }

    // Replaces the whole file; an ASSERT in a void helper ends only the helper.
    void write(const QByteArray& data)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // Empty bytes when the file can't be opened.
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFileTest, ValuesAreTakenVerbatim)
{
    // Byte order mark before a comment, CRLF endings, and a trailing space after the first
    // SerwerBaza value.
    write("\xEF\xBB\xBF; station set-up\r\n"
          "[Polaczenie]\r\n"
          "SerwerBaza = srv/3050:C:\\Bazy\\x.fdb \r\n"
          "Lista=1,2,3\r\n"
          "Zapytanie=a=b=c\r\n"
          "Cudzyslow=\"w cudzysłowie\"\r\n"
          "# Zakomentowane=1\r\n"
          "  ;SerwerBaza=nie ten\r\n"
          "SerwerBaza=drugi\r\n"
          "Pusta=\r\n"
          "bez znaku rownosci\r\n"
          "[Inna]\r\n"
          "SerwerBaza=inny\r\n"
          "Nazwa=Zażółć gęślą jaźń\r\n");
    const IniFile ini(path());
    ASSERT_TRUE(ini.isLoaded());
    // Spaces around = and after .fdb are trimmed, and the first SerwerBaza wins over the later
    // "drugi".
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza")),
              QStringLiteral("srv/3050:C:\\Bazy\\x.fdb"));
    // Section and key names match in any case.
    EXPECT_EQ(ini.value(QStringLiteral("polaczenie"), QStringLiteral("SERWERBAZA")),
              QStringLiteral("srv/3050:C:\\Bazy\\x.fdb"));
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("Lista")), QStringLiteral("1,2,3"));
    // Only the first = splits, so a=b=c stays whole.
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("Zapytanie")), QStringLiteral("a=b=c"));
    // Quotes are part of the value.
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("Cudzyslow")),
              QStringLiteral("\"w cudzysłowie\""));
    // Lines starting with # or ; are comments even after leading spaces, so the default comes
    // back.
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("Zakomentowane"), QStringLiteral("d")),
              QStringLiteral("d"));
    // A present but empty key gives an empty string, not the default.
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("Pusta"), QStringLiteral("d")), QString());
    // The same key in another section is kept apart.
    EXPECT_EQ(ini.value(QStringLiteral("Inna"), QStringLiteral("SerwerBaza")), QStringLiteral("inny"));
    EXPECT_EQ(ini.value(QStringLiteral("Inna"), QStringLiteral("Nazwa")), QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(ini.value(QStringLiteral("Brak"), QStringLiteral("SerwerBaza"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, MissingFileIsEmpty)
{
    const IniFile ini(path());
    EXPECT_FALSE(ini.isLoaded());
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza"), QStringLiteral("Valmorenta")),
              QStringLiteral("Valmorenta"));
    // A folder path reads as empty.
    const IniFile folder(dir.path());
    EXPECT_EQ(folder.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza")), QString());
}

TEST_F(IniFileTest, WriteValueUpdatesInPlaceAndKeepsOtherLines)
{
    write("; komentarz\r\n"
          "[Polaczenie]\r\n"
          "serwerbaza=stary\r\n"
          "Inne=1\r\n"
          "\r\n"
          "[Druga]\r\n"
          "A=1\r\n");
    // Matches in any case and keeps the existing key spelling "serwerbaza".
    ASSERT_TRUE(IniFile::writeValue(path(), QStringLiteral("POLACZENIE"), QStringLiteral("SerwerBaza"),
                                    QStringLiteral("srv:C:\\Bazy\\nowa.fdb")));
    // A new key goes after the section's last entry, before the blank line that ends it.
    ASSERT_TRUE(IniFile::writeValue(path(), QStringLiteral("Polaczenie"), QStringLiteral("Nowy"), QStringLiteral("x")));
    // A missing section is appended at the end after a blank line, with CRLF endings like the rest
    // of this file.
    ASSERT_TRUE(IniFile::writeValue(path(), QStringLiteral("Trzecia"), QStringLiteral("B"), QStringLiteral("2")));
    EXPECT_EQ(contents(), QByteArray("; komentarz\r\n"
                                     "[Polaczenie]\r\n"
                                     "serwerbaza=srv:C:\\Bazy\\nowa.fdb\r\n"
                                     "Inne=1\r\n"
                                     "Nowy=x\r\n"
                                     "\r\n"
                                     "[Druga]\r\n"
                                     "A=1\r\n"
                                     "\r\n"
                                     "[Trzecia]\r\n"
                                     "B=2\r\n"));
    const IniFile ini(path());
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza")),
              QStringLiteral("srv:C:\\Bazy\\nowa.fdb"));
}

TEST_F(IniFileTest, WriteValueCreatesTheFile)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/x.ini"));
    // Both missing folders a and b are created.
    ASSERT_TRUE(IniFile::writeValue(nested, QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza"),
                                    QStringLiteral("Zażółć")));
    const IniFile ini(nested);
    EXPECT_EQ(ini.value(QStringLiteral("Polaczenie"), QStringLiteral("SerwerBaza")), QStringLiteral("Zażółć"));
}

TEST_F(IniFileTest, WriteValueRefusesWhatALineCannotHold)
{
    // LF endings here; the bytes are compared after each refused write.
    write("[Polaczenie]\nSerwerBaza=stary\n");
    const QByteArray before = contents();
    struct Case {
        const char* section;
        const char* name;
        const char* value;
    };
    // Each case holds something a line can't: an = in a key, a newline in a value or section, an
    // empty key or section, a ] in a section, or a key that would read as a comment.
    const Case cases[] = {
        {"Polaczenie", "Serwer=Baza", "x"}, {"Polaczenie", "SerwerBaza", "a\nb"},
        {"Polaczenie", "", "x"},            {"", "SerwerBaza", "x"},
        {"Pol]aczenie", "SerwerBaza", "x"}, {"Polaczenie", ";SerwerBaza", "x"},
        {"Pola\nczenie", "A", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QString::fromUtf8(c.section), QString::fromUtf8(c.name)).toStdString());
        EXPECT_FALSE(IniFile::writeValue(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.name),
                                         QString::fromUtf8(c.value)));
        EXPECT_EQ(contents(), before);
    }
}
