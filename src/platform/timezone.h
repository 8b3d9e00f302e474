#pragma once

namespace platform {

// Names the system's zone file in TZ when TZ is unset. Without it the C library looks at
// /etc/localtime again for every local date-time it converts (a file status call each),
// which is most of the cost of reading date-times from the database. A zone changed while
// the program runs takes effect at its next start; daylight saving needs no change of the
// file. Call first thing in main(), before any thread starts.
void pinLocalTimeZone();

} // namespace platform
