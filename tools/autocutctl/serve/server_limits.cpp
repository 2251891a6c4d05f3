#include "server_limits.h"

#include <cstdint>

namespace autocut::tools::serve {

namespace {

// A whole number from 1 to `most`, digits only.
bool Whole(const char* name, const char* text, uint64_t most, uint64_t* value, std::string* error) {
    const std::string s(text);
    uint64_t v = 0;
    bool ok = !s.empty() && s.size() <= 19;
    for (const char c : s) {
        if (c < '0' || c > '9') ok = false;
        if (ok) v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok || v == 0 || v > most) {
        *error = std::string(name) + " must be a whole number from 1 to " + std::to_string(most) + ", not \"" + s +
                 "\"";
        return false;
    }
    *value = v;
    return true;
}

}  // namespace

bool ServerLimits::FromEnvironment(const char* deadlineText, const char* connectionsText, ServerLimits* out,
                                   std::string* error) {
    ServerLimits limits;
    uint64_t value = 0;
    if (deadlineText) {
        if (!Whole(kDeadlineVariable, deadlineText, 3600000, &value, error)) return false;
        limits.deadline = std::chrono::milliseconds(value);
    }
    if (connectionsText) {
        if (!Whole(kConnectionsVariable, connectionsText, 4096, &value, error)) return false;
        limits.connections = static_cast<size_t>(value);
    }
    *out = limits;
    return true;
}

}  // namespace autocut::tools::serve
