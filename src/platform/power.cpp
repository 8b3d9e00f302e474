/*
 * Talks to logind on the system bus to keep the machine awake and to power it off. Both functions
 * obtain a fresh proxy from loginManager, which yields null when the bus or the service is
 * missing. keepAwake takes one idle-and-sleep inhibitor in block mode and keeps its descriptor in
 * a function-local static, so it stays open until the process ends; powerOff can be replaced by a
 * shell command from the environment.
 */
#include "platform/power.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QProcess>
#include <QtDebug>

#include <memory>

namespace platform {

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kInterface = "org.freedesktop.login1.Manager";

// logind's manager on the system bus; null when the bus or the service is not there.
std::unique_ptr<QDBusInterface> loginManager()
{
    // An unconnected bus or an invalid interface both give null, so callers only test for null.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return nullptr;
    auto logind = std::make_unique<QDBusInterface>(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                   QString::fromLatin1(kInterface), bus);
    if (!logind->isValid())
        return nullptr;
    return logind;
}

} // namespace

bool keepAwake()
{
    // The inhibitor lasts while its descriptor is open: keep it for the process.
    static QMutex mutex;
    static QDBusUnixFileDescriptor held;
    // The mutex keeps concurrent first calls from each taking an inhibitor.
    QMutexLocker lock(&mutex);
    // Once held, later calls return true without contacting logind.
    if (held.isValid())
        return true;
    const std::unique_ptr<QDBusInterface> logind = loginManager();
    if (!logind)
        return false;
    // Bounds the wait to 5000 ms so a stuck logind cannot stall the caller indefinitely.
    logind->setTimeout(5000);
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        logind->call(QStringLiteral("Inhibit"), QStringLiteral("idle:sleep"),
                     QStringLiteral("lumera.kiosk"),
                     QStringLiteral("Stanowisko samoobsługowe musi pozostać włączone"),
                     QStringLiteral("block"));
    if (!reply.isValid()) {
        qWarning("keep awake: %s", qPrintable(reply.error().message()));
        return false;
    }
    held = reply.value();
    // A reply carrying an invalid descriptor counts as failure and leaves nothing held, so a later
    // call tries again.
    return held.isValid();
}

bool powerOff()
{
    const QString command = qEnvironmentVariable("KIOSK_POWEROFF_COMMAND");
    if (!command.isEmpty())
        return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}) == 0;

    const std::unique_ptr<QDBusInterface> logind = loginManager();
    if (!logind)
        return false;
    const QDBusMessage reply = logind->call(QStringLiteral("PowerOff"), false);
    // Any reply that is not an error counts as accepted.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qWarning("power off: %s", qPrintable(reply.errorMessage()));
        return false;
    }
    return true;
}

} // namespace platform
