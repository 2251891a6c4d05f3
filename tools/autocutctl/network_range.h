#ifndef AUTOCUT_TOOLS_NETWORK_RANGE_H
#define AUTOCUT_TOOLS_NETWORK_RANGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace autocut::tools {

// The IPv4 addresses that discover --network tries, read from
// "192.0.2.0/24" or "192.0.2.0/24:9100" (a bare address is a /32).
class NetworkRange {
public:
    // The raw-TCP port printers listen on unless the range says another.
    static constexpr int kDefaultPort = 9100;
    // Wider than this takes --large-range: a mistyped prefix should not
    // start thousands of connections to someone else's network.
    static constexpr int kWidestUnasked = 22;
    // Never wider, asked or not: a /16 is already 65534 hosts.
    static constexpr int kWidest = 16;

    // False with a one-line reason that quotes `text` and says what is
    // accepted; *out is then unchanged. A network whose host bits are set is
    // refused with the network it may have meant.
    static bool Parse(const std::string& text, bool largeAllowed, NetworkRange* out, std::string* error);

    // The hosts to try, in order: for a /30 or wider the network's own
    // address and its broadcast address are left out; a /31 has two hosts
    // and a /32 one.
    std::vector<std::string> Hosts() const;
    int Port() const { return port_; }
    // "192.0.2.0/24", as it would be given.
    std::string Text() const;

private:
    uint32_t network_ = 0;
    int prefix_ = 32;
    int port_ = kDefaultPort;
};

// "192.0.2.7" of an address in host order.
std::string Ipv4Text(uint32_t address);

}  // namespace autocut::tools

#endif
