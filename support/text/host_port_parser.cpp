#include "host_port_parser.h"

#include "number_parser.h"

namespace autocut::support {

bool HostAndPort::Parse(const std::string& text, HostAndPort* parsed, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    HostAndPort result;
    std::string portText;
    bool hasPort = false;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) return fail("unclosed [");
        result.host = text.substr(1, close - 1);
        const std::string after = text.substr(close + 1);
        if (!after.empty() && after[0] != ':') return fail("expected :PORT after ]");
        hasPort = !after.empty();
        if (hasPort) portText = after.substr(1);
    } else {
        const size_t colon = text.find(':');
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            return fail("put an IPv6 address in brackets: [V6]:PORT");
        }
        result.host = text.substr(0, colon);
        hasPort = colon != std::string::npos;
        if (hasPort) portText = text.substr(colon + 1);
    }
    if (result.host.find_first_of("/?#[] ") != std::string::npos) return fail("not a host name");
    if (hasPort) {
        uint32_t port = 0;
        if (portText.empty()) return fail("empty port");
        if (!ParseNumber(portText, 65535, &port)) return fail("port " + portText + " is not a number up to 65535");
        result.port = static_cast<uint16_t>(port);
    }
    *parsed = result;
    return true;
}

}  // namespace autocut::support
