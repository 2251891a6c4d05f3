#include "port_address.h"

#include "serial_port.h"

namespace autocut::ports {

namespace {

bool ParseNumber(const std::string& text, uint32_t max, uint32_t* value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long n = std::stoul(text);
    if (n > max) return false;
    *value = static_cast<uint32_t>(n);
    return true;
}

bool StartsWith(const std::string& text, const char* prefix, std::string* rest) {
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    *rest = text.substr(p.size());
    return true;
}

}  // namespace

bool PortAddress::Parse(const std::string& text, PortAddress* address, std::string* error) {
    PortAddress a;
    std::string rest;
    auto fail = [&](const std::string& why) {
        *error = "bad port address \"" + text + "\": " + why;
        return false;
    };

    if (StartsWith(text, "tcp://", &rest)) {
        a.kind = Kind::Tcp;
        std::string portText;
        if (!rest.empty() && rest[0] == '[') {
            const size_t close = rest.find(']');
            if (close == std::string::npos) return fail("unclosed [");
            a.host = rest.substr(1, close - 1);
            const std::string after = rest.substr(close + 1);
            if (!after.empty() && after[0] != ':') return fail("expected :PORT after ]");
            if (!after.empty()) portText = after.substr(1);
            if (!after.empty() && portText.empty()) return fail("empty port");
        } else {
            const size_t colon = rest.find(':');
            a.host = rest.substr(0, colon);
            if (colon != std::string::npos) {
                portText = rest.substr(colon + 1);
                if (portText.empty()) return fail("empty port");
            }
        }
        if (a.host.empty()) return fail("no host");
        if (a.host.find_first_of("/?# ") != std::string::npos) return fail("not a host name");
        uint32_t port = 9100;
        if (!portText.empty() && (!ParseNumber(portText, 65535, &port) || port == 0)) return fail("port 1 to 65535");
        a.port = static_cast<int>(port);
    } else if (StartsWith(text, "serial:", &rest)) {
        a.kind = Kind::Serial;
        const size_t query = rest.find('?');
        a.path = rest.substr(0, query);
        if (a.path.empty()) return fail("no device");
        if (query != std::string::npos) {
            std::string baud;
            if (!StartsWith(rest.substr(query + 1), "baud=", &baud) || !ParseNumber(baud, 4000000, &a.baud)) {
                return fail("expected ?baud=N");
            }
            if (!SerialPort::SupportedBaud(a.baud)) return fail("unsupported baud rate " + baud);
        }
    } else if (StartsWith(text, "usb:", &rest)) {
        a.kind = Kind::Usb;
        a.path = rest;
        if (a.path.empty()) return fail("no device");
    } else if (text == "sim" || StartsWith(text, "sim:", &rest) || StartsWith(text, "sim?", &rest)) {
        a.kind = Kind::Sim;
        const std::string body = text.substr(3);
        const size_t query = body.find('?');
        a.path = body.empty() || body[0] != ':' ? "" : body.substr(1, query == std::string::npos ? std::string::npos : query - 1);
        if (body.size() > 0 && body[0] == ':' && a.path.empty()) return fail("no state file after sim:");
        if (query != std::string::npos) {
            std::string why;
            if (!sim::SimFaults::Parse(body.substr(query + 1), &a.faults, &why)) return fail(why);
        }
    } else {
        return fail("expected tcp://HOST[:PORT], serial:DEVICE[?baud=N], usb:PATH or sim[:STATEFILE]");
    }
    *address = a;
    return true;
}

}  // namespace autocut::ports
