#pragma once

#include <QString>

namespace platform {

// Start at logon through an XDG autostart entry
// ($XDG_CONFIG_HOME or ~/.config)/autostart/lumera.kiosk.desktop.
// A non-empty path writes the entry; an empty one removes it.
bool setAutostart(const QString& programPath);
// The program the entry starts; empty when there is no (enabled) entry.
QString autostartProgram();
QString autostartFilePath();

} // namespace platform
