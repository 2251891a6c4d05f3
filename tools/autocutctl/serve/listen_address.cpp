#include "listen_address.h"

#include <algorithm>
#include <cctype>

namespace autocut::tools::serve {

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Four decimal parts of at most 255, no more.
bool IsIpv4(const std::string& host) {
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t end = part == 3 ? host.size() : host.find('.', start);
        if (end == std::string::npos) return false;
        const std::string digits = host.substr(start, end - start);
        if (!AllDigits(digits) || digits.size() > 3 || std::stoi(digits) > 255) return false;
        start = end + 1;
    }
    return true;
}

bool IsIpv6(const std::string& host) {
    return host.find(':') != std::string::npos &&
           std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool ListenAddress::Parse(const std::string& text, ListenAddress* out, std::string* error) {
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            *error = "--listen " + text + ": an IPv6 address is written [ADDRESS]:PORT";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        if (!IsIpv6(host)) {
            *error = "--listen " + text + ": " + host + " is not an IPv6 address";
            return false;
        }
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || colon == 0 || text.find(':') != colon) {
            *error = "--listen " + text + ": give HOST:PORT, as in " + kDefault;
            return false;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (!AllDigits(port) || port.size() > 5 || std::stoi(port) > 65535) {
        *error = "--listen " + text + ": the port must be a number from 0 to 65535, not \"" + port + "\"";
        return false;
    }
    out->host = host;
    out->port = static_cast<uint16_t>(std::stoi(port));
    return true;
}

bool ListenAddress::IsLoopback(const std::string& host) {
    const std::string name = Lower(host);
    if (name == "localhost" || name == "localhost." || name == "::1") return true;
    return IsIpv4(name) && name.compare(0, 4, "127.") == 0;
}

bool ListenAddress::IsWildcard(const std::string& host) { return host == "0.0.0.0" || host == "::"; }

bool ListenAddress::IsAddressLiteral(const std::string& host) { return IsIpv4(host) || IsIpv6(host); }

std::string ListenAddress::HostPort(const std::string& host, uint16_t port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace autocut::tools::serve
