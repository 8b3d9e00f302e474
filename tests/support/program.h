#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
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
