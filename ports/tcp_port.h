#ifndef AUTOCUT_PORTS_TCP_PORT_H
#define AUTOCUT_PORTS_TCP_PORT_H

#include "socket_compat.h"
#include "stream_port.h"

namespace autocut::ports {

// A raw-TCP printer (port 9100 by convention). Connects on the first command
// and again after a broken connection. Each command goes out at once:
// Nagle's algorithm is off.
class TcpPort : public StreamPort {
public:
    TcpPort(std::string host, int port, PortOptions options);
    ~TcpPort() override;

    std::string Describe() const override;

protected:
    bool Connect(int timeoutMs, std::string* error) override;
    bool Connected() const override { return socket_ != net::kInvalid; }
    void Disconnect() override;
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override;
    IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) override;
    std::string ErrorText(int error) const override;

private:
    // Waits for the socket to become ready for `events`; false on time-out.
    bool WaitFor(short events, int timeoutMs);

    std::string host_;
    int port_;
    net::Socket socket_ = net::kInvalid;
    int receiveTimeoutMs_ = 0;  // the socket's receive timeout as last set
};

}  // namespace autocut::ports

#endif
