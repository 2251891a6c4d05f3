#ifndef AUTOCUT_TOOLS_NETWORK_SCAN_H
#define AUTOCUT_TOOLS_NETWORK_SCAN_H

#include <atomic>
#include <string>
#include <vector>

namespace autocut::tools {

// Which hosts accept a TCP connection on a port: connections begun a batch
// at a time on one thread, each closed as soon as it is made (nothing is
// sent), each given up after the connect timeout. A range where nothing
// listens therefore takes about one timeout per `connections` hosts, less
// where hosts refuse at once.
class NetworkScan {
public:
    NetworkScan(unsigned connections, int connectTimeoutMs);

    // The IPv4 `hosts` that accepted, in their order. Once `stop` is set no
    // connection is begun and those under way are given up, within about a
    // twentieth of a second; what was found stays in *accepting. False, with
    // the reason, only when no socket could be made for a host (descriptors
    // used up), and then *accepting holds what was found before.
    bool Run(const std::vector<std::string>& hosts, int port, const std::atomic<bool>& stop,
             std::vector<std::string>* accepting, std::string* error) const;

private:
    unsigned connections_;
    int connectTimeoutMs_;
};

}  // namespace autocut::tools

#endif
