#pragma once

#include <functional>

namespace fb {

// Once the client library has attached it handles SIGINT and SIGTERM itself, shutting
// every attachment down from its own thread while the program goes on using them.
// After this call a signal reaches `handler` instead (on the library's thread), and the
// library's own shutdown is declined, so the program can end its work in order.
// A second call replaces the handler.
void takeOverSignalShutdown(std::function<void(int reason)> handler);

} // namespace fb
