/*
 * Manages an XDG autostart desktop entry for the kiosk program. setAutostart writes the entry with
 * the program path quoted for Exec=, or removes the entry when the path is empty. autostartProgram
 * reads the entry back and undoes the same quoting through programFromExec. Both find the file
 * through autostartFilePath, which falls back to ~/.config when XDG_CONFIG_HOME is unset or
 * relative.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace platform {

namespace {

// Exec= quoting of the desktop entry format: the argument is quoted with its
// special characters escaped, then the value itself escapes backslashes.
QString execValue(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // % would start a field code in Exec, so it is doubled.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Each backslash is doubled again because the value itself is a string with escape sequences;
    // the example above is stored as "/opt/a\\$b".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

QString programFromExec(const QString& value)
{
    QString s;
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it is.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            s += n == QLatin1Char('s')   ? QChar(' ')
                 : n == QLatin1Char('t') ? QChar('\t')
                 : n == QLatin1Char('n') ? QChar('\n')
                 : n == QLatin1Char('r') ? QChar('\r')
                                         : n;
        } else {
            s += value[i];
        }
    }
    s.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!s.startsWith(QLatin1Char('"')))
        return s.section(QLatin1Char(' '), 0, 0);
    QString out;
    for (int i = 1; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size())
            out += s[++i];
        else if (s[i] == QLatin1Char('"'))
            break;
        else
            out += s[i];
    }
    return out;
}

} // namespace

QString autostartFilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification requires.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/lumera.kiosk.desktop");
}

bool setAutostart(const QString& programPath)
{
    const QString path = autostartFilePath();
    if (programPath.isEmpty()) {
        // Removing an entry that is not there counts as success.
        if (!QFile::exists(path))
            return true;
        if (!QFile::remove(path)) {
            qWarning("autostart: cannot remove %s", qPrintable(path));
            return false;
        }
        return true;
    }
    // A line break would end the Exec= line and split the entry.
    if (programPath.contains(QLatin1Char('\n')) || programPath.contains(QLatin1Char('\r'))) {
        qWarning("autostart: a program path with a line break cannot be started at logon");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning("autostart: cannot create the folder of %s", qPrintable(path));
        return false;
    }
    const QByteArray data = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=lumera.kiosk\n"
                                           "Exec=%1\n"
                                           "Terminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(execValue(programPath))
                                .toUtf8();
    // commit replaces the file whole, so a failed write leaves the previous entry.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        qWarning("autostart: cannot write %s: %s", qPrintable(path), qPrintable(f.errorString()));
        return false;
    }
    return true;
}

QString autostartProgram()
{
    QFile f(autostartFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString exec;
    bool inEntry = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Any group header switches groups; only keys inside [Desktop Entry] count.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Hidden=true or X-GNOME-Autostart-enabled=false disables the entry and gives an empty
        // result, even when Exec came earlier.
        if ((key == QLatin1String("Hidden") || key == QLatin1String("X-GNOME-Autostart-enabled"))
            && value == QLatin1String(key == QLatin1String("Hidden") ? "true" : "false"))
            return {};
        // When Exec appears more than once, the last one wins.
        if (key == QLatin1String("Exec"))
            exec = value;
    }
    // With no Exec key the value is empty, and so is the result.
    return programFromExec(exec);
}

} // namespace platform
