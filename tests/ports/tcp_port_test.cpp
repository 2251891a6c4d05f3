// The TCP port against peers on loopback: scripted ones, a printer that never
// answers, a slow link, and autocut-sim handing out replies a byte at a time.
#include "tcp_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "child_process.h"
#include "dead_printer.h"
#include "full_listener.h"
#include "library_api.h"
#include "paced_printer.h"
#include "printer_replies.h"

namespace {

using autocut::ports::PortOptions;
using autocut::ports::StreamPort;
using autocut::ports::TcpPort;
using autocut_test::LibraryApi;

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
        Finish();
        ::close(listen_);
    }
    int Port() const { return port_; }
    // Waits until the script has run and the connection is closed.
    void Finish() {
        if (thread_.joinable()) thread_.join();
    }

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

const uint8_t kAskBottom[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};

TEST(TcpPort, AReplyInPiecesIsDeliveredWhole) {
    Peer peer([](int fd) {
        ReadCommand(fd);
        Send(fd, "7H2", 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Send(fd, "1\0", 2);
        ReadCommand(fd);  // wait for the client to finish
    });
    TcpPort port("127.0.0.1", peer.Port(), Options(5000));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    uint32_t count = 0;
    ASSERT_EQ(port.Write(kAskBottom, sizeof kAskBottom, &count, -1), PORT_OK);
    EXPECT_EQ(count, sizeof kAskBottom);

    uint8_t buffer[128];
    count = 0;
    EXPECT_EQ(port.Read(buffer, 128, &count, -1), PORT_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), std::string("7H21\0", 5));
    port.Write(kAskBottom, 1, &count, -1);
}

// Sets the top logo to key codes 00 41 through the library, then reads it
// back `reads` times.
void SetAndReadBackTopWithKeyCode00(int tcpPort, int reads) {
    const LibraryApi& api = LibraryApi::Get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    TcpPort port("127.0.0.1", tcpPort, Options(5000));
    EngineHandle engine = api.Initialize(&port);
    AutoCutLogoSetting setting{};
    setting.top = autocut_test::MakeLogo(0x00, 0x41, 1, 2);
    setting.selectMask = SELECT_TOP;
    EXPECT_EQ(api.SetPaperCutPrintLogoSetting(engine, &setting), RESULT_OK) << port.LastError();
    for (int i = 0; i < reads; ++i) {
        LogoSettingValue top{};
        ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(engine, &top), RESULT_OK)
            << "read " << i << ": " << port.LastError();
        EXPECT_EQ(top.keyCode1, 0x00);
        EXPECT_EQ(top.keyCode2, 0x41);
        EXPECT_EQ(top.alignment, 1);
        EXPECT_EQ(top.lineCount, 2);
    }
    api.Finalize(&engine);
}

