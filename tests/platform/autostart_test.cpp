/*
 * Checks the autostart helpers against a temporary config folder: the entry path derived from
 * XDG_CONFIG_HOME or HOME, writing an entry for awkward program paths and reading the program
 * back, the escaping in the Exec line, and removal by an empty path.
 */
#include "platform/autostart.h"

#include "support/envguard.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Autostart, EntryRoundTripsAndIsRemovedByAnEmptyPath)
{
    QTemporaryDir dir;
    EnvGuard env("XDG_CONFIG_HOME", dir.path().toUtf8());
    const QString file = dir.filePath(QStringLiteral("autostart/lumera.kiosk.desktop"));
    ASSERT_EQ(platform::autostartFilePath(), file);

    // Spaces, quotes, dollar signs, backticks, backslashes, percent signs and non-ASCII letters
    // must all survive a write and read back.
    const QString programs[] = {
        QStringLiteral("/opt/lumera/ValmorentaKiosk"),
        QStringLiteral("/opt/Lumera Kiosk/Valmorenta Kiosk"),
        QStringLiteral("/opt/a\"b/$HOME/`x`/c\\d/100%/ż"),
    };
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(platform::setAutostart(program));
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(platform::autostartProgram(), program);
    }
    // The file now holds the last program of the list, whose Exec line is checked.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("Type=Application\n"));
    // Two layers: inside the quoted argument a quote, backtick, dollar or backslash gets a
    // backslash, then value escaping doubles every backslash, so a quote ends as \\" and one
    // backslash as four, while % becomes %%.
    EXPECT_TRUE(text.contains("Exec=\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`/c\\\\\\\\d/100%%/ż\"\n"));
    f.close();

    ASSERT_TRUE(platform::setAutostart(QString()));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(platform::autostartProgram(), QString());
    EXPECT_TRUE(platform::setAutostart(QString())); // nothing to remove is fine
    // A newline can't sit in one line of the entry, so such a path is refused and no file appears.
    EXPECT_FALSE(platform::setAutostart(QStringLiteral("/opt/a\nb")));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Autostart, RelativeConfigHomeFallsBackToTheHomeFolder)
{
    QTemporaryDir dir;
    EnvGuard home("HOME", dir.path().toUtf8());
    // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config.
    EnvGuard config("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(platform::autostartFilePath(), dir.path() + QStringLiteral("/.config/autostart/lumera.kiosk.desktop"));
}
