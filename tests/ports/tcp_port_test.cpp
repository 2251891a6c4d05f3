// The TCP port against a peer on loopback that the test scripts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "dead_printer.h"
#include "tcp_port.h"

namespace {

using autocut::ports::PortOptions;
using autocut::ports::TcpPort;

// Accepts one connection and runs `script` on it.
class Peer {
public:
    template <typename Script>
    explicit Peer(Script script) {
        listen_ = autocut_test::ListenOnLoopback(&port_);
        thread_ = std::thread([this, script] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            script(fd);
            ::close(fd);
        });
    }
    ~Peer() {
        thread_.join();
        ::close(listen_);
    }
    int Port() const { return port_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

void Send(int fd, const char* text, size_t size) { ASSERT_EQ(::send(fd, text, size, 0), ssize_t(size)); }
void ReadCommand(int fd) {
    char buffer[64];
    ASSERT_GT(::recv(fd, buffer, sizeof buffer, 0), 0);
}

PortOptions Options(int timeoutMs) {
    PortOptions options;
    options.timeoutMs = timeoutMs;
    return options;
}

TEST(TcpPort, AReplyInPiecesIsDeliveredWhole) {
    Peer peer([](int fd) {
        ReadCommand(fd);
        Send(fd, "7H2", 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Send(fd, "1\0", 2);
        ReadCommand(fd);  // wait for the client to finish
    });
    TcpPort port("127.0.0.1", peer.Port(), Options(2000));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    const uint8_t ask[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};
    uint32_t count = 0;
    ASSERT_EQ(port.Write(ask, sizeof ask, &count, -1), PORT_OK);
    EXPECT_EQ(count, sizeof ask);

    uint8_t buffer[128];
    count = 0;
    EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_MORE_DATA) << "no NUL yet: more is due";
    EXPECT_EQ(count, 3u);
    count = 0;
    EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_OK);
    EXPECT_EQ(count, 2u);
    port.Write(ask, 1, &count, -1);
}

TEST(TcpPort, ASilentPrinterCostsOneTimeoutPerRequest) {
    autocut_test::DeadPrinter printer;
    TcpPort port("127.0.0.1", printer.Port(), Options(200));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    const uint8_t ask[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, 0x64};
    uint32_t count = 0;
    ASSERT_EQ(port.Write(ask, sizeof ask, &count, -1), PORT_OK);
    uint8_t buffer[128];
    for (int i = 0; i < 16; ++i) {
        count = 0;
        EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_NO_DATA);
        EXPECT_EQ(count, 0u);
    }
}

// A stream whose reads wait out whatever time they are given and bring
// nothing; it records how long each read was allowed to wait.
PortOptions SilentOptions() { return Options(150); }

class SilentStream : public autocut::ports::StreamPort {
public:
    SilentStream() : StreamPort(SilentOptions()) {}
    std::string Describe() const override { return "silent"; }
    std::vector<int> waits;

protected:
    bool Connect(int, std::string*) override { return connected_ = true; }
    bool Connected() const override { return connected_; }
    void Disconnect() override { connected_ = false; }
    IoResult ReadSome(uint8_t*, size_t, int timeoutMs) override {
        waits.push_back(timeoutMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return {Io::Timeout, 0};
    }
    IoResult WriteSome(const uint8_t*, size_t length, int) override { return {Io::Done, length}; }

private:
    bool connected_ = false;
};

TEST(StreamPort, ReadsOfOneRequestShareItsDeadline) {
    SilentStream port;
    uint8_t byte = 0x41;
    uint32_t count = 0;
    uint8_t buffer[128];
    for (int request = 0; request < 2; ++request) {
        port.waits.clear();
        ASSERT_EQ(port.QueryState(), PORT_OK);
        ASSERT_EQ(port.Write(&byte, 1, &count, -1), PORT_OK);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_NO_DATA);
        ASSERT_EQ(port.waits.size(), 16u);
        EXPECT_GT(port.waits[0], 100) << "the first read waits for the reply";
        EXPECT_LE(port.waits[0], 150);
        for (size_t i = 1; i < port.waits.size(); ++i) EXPECT_EQ(port.waits[i], 0) << "read " << i;
    }
}

TEST(TcpPort, ConnectionFailuresAreStatuses) {
    TcpPort refused("127.0.0.1", autocut_test::ClosedPort(), Options(500));
    EXPECT_EQ(refused.QueryState(), PORT_ERR_OPEN);
    EXPECT_NE(refused.LastError().find("refused"), std::string::npos) << refused.LastError();
    uint8_t byte = 0;
    uint32_t count = 0;
    EXPECT_EQ(refused.Write(&byte, 1, &count, -1), PORT_ERR_NOT_OPEN);
    EXPECT_EQ(refused.Read(&byte, 1, &count, -1), PORT_ERR_NOT_OPEN);

    Peer closing([](int fd) { ReadCommand(fd); });
    TcpPort port("127.0.0.1", closing.Port(), Options(1000));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    ASSERT_EQ(port.Write(&byte, 1, &count, -1), PORT_OK);
    uint8_t buffer[128];
    count = 0;
    EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_ERR_CLOSED);
    EXPECT_EQ(port.Write(&byte, 1, &count, -1), PORT_ERR_NOT_OPEN) << "the broken connection was dropped";
}

}  // namespace
