#include "full_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback.h"

namespace autocut_test {

FullListener::FullListener() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = autocut_test::LoopbackAddress();
    socklen_t size = sizeof address;
    // A backlog of 0 holds one connection that nobody accepts.
    ready_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listen_, 0) == 0 &&
             ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    port_ = ntohs(address.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ready_ = ready_ && ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

FullListener::~FullListener() {
    ::close(filler_);
    ::close(listen_);
}

}  // namespace autocut_test
