#ifndef AUTOCUT_TEST_LOOPBACK_H
#define AUTOCUT_TEST_LOOPBACK_H

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

namespace autocut_test {

// 127.0.0.1:port, the only address the tests' printers and clients use; port
// 0 lets bind pick one.
inline sockaddr_in LoopbackAddress(int port = 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace autocut_test

#endif
