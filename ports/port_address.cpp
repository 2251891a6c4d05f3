#include "port_address.h"

#include "host_port_parser.h"

namespace autocut::ports {

namespace {

bool StartsWith(const std::string& text, const char* prefix, std::string* rest) {
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    *rest = text.substr(p.size());
    return true;
}

}  // namespace

bool PortAddress::Parse(const std::string& text, PortAddress* address, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    PortAddress a;
    std::string rest;
    if (StartsWith(text, "tcp://", &rest)) {
        a.kind = Kind::Tcp;
        support::HostAndPort target;
        if (!support::HostAndPort::Parse(rest, &target, error)) return false;
        if (target.host.empty()) return fail("no host");
        if (target.port == 0) return fail("port 1 to 65535");
        a.host = target.host;
        a.port = target.port.value_or(9100);
    } else if (StartsWith(text, "serial:", &rest)) {
        a.kind = Kind::Serial;
        const size_t query = rest.find('?');
        a.path = rest.substr(0, query);
        if (a.path.empty()) return fail("no device");
        if (query != std::string::npos && !SerialLine::Parse(rest.substr(query + 1), &a.serial, error)) return false;
    } else if (StartsWith(text, "usb:", &rest)) {
        a.kind = Kind::Usb;
        if (!UsbAddress::Parse(text, &a.usb, error)) return false;
        a.path = a.usb.path;
    } else {
        return fail("not a tcp://, serial: or usb: address");
    }
    *address = a;
    return true;
}

}  // namespace autocut::ports
