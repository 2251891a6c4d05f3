#ifndef AUTOCUT_TOOLS_SERVE_SERVER_LIMITS_H
#define AUTOCUT_TOOLS_SERVE_SERVER_LIMITS_H

#include <chrono>
#include <cstddef>
#include <string>

namespace autocut::tools::serve {

// What keeps a client from holding the server: how long a connection may
// take to send a request or to take an answer, and how many connections are
// served at once. Tests shorten them through the environment, so that a
// silent client is seen to be let go in a second rather than half a minute.
struct ServerLimits {
    static constexpr const char* kDeadlineVariable = "AUTOCUT_SERVE_DEADLINE_MS";
    static constexpr const char* kConnectionsVariable = "AUTOCUT_SERVE_CONNECTIONS";

    // From a request's first byte awaited to its last, and for each write.
    std::chrono::milliseconds deadline{30000};
    // Beyond it, a connection gets 503.
    size_t connections = 256;

    // The defaults, each replaced by its variable when it is set (a text for
    // it, null when unset). False, with the reason in *error, for a value
    // that is not a whole number in range.
    static bool FromEnvironment(const char* deadlineText, const char* connectionsText, ServerLimits* out,
                                std::string* error);
};

}  // namespace autocut::tools::serve

#endif
