#pragma once

namespace platform {

// Keeps the computer from idling into sleep while the program runs (a logind
// inhibitor held until the process ends). False when logind is unavailable.
bool keepAwake();

// Asks logind to power the computer off; true when the request was accepted.
// $KIOSK_POWEROFF_COMMAND, when set, is run through /bin/sh instead (true on
// exit code 0), for stations without logind and for tests.
bool powerOff();

} // namespace platform
