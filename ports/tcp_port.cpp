#include "tcp_port.h"

namespace autocut::ports {

TcpPort::TcpPort(std::string host, int port, PortOptions options)
    : StreamPort(options), host_(std::move(host)), port_(port) {
    net::Startup();
}

TcpPort::~TcpPort() { Disconnect(); }

std::string TcpPort::ErrorText(int error) const { return net::Describe(error); }

std::string TcpPort::Describe() const {
    const bool v6 = host_.find(':') != std::string::npos;
    return "tcp://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

void TcpPort::Disconnect() {
    if (socket_ != net::kInvalid) net::Close(socket_);
    socket_ = net::kInvalid;
}

bool TcpPort::WaitFor(short events, int timeoutMs) {
    return WaitUnlessStopped(timeoutMs, [this, events](int ms) {
        pollfd p{};
        p.fd = socket_;
        p.events = events;
        for (;;) {
            const int n = net::Poll(&p, 1, ms);
            if (n < 0 && net::Interrupted(net::LastError())) continue;
            return n > 0;
        }
    });
}

bool TcpPort::Connect(int timeoutMs, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    const int resolved = getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0 || found == nullptr) {
        *error = "cannot resolve " + host_ + ": " + gai_strerror(resolved);
        return false;
    }
    // One timeout for the whole attempt, however many addresses the name has.
    const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
    *error = "cannot connect to " + Describe();
    for (addrinfo* a = found; a != nullptr && socket_ == net::kInvalid; a = a->ai_next) {
        net::Socket s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == net::kInvalid) continue;
        int on = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        net::SetNonBlocking(s);
        socket_ = s;
        bool connected = connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
        const int failure = connected ? 0 : net::LastError();
        if (!connected && net::WouldBlock(failure)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()).count();
            if (WaitFor(POLLOUT, left > 0 ? static_cast<int>(left) : 0)) {
                int outcome = 0;
                socklen_t size = sizeof outcome;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome), &size);
                connected = outcome == 0;
                if (!connected) *error = "cannot connect to " + Describe() + ": " + net::Describe(outcome);
            } else {
                *error = "timed out after " + std::to_string(timeoutMs) + " ms connecting to " + Describe();
            }
        } else if (!connected) {
            *error = "cannot connect to " + Describe() + ": " + net::Describe(failure);
        }
        if (!connected) Disconnect();
    }
    freeaddrinfo(found);
    if (socket_ == net::kInvalid) return false;
    net::Connected(socket_);
    receiveTimeoutMs_ = 0;
    return true;
}

StreamPort::IoResult TcpPort::ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) {
    const auto n = net::ReceiveWithin(socket_, buffer, capacity, timeoutMs, &receiveTimeoutMs_);
    if (n > 0) return {Io::Done, static_cast<size_t>(n)};
    if (n == 0) return {Io::Closed, 0};
    const int error = net::LastError();
    // An interrupted wait is not restarted: the request's deadline says how long is left.
    if (net::WouldBlock(error) || net::Interrupted(error)) return {Io::Timeout, 0};
    return {net::ConnectionLost(error) ? Io::Closed : Io::Failed, 0, error};
}

StreamPort::IoResult TcpPort::WriteSome(const uint8_t* data, size_t length, int timeoutMs) {
    size_t sent = 0;
    while (sent < length) {
        const auto n = net::Send(socket_, data + sent, length - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        const int error = net::LastError();
        if (n < 0 && net::Interrupted(error)) continue;
        if (n < 0 && net::WouldBlock(error)) {
            if (WaitFor(POLLOUT, timeoutMs)) continue;
            return {Io::Timeout, sent};
        }
        // The bytes already sent may still reach the printer: the count says so.
        return {net::ConnectionLost(error) ? Io::Closed : Io::Failed, sent, error};
    }
    return {Io::Done, sent};
}

}  // namespace autocut::ports
