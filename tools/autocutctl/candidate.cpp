#include "candidate.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "network_range.h"

namespace autocut::tools {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a ports file name may hold: letters, digits, '.', '_' and '-'; runs
// of anything else become one '-', none at either end.
std::string NameOf(const std::string& text, bool lowerCase) {
    std::string name;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0 || c == '.' || c == '_' || c == '-') {
            name += lowerCase ? static_cast<char>(std::tolower(u)) : c;
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

std::string BaseName(const Candidate& c) {
    if (!c.model.empty()) {
        const std::string model = NameOf(c.model, true);
        if (!model.empty()) return model;
    }
    switch (c.kind) {
        case Candidate::Kind::Usb: {
            std::string name = "usb-" + Hex4(c.vendorId) + "-" + Hex4(c.productId);
            const std::string serial = NameOf(c.serial, false);
            return serial.empty() ? name : name + "-" + serial;
        }
        case Candidate::Kind::Serial: {
            // The device's own name: ttyUSB0, COM3.
            const size_t slash = c.path.find_last_of("/\\");
            const std::string name = NameOf(slash == std::string::npos ? c.path : c.path.substr(slash + 1), false);
            return name.empty() ? "serial" : name;
        }
        case Candidate::Kind::Tcp:
            break;
    }
    std::string name = "tcp-" + NameOf(c.host, false);
    for (char& ch : name) {
        if (ch == '.') ch = '-';
    }
    return c.port == NetworkRange::kDefaultPort ? name : name + "-" + std::to_string(c.port);
}

}  // namespace

Candidate Candidate::OfUsb(const ports::UsbPrinter& printer) {
    Candidate c;
    c.kind = Kind::Usb;
    c.address = printer.address;
    c.path = printer.path;
    c.vendorId = printer.vendorId;
    c.productId = printer.productId;
    c.serial = printer.serial;
    c.deviceId = printer.deviceId;
    c.manufacturer = DeviceIdField(printer.deviceId, "MFG", "MANUFACTURER");
    c.model = DeviceIdField(printer.deviceId, "MDL", "MODEL");
    c.problem = printer.problem;
    return c;
}

Candidate Candidate::OfSerial(const ports::SerialDevice& line) {
    Candidate c;
    c.kind = Kind::Serial;
    c.address = line.address;
    c.path = line.path;
    c.description = line.description;
    return c;
}

Candidate Candidate::OfTcp(const std::string& host, int port) {
    Candidate c;
    c.kind = Kind::Tcp;
    c.host = host;
    c.port = port;
    c.address = "tcp://" + host + ":" + std::to_string(port);
    return c;
}

const char* KindName(Candidate::Kind kind) {
    switch (kind) {
        case Candidate::Kind::Usb:
            return "usb";
        case Candidate::Kind::Serial:
            return "serial";
        case Candidate::Kind::Tcp:
            break;
    }
    return "tcp";
}

std::string DeviceIdField(const std::string& deviceId, const std::string& key, const std::string& longKey) {
    size_t start = 0;
    while (start < deviceId.size()) {
        size_t end = deviceId.find(';', start);
        if (end == std::string::npos) end = deviceId.size();
        const std::string field = deviceId.substr(start, end - start);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            std::string name = Trimmed(field.substr(0, colon));
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name == key || name == longKey) return Trimmed(field.substr(colon + 1));
        }
        start = end + 1;
    }
    return {};
}

void NameCandidates(std::vector<Candidate>* candidates) {
    std::set<std::string> taken;
    for (Candidate& c : *candidates) {
        const std::string base = BaseName(c);
        std::string name = base;
        // A name that reads as an address would be taken for one in a ports file.
        std::string why;
        if (ports::CheckPortAddress(name, &why)) name = "printer-" + name;
        const std::string first = name;
        for (int n = 2; !taken.insert(name).second; ++n) name = first + "-" + std::to_string(n);
        c.name = name;
    }
}

}  // namespace autocut::tools
