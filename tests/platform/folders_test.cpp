/*
 * Checks the platform folder helpers under controlled environment variables: overrides are taken
 * with the trailing separator normalised, empty or relative values fall back to the defaults, and
 * the runtime folder is created when asked for.
 */
#include "platform/folders.h"

#include "support/envguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Callers join these with file names, so the separators at the end matter.
TEST(Folders, OverridesAndSeparators)
{
    QTemporaryDir dir;
    {
        EnvGuard appdata("KIOSK_APPDATA", (dir.path() + QStringLiteral("/appdata/")).toUtf8());
        // The trailing slash given in KIOSK_APPDATA is removed.
        EXPECT_EQ(platform::appDataFolder(), dir.path() + QStringLiteral("/appdata"));
    }
    {
        // An empty KIOSK_APPDATA counts as unset, so XDG_DATA_HOME is used as it stands.
        EnvGuard appdata("KIOSK_APPDATA", QByteArray());
        EnvGuard data("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
        EXPECT_EQ(platform::appDataFolder(), dir.path() + QStringLiteral("/data"));
    }
    {
        EnvGuard tmp("TMPDIR", dir.path().toUtf8());
        // The temporary folder is the other way round: it keeps one slash at the end, added when
        // TMPDIR has none.
        EXPECT_EQ(platform::tempFolder(), dir.path() + QLatin1Char('/'));
    }
    {
        // With TMPDIR empty the default folder is used, still ending in exactly one slash.
        EnvGuard tmp("TMPDIR", "");
        EXPECT_TRUE(platform::tempFolder().endsWith(QLatin1Char('/')));
        EXPECT_FALSE(platform::tempFolder().endsWith(QStringLiteral("//")));
    }
    {
        EnvGuard state("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state/")).toUtf8());
        EXPECT_EQ(platform::stateFolder(), dir.path() + QStringLiteral("/state"));
    }
    // An empty or relative XDG_STATE_HOME falls back to ~/.local/state.
    for (const char* state : {"", "wzgledny"}) {
        EnvGuard g("XDG_STATE_HOME", state);
        EXPECT_EQ(platform::stateFolder(), QDir::homePath() + QStringLiteral("/.local/state")) << state;
    }
    {
        EnvGuard prog("KIOSK_PROGRAM_PATH", "/opt/lumera/ValmorentaKiosk");
        EXPECT_EQ(platform::programPath(), QStringLiteral("/opt/lumera/ValmorentaKiosk"));
    }
    {
        EnvGuard prog("KIOSK_PROGRAM_PATH", QByteArray());
        // Without the override, the running executable's path.
        EXPECT_EQ(platform::programPath(), QCoreApplication::applicationFilePath());
    }
    {
        EnvGuard run("KIOSK_RUNTIME_DIR", (dir.path() + QStringLiteral("/run/x/")).toUtf8());
        EXPECT_EQ(platform::runtimeFolder(), dir.path() + QStringLiteral("/run/x"));
        // Asking for the runtime folder creates it, missing parents included.
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/run/x")).exists());
    }
}
