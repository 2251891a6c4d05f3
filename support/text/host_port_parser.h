#ifndef AUTOCUT_SUPPORT_HOST_PORT_PARSER_H
#define AUTOCUT_SUPPORT_HOST_PORT_PARSER_H

#include <cstdint>
#include <optional>
#include <string>

namespace autocut::support {

// A host and perhaps a port, as written in "HOST", "HOST:PORT", "[V6]",
// "[V6]:PORT" or ":PORT". Each user decides what an empty host or a missing
// port means to it (a printer's address needs a host; a listener does not).
struct HostAndPort {
    std::string host;              // without brackets; empty for ":PORT"
    std::optional<uint16_t> port;  // none when not written

    // False with a reason when the text is not of that form; an IPv6 address
    // must be in brackets, since its colons would make the port ambiguous.
    static bool Parse(const std::string& text, HostAndPort* parsed, std::string* error);
};

}  // namespace autocut::support

#endif
