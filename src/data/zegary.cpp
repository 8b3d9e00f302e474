/*
 * Supplies a millisecond tick and the local date and time. Each can be replaced by a function
 * installed under one shared mutex; an empty function means the real clock is read. Installed
 * functions are called while the mutex is held, so they must not call ustaw_tick or ustaw_lokalny,
 * because the non-recursive QMutex would deadlock.
 */
#include "data/zegary.h"

#include <QElapsedTimer>
#include <QMutex>

namespace zegary {
namespace {
QMutex mutex;
std::function<quint32()> tickFn;
std::function<QDateTime()> localFn;
} // namespace

quint32 tick()
{
    {
        QMutexLocker lock(&mutex);
        if (tickFn)
            return tickFn();
    }
    // Started once, on the first real read; initialising a function-local static is thread-safe in
    // C++.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Milliseconds of the monotonic clock since its own start (system boot on Linux).
    return quint32(quint64(timer.msecsSinceReference() + timer.elapsed()) & 0xffffffffu);
}

QDateTime lokalny()
{
    {
        QMutexLocker lock(&mutex);
        if (localFn)
            return localFn();
    }
    return QDateTime::currentDateTime();
}

void ustaw_tick(std::function<quint32()> f)
{
    QMutexLocker lock(&mutex);
    tickFn = std::move(f);
}

void ustaw_lokalny(std::function<QDateTime()> f)
{
    QMutexLocker lock(&mutex);
    localFn = std::move(f);
}
} // namespace zegary
