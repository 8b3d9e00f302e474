#pragma once

// Internal: access to the client library's master interface, owning handles and status handling.
#include <firebird/Interface.h>

#include <type_traits>
#include <utility>

#include "fb/charset.h"
#include "fb/error.h"

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Sole owner of one client-library interface: released (or disposed) when dropped.
// A call that ends the object on success (close, free, commit, detach) releases it
// itself; forget() then lets go without a second release.
template <typename T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset(T* p = nullptr) noexcept
    {
        if (m_p) {
            if constexpr (std::is_base_of_v<Firebird::IReferenceCounted, T>)
                m_p->release();
            else
                m_p->dispose();
        }
        m_p = p;
    }
    void forget() noexcept { m_p = nullptr; }
    T* take() noexcept { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};

// A status vector that turns a failed call into fb::Error, its texts read in the
// connection's character set.
class Status {
public:
    explicit Status(Charset charset = Charset());
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const;
    Error error() const; // the failure as fb::Error
    void check();        // throws fb::Error when the last call failed
    void clear() { m_wrapper.clearException(); }

private:
    Ref<Firebird::IStatus> m_status;
    Firebird::CheckStatusWrapper m_wrapper;
    Charset m_charset;
};

// Ends an object by a call that releases it on success (close, free, detach, commit,
// rollback); when that call fails the object is released anyway. Never throws.
template <typename T, typename F> void endQuietly(Ref<T>& r, F&& call) noexcept
{
    if (!r)
        return;
    Status st;
    call(r.get(), st.get());
    if (st.failed())
        r.reset();
    else
        r.forget();
}

} // namespace fb::detail
