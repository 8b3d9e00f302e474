#pragma once

// Internal: access to the client library's master interface and status handling.
#include <firebird/Interface.h>

#include "fb/error.h"

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status vector that turns a failed call into fb::Error.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const;
    void check(); // throws fb::Error when the last call failed
    void clear() { m_wrapper.clearException(); }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace fb::detail
