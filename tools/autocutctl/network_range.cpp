#include "network_range.h"

#include <cstdlib>

#include "argument_parsers.h"

namespace autocut::tools {

namespace {

// Four decimal parts of 0 to 255, nothing else: no leading sign, no hex.
bool ParseIpv4(const std::string& text, uint32_t* out) {
    uint32_t address = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
        const size_t start = at;
        uint32_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) {
            value = value * 10 + static_cast<uint32_t>(text[at] - '0');
            ++at;
        }
        if (at == start || value > 255) return false;
        address = address << 8 | value;
    }
    if (at != text.size()) return false;
    *out = address;
    return true;
}

uint32_t Mask(int prefix) { return prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix); }

}  // namespace

std::string Ipv4Text(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool NetworkRange::Parse(const std::string& text, bool largeAllowed, NetworkRange* out, std::string* error) {
    const std::string quoted = "--network " + text;
    auto fail = [&](const std::string& why) {
        *error = quoted + ": " + why;
        return false;
    };
    const std::string form = "expected an IPv4 network as ADDRESS/PREFIX[:PORT], as 192.0.2.0/24 or 192.0.2.0/24:9100";
    std::string rest = text;
    NetworkRange range;
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        uint32_t port = 0;
        std::string why;
        if (!ParseNumberArgument("the port", rest.substr(colon + 1), 1, 65535, &port, &why)) return fail(why);
        range.port_ = static_cast<int>(port);
        rest.erase(colon);
    }
    const size_t slash = rest.find('/');
    const std::string address = rest.substr(0, slash);
    if (!ParseIpv4(address, &range.network_)) return fail(form);
    if (slash != std::string::npos) {
        const std::string prefix = rest.substr(slash + 1);
        if (prefix.empty() || prefix.size() > 2 || prefix.find_first_not_of("0123456789") != std::string::npos ||
            std::atoi(prefix.c_str()) > 32) {
            return fail("the prefix must be a number from " + std::to_string(kWidest) + " to 32");
        }
        range.prefix_ = std::atoi(prefix.c_str());
    }
    if (range.prefix_ < kWidest) {
        return fail("a /" + std::to_string(range.prefix_) + " is too wide to scan: at most a /" +
                    std::to_string(kWidest) + " at a time");
    }
    if (range.prefix_ < kWidestUnasked && !largeAllowed) {
        return fail("a /" + std::to_string(range.prefix_) + " is " +
                    std::to_string((uint64_t{1} << (32 - range.prefix_)) - 2) + " hosts, more than a /" +
                    std::to_string(kWidestUnasked) + ": add --large-range to scan it all the same");
    }
    const uint32_t network = range.network_ & Mask(range.prefix_);
    if (network != range.network_) {
        return fail("the address has host bits set: the network is " + Ipv4Text(network) + "/" +
                    std::to_string(range.prefix_));
    }
    *out = range;
    return true;
}

std::vector<std::string> NetworkRange::Hosts() const {
    const uint64_t size = uint64_t{1} << (32 - prefix_);
    // A /31 is a point-to-point link, whose two addresses are both hosts.
    const uint64_t skip = size >= 4 ? 1 : 0;
    std::vector<std::string> hosts;
    hosts.reserve(static_cast<size_t>(size - 2 * skip));
    for (uint64_t offset = skip; offset < size - skip; ++offset) {
        hosts.push_back(Ipv4Text(network_ + static_cast<uint32_t>(offset)));
    }
    return hosts;
}

std::string NetworkRange::Text() const { return Ipv4Text(network_) + "/" + std::to_string(prefix_); }

}  // namespace autocut::tools
