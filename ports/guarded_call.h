#ifndef AUTOCUT_PORTS_GUARDED_CALL_H
#define AUTOCUT_PORTS_GUARDED_CALL_H

#include <new>
#include <string>

namespace autocut::ports {

// Runs the body of one of ports.h's functions so that nothing escapes to the
// host: an exception (out of memory, or from a scheme's own functions)
// becomes `failure` with the reason in *error where there is one.
template <typename Result, typename Body>
Result GuardedCall(Result failure, std::string* error, Body body) noexcept {
    const char* why = nullptr;
    try {
        return body();
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (...) {
        why = "the port failed unexpectedly";
    }
    if (error != nullptr) {
        try {
            *error = why;
        } catch (...) {
            // Not even the reason fits: the failure itself still says enough.
        }
    }
    return failure;
}

}  // namespace autocut::ports

#endif
