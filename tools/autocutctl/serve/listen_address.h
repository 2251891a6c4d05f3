#ifndef AUTOCUT_TOOLS_SERVE_LISTEN_ADDRESS_H
#define AUTOCUT_TOOLS_SERVE_LISTEN_ADDRESS_H

#include <cstdint>
#include <optional>
#include <string>

namespace autocut::tools::serve {

// Where the server listens, as --listen gives it: HOST:PORT, an IPv6 host in
// brackets ([::1]:8631), port 0 for any free one.
struct ListenAddress {
    static constexpr const char* kDefault = "127.0.0.1:8631";

    std::string host;  // without brackets
    uint16_t port = 0;

    // False, with the reason in *error, for text that is not HOST:PORT.
    static bool Parse(const std::string& text, ListenAddress* out, std::string* error);
    // Whether the host reaches this computer alone: localhost, 127.0.0.0/8, ::1.
    static bool IsLoopback(const std::string& host);
    // Whether the host is every address of the computer: 0.0.0.0, ::.
    static bool IsWildcard(const std::string& host);
    // Whether the host is an IPv4 or IPv6 address rather than a name.
    static bool IsAddressLiteral(const std::string& host);

    // host:port as a URL writes it: [::1]:8631.
    static std::string HostPort(const std::string& host, uint16_t port);
};

}  // namespace autocut::tools::serve

#endif
