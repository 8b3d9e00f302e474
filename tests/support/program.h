#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <functional>

namespace testy {

// A program of this build (the terminal, its tools), found from the test program's folder;
// empty when it is not built.
inline QString program(const char* nazwa = "ValmorentaKiosk")
{
    const QString tu = QCoreApplication::applicationDirPath();
    for (const QString& p : {tu + QStringLiteral("/../src/"), tu + QStringLiteral("/../../src/")})
        if (QFileInfo(p + QLatin1String(nazwa)).isExecutable())
            return QFileInfo(p + QLatin1String(nazwa)).canonicalFilePath();
    return {};
}

// The terminal run as a station of its own: on the offscreen platform, with its settings,
// data and temporary files under `katalog`, its instance lock in `runtime`, and a power-off
// that only leaves the file "wylaczono" in `katalog`.
inline QProcessEnvironment srodowisko_stacji(const QString& katalog, const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("KIOSK_RUNTIME_DIR"));
    env.insert(QStringLiteral("KIOSK_SETTINGS_FILE"), katalog + QStringLiteral("/registry.json"));
    env.insert(QStringLiteral("KIOSK_APPDATA"), katalog + QStringLiteral("/appdata"));
    env.insert(QStringLiteral("TMPDIR"), katalog);
    env.insert(QStringLiteral("KIOSK_POWEROFF_COMMAND"), QStringLiteral("touch '") + katalog + QStringLiteral("/wylaczono'"));
    return env;
}

// Waits up to `ms` for a condition that another process makes true, looking every `krokMs`.
inline bool czekaj(const std::function<bool()>& warunek, int ms, int krokMs = 20)
{
    QDeadlineTimer termin(ms);
    while (!termin.hasExpired()) {
        if (warunek())
            return true;
        QThread::msleep(krokMs);
    }
    return warunek();
}

} // namespace testy
