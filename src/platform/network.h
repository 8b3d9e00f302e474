#pragma once

#include <QString>

namespace platform {

// Hardware address of the first physical, non-loopback adapter ("device" link
// present) in interface-name order, as "00-1A-2B-3C-4D-5E"; when there is none,
// the first other non-loopback interface with a non-zero address; empty when
// nothing qualifies. sysfsRoot lets tests point at a fake tree.
QString firstAdapterAddress(const QString& sysfsRoot = QStringLiteral("/sys/class/net"));

} // namespace platform
