/*
 * Resolves the program's standard folders and its own path, each from an environment variable when
 * one is set and otherwise from Qt's standard locations, the home folder or the system temp
 * folder. Results go through QDir::cleanPath and withoutTrailingSlash, except that tempFolder
 * always ends in '/' and programPath returns its override unchanged.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

// Keeps a lone "/" so the root folder stays a valid path; "/srv/x//" becomes "/srv/x".
QString withoutTrailingSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QString appDataFolder()
{
    const QString env = qEnvironmentVariable("KIOSK_APPDATA");
    if (!env.isEmpty())
        return withoutTrailingSlash(QDir::cleanPath(env));
    return withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString tempFolder()
{
    QString p = qEnvironmentVariable("TMPDIR");
    if (p.isEmpty())
        p = QDir::tempPath();
    p = QDir::cleanPath(p);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString stateFolder()
{
    const QString env = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored rather than resolved against the working folder.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return withoutTrailingSlash(QDir::cleanPath(env));
    return withoutTrailingSlash(QDir::homePath() + QStringLiteral("/.local/state"));
}

QString programPath()
{
    const QString env = qEnvironmentVariable("KIOSK_PROGRAM_PATH");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationFilePath();
}

QString runtimeFolder()
{
    QString p = qEnvironmentVariable("KIOSK_RUNTIME_DIR");
    if (p.isEmpty())
        p = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temp folder when no runtime folder is known or it cannot be created; the
    // trailing '/' that tempFolder adds is stripped again below.
    if (p.isEmpty() || !QDir().mkpath(p))
        p = tempFolder();
    return withoutTrailingSlash(QDir::cleanPath(p));
}

} // namespace platform