TEST(TcpPort, ALogoWithKeyCode00ReadsBackFromAPrinterSendingAByteAtATime) {
    autocut_test::ChildProcess sim({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--faults", "read-chunk=1"});
    const std::string line = sim.ReadLine(5000);
    ASSERT_EQ(line.rfind("listening on ", 0), 0u) << line << sim.Errors();
    SetAndReadBackTopWithKeyCode00(std::stoi(line.substr(line.rfind(':') + 1)), 10);
}

TEST(TcpPort, ALogoWithKeyCode00ReadsBackOverALinkOfOneByteEvery100Ms) {
    autocut_test::PacedPrinter printer(std::chrono::milliseconds(100));
    SetAndReadBackTopWithKeyCode00(printer.Port(), 1);
}

// The TCP port on a clock of the test's own: it stands still but for the
// waits that ran out, so the deadlines the port computes can be compared
// exactly. Records each request's waits and each connect's timeout.
class ClockedTcpPort : public TcpPort {
public:
    using TcpPort::TcpPort;
    std::vector<std::vector<int>> waits;  // per request
    std::vector<int> connects;

protected:
    bool Connect(int timeoutMs, std::string* error) override {
        connects.push_back(timeoutMs);
        const bool connected = TcpPort::Connect(timeoutMs, error);
        if (!connected) now_ += std::chrono::milliseconds(timeoutMs);
        return connected;
    }
    IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) override {
        waits.emplace_back();
        return TcpPort::WriteSome(data, length, timeoutMs);
    }
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override {
        if (!waits.empty()) waits.back().push_back(timeoutMs);
        const IoResult r = TcpPort::ReadSome(buffer, capacity, timeoutMs);
        if (r.status == Io::Timeout) now_ += std::chrono::milliseconds(timeoutMs);
        return r;
    }
    Clock::time_point Now() const override { return now_; }

private:
    Clock::time_point now_{};
};

TEST(TcpPort, ASilentPrinterCostsShowOneTimeoutAndThreeProbes) {
    const LibraryApi& api = LibraryApi::Get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    autocut_test::DeadPrinter printer;
    constexpr int kTimeout = 300;
    const int probe = StreamPort::ProbeMs(kTimeout);
    ClockedTcpPort port("127.0.0.1", printer.Port(), Options(kTimeout));
    EngineHandle engine = api.Initialize(&port);
    AutoCutLogoSetting setting{};
    setting.selectMask = 0x31F;
    uint16_t value = 0;
    EXPECT_EQ(api.GetAutomaticPaperCutSetting(engine, &setting, &value), ERR_NO_RESPONSE);
    api.Finalize(&engine);

    ASSERT_EQ(port.waits.size(), 4u) << "four requests";
    std::vector<int> first;
    for (const auto& request : port.waits) {
        ASSERT_FALSE(request.empty());
        first.push_back(request[0]);
        for (size_t i = 1; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << "later reads share the deadline";
    }
    EXPECT_EQ(first, (std::vector<int>{kTimeout, probe, probe, probe}));
    EXPECT_EQ(port.LastError().rfind("the printer did not answer: no byte within 300 ms", 0), 0u) << port.LastError();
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
    EXPECT_EQ(port.LastError(), "connection closed by the printer (waiting for the reply)");
    EXPECT_EQ(port.Write(&byte, 1, &count, -1), PORT_ERR_NOT_OPEN) << "the broken connection was dropped";
}

TEST(TcpPort, AFullListenQueueTimesOutOnceThenIsTriedBriefly) {
    autocut_test::FullListener listener;
    ASSERT_TRUE(listener.Ready());
    constexpr int kTimeout = 300;
    const int probe = StreamPort::ProbeMs(kTimeout);
    ClockedTcpPort port("127.0.0.1", listener.Port(), Options(kTimeout));
    const std::string address = "tcp://127.0.0.1:" + std::to_string(listener.Port());
    EXPECT_EQ(port.QueryState(), PORT_ERR_OPEN);
    EXPECT_EQ(port.LastError(), "timed out after 300 ms connecting to " + address);
    EXPECT_EQ(port.QueryState(), PORT_ERR_OPEN);
    EXPECT_EQ(port.connects, (std::vector<int>{kTimeout, probe}));
    EXPECT_EQ(port.LastError(), "timed out after 300 ms connecting to " + address +
                                    "; and for the command after it: timed out after " + std::to_string(probe) +
                                    " ms connecting to " + address);
}

TEST(TcpPort, AResetConnectionIsNamedAsOne) {
    Peer resetting([](int fd) {
        ReadCommand(fd);
        const linger abort{1, 0};  // close with a reset, not an orderly end
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    });
    TcpPort port("127.0.0.1", resetting.Port(), Options(5000));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    uint32_t count = 0;
    ASSERT_EQ(port.Write(kAskBottom, sizeof kAskBottom, &count, -1), PORT_OK);
    uint8_t buffer[128];
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, -1), PORT_ERR_CLOSED);
    EXPECT_EQ(port.LastError(), "connection reset by the printer (waiting for the reply)");
}

TEST(TcpPort, AConnectionClosedBeforeACommandFailsThatCommand) {
    Peer closing([](int) {});
    TcpPort port("127.0.0.1", closing.Port(), Options(5000));
    ASSERT_EQ(port.QueryState(), PORT_OK);
    closing.Finish();
    EXPECT_EQ(port.ClearInput(), PORT_ERR_CLOSED);
    EXPECT_EQ(port.QueryState(), PORT_ERR_CLOSED) << "the library ignores ClearInput's status";
    EXPECT_EQ(port.LastError(), "connection closed by the printer (found while clearing input)");
}

}  // namespace
