#include "fb/shutdown.h"

#include <ibase.h>

#include <mutex>

namespace fb {

namespace {

// What a shutdown callback answers.
constexpr int kAccept = 0;
constexpr int kDecline = 1;

std::mutex g_mutex;
std::function<void(int)> g_handler;
bool g_registered = false;

int onShutdown(const int reason, const int mask, void*)
{
    if (mask != fb_shut_confirmation || reason != fb_shutrsn_signal)
        return kAccept;
    std::function<void(int)> handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (!handler)
        return kAccept;
    handler(reason);
    // Declined: the program closes its attachments itself on the way out.
    return kDecline;
}

} // namespace

void takeOverSignalShutdown(std::function<void(int)> handler)
{
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
    if (g_registered)
        return;
    ISC_STATUS_ARRAY status{};
    if (fb_shutdown_callback(status, onShutdown, fb_shut_confirmation, nullptr) == 0)
        g_registered = true;
}

} // namespace fb
