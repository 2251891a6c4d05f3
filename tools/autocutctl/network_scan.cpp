#include "network_scan.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "socket_compat.h"

namespace autocut::tools {

namespace net = ports::net;

namespace {

using Clock = std::chrono::steady_clock;

// The longest poll between two looks at the stop flag.
constexpr int kStopCheckMs = 50;

// One connection under way.
struct Attempt {
    size_t host;  // index into the hosts
    net::Socket socket;
    Clock::time_point deadline;
};

#ifdef _WIN32
using OptionLength = int;
#else
using OptionLength = socklen_t;
#endif

// Whether a socket that poll says is ready has connected, rather than failed.
bool ConnectedNow(net::Socket socket) {
    int failure = 0;
    OptionLength length = sizeof failure;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) != 0) return false;
    return failure == 0;
}

}  // namespace

NetworkScan::NetworkScan(unsigned connections, int connectTimeoutMs)
    : connections_(std::max(connections, 1U)), connectTimeoutMs_(connectTimeoutMs) {}

bool NetworkScan::Run(const std::vector<std::string>& hosts, int port, const std::atomic<bool>& stop,
                      std::vector<std::string>* accepting, std::string* error) const {
    accepting->clear();
    if (!net::Startup()) {
        *error = "the network could not be used: " + net::Describe(net::LastError());
        return false;
    }
    std::vector<bool> accepted(hosts.size(), false);
    std::vector<Attempt> underWay;
    bool ok = true;
    size_t next = 0;
    while (!stop.load() && (next < hosts.size() || !underWay.empty())) {
        // Fill the batch up.
        while (ok && next < hosts.size() && underWay.size() < connections_) {
            const size_t host = next++;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<unsigned short>(port));
            address.sin_addr.s_addr = inet_addr(hosts[host].c_str());
            if (address.sin_addr.s_addr == INADDR_NONE) continue;  // not an IPv4 host (255.255.255.255 is none)
            const net::Socket socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (socket == net::kInvalid) {
                *error = "no socket could be made for " + hosts[host] + ": " + net::Describe(net::LastError());
                ok = false;
                break;
            }
            if (!net::SetNonBlocking(socket)) {
                net::Close(socket);
                continue;
            }
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                accepted[host] = true;
                net::Close(socket);
                continue;
            }
            if (!net::WouldBlock(net::LastError())) {  // refused or unreachable at once
                net::Close(socket);
                continue;
            }
            underWay.push_back({host, socket, Clock::now() + std::chrono::milliseconds(connectTimeoutMs_)});
        }
        if (underWay.empty()) {
            if (!ok) break;
            continue;
        }
        std::vector<pollfd> waits(underWay.size());
        Clock::time_point soonest = underWay.front().deadline;
        for (size_t i = 0; i < underWay.size(); ++i) {
            waits[i].fd = underWay[i].socket;
            waits[i].events = POLLOUT;
            soonest = std::min(soonest, underWay[i].deadline);
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
        const int wait = static_cast<int>(std::clamp<long long>(left, 0, kStopCheckMs));
        const int ready = net::Poll(waits.data(), static_cast<unsigned long>(waits.size()), wait);
        if (ready < 0 && !net::Interrupted(net::LastError())) {
            *error = "the connections could not be waited for: " + net::Describe(net::LastError());
            ok = false;
        }
        const Clock::time_point now = Clock::now();
        std::vector<Attempt> still;
        for (size_t i = 0; i < underWay.size(); ++i) {
            const Attempt& attempt = underWay[i];
            const bool done = ready > 0 && waits[i].revents != 0;
            if (done || now >= attempt.deadline || !ok) {
                if (done && (waits[i].revents & POLLOUT) != 0 && ConnectedNow(attempt.socket)) {
                    accepted[attempt.host] = true;
                }
                net::Close(attempt.socket);
            } else {
                still.push_back(attempt);
            }
        }
        underWay.swap(still);
        if (!ok) break;
    }
    for (const Attempt& attempt : underWay) net::Close(attempt.socket);
    for (size_t host = 0; host < hosts.size(); ++host) {
        if (accepted[host]) accepting->push_back(hosts[host]);
    }
    return ok;
}

}  // namespace autocut::tools
