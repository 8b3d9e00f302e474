#pragma once

#include <QDateTime>
#include <functional>

// The station's clocks, replaceable in tests so that nobody waits for real minutes.
namespace zegary {
// Milliseconds since an arbitrary start, 32 bits, wrapping like the system tick count.
quint32 tick();
// The station's own date and time.
QDateTime lokalny();

void ustaw_tick(std::function<quint32()> f);     // empty function: the real clock again
void ustaw_lokalny(std::function<QDateTime()> f);
} // namespace zegary
