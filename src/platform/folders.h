#pragma once

#include <QString>

namespace platform {

// Roaming application data: $KIOSK_APPDATA, else ~/.local/share; no trailing separator.
QString appDataFolder();
// $TMPDIR when set and non-empty, else the system temp folder; with a trailing '/'.
QString tempFolder();
// The user's own state folder (logs): $XDG_STATE_HOME when absolute, else ~/.local/state;
// no trailing separator.
QString stateFolder();
// The running program's full path ($KIOSK_PROGRAM_PATH overrides it for tests).
QString programPath();
// Folder for lock files and sockets: $KIOSK_RUNTIME_DIR, else the user's
// runtime folder, else the temp folder; created when missing; no trailing separator.
QString runtimeFolder();

} // namespace platform
