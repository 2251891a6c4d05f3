#ifndef AUTOCUT_PLATFORM_LOCK_H
#define AUTOCUT_PLATFORM_LOCK_H

#include "native_lock.h"

namespace autocut {

// The engine's lock: a critical section on Windows, a mutex elsewhere.
class CLock {
public:
    CLock() noexcept;
    ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void Enter() noexcept;
    void Leave() noexcept;

private:
    NativeLock native_;
};

// Holds a CLock for the length of a scope.
class CLockGuard {
public:
    explicit CLockGuard(CLock& lock) noexcept : lock_(lock) { lock_.Enter(); }
    ~CLockGuard() { lock_.Leave(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CLock& lock_;
};

}  // namespace autocut

#endif
