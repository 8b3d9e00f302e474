/*
 * Leaves an existing TZ untouched; otherwise sets it and has tzset read it once.
 */
#include "platform/timezone.h"

#include <cstdlib>
#include <ctime>

namespace platform {

void pinLocalTimeZone()
{
    if (std::getenv("TZ"))
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

} // namespace platform
