// autocut-sim as a program: a raw socket client and a serial line sending
// hand-written bytes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "child_process.h"
#include "printer_replies.h"

namespace {

using namespace autocut_test;
using namespace autocut_test::wire;

class Connection {
public:
    explicit Connection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    explicit Connection(const std::string& device) {
        fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        termios mode{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd_, TCSANOW, &mode);
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    void Send(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Collects what arrives until `expected` bytes came or the line is quiet
    // for quietMs.
    Bytes Receive(size_t expected, int quietMs = 2000) {
        Bytes got;
        while (got.size() < expected) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0) break;
            uint8_t buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int fd_ = -1;
};

class SimProgram : public ::testing::Test {
protected:
    // Starts the program; returns the TCP port it prints (0 if it prints none).
    int Start(std::vector<std::string> extra) {
        std::vector<std::string> argv = {AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        sim = std::make_unique<ChildProcess>(argv);
        const std::string line = sim->ReadLine(5000);
        const size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) return 0;
        return std::stoi(line.substr(colon + 1));
    }
    int Stop() {
        sim->Signal(SIGTERM);
        return sim->Wait(5000);
    }

    std::unique_ptr<ChildProcess> sim;
    const std::string state = ::testing::TempDir() + "autocut-sim-state-" + std::to_string(::getpid()) + ".json";
    void TearDown() override { std::remove(state.c_str()); }
};

struct Exchange {
    Bytes send;
    Bytes reply;
};

TEST_F(SimProgram, AnswersHandWrittenBytes) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    Connection printer(port);
    ASSERT_TRUE(printer.Open());
    const Exchange exchanges[] = {
        {kAsk100, ValueReply("100", "0")},
        {Cat({kReset, kEnter}), kAck},
        {Cat({Set100(0x0102), kExit, kAsk100}), ValueReply("100", "258")},
        {Cat({SetTop(0x20, 0x21, '1', 5), kAskTop}), TopReply(0x20, 0x21, '1', "5")},
        {Cat({Text("printed text\n"), kAskBottom}), kBottomEmpty},
        {Cat({SetExtended(B({0x40, '1'})), kAskExtended}), ExtendedReply("01000")},
        {Cat({kClearTop, kAskTop}), kTopEmpty},
    };
    for (const Exchange& e : exchanges) {
        printer.Send(e.send);
        EXPECT_EQ(printer.Receive(e.reply.size()), e.reply);
    }
    // One byte at a time.
    for (uint8_t byte : kAsk100) printer.Send({byte});
    EXPECT_EQ(printer.Receive(ValueReply("100", "258").size()), ValueReply("100", "258"));
    EXPECT_EQ(Stop(), 0);
}

TEST_F(SimProgram, KeepsItsStateAcrossRuns) {
    int port = Start({"--state", state});
    ASSERT_GT(port, 0);
    {
        Connection printer(port);
        printer.Send(Cat({kEnter, Set100(4321), kExit, SetBottom(1, 2, '0')}));
        EXPECT_EQ(printer.Receive(3), kAck);
    }
    EXPECT_EQ(Stop(), 0);

    port = Start({"--state", state});
    ASSERT_GT(port, 0);
    Connection printer(port);
    printer.Send(Cat({kAsk100, kAskBottom}));
    const Bytes expected = Cat({ValueReply("100", "4321"), BottomReply(1, 2, '0')});
    EXPECT_EQ(printer.Receive(expected.size()), expected);
    EXPECT_EQ(Stop(), 0);
}

struct FaultCase {
    const char* faults;
    Bytes send;
    Bytes reply;
};

TEST_F(SimProgram, WireFaults) {
    const FaultCase cases[] = {
        {"silent", kAsk100, {}},
        {"junk=3", kAsk100, Cat({Text("..."), ValueReply("100", "0")})},
        {"no-ack", kEnter, B({0x15, 0x00})},
        {"read-chunk=2", kAskExtended, ExtendedReply("00000")},
        {"chunk=1", kAskExtended, ExtendedReply("00000")},
    };
    for (const FaultCase& c : cases) {
        const int port = Start({"--faults", c.faults});
        ASSERT_GT(port, 0) << c.faults;
        Connection printer(port);
        printer.Send(c.send);
        EXPECT_EQ(printer.Receive(c.reply.empty() ? 1 : c.reply.size(), c.reply.empty() ? 300 : 2000), c.reply)
            << c.faults;
        EXPECT_EQ(Stop(), 0);
    }
}

TEST_F(SimProgram, ServesAPseudoTerminal) {
    sim = std::make_unique<ChildProcess>(std::vector<std::string>{AUTOCUT_SIM_PATH, "--pty"});
    const std::string line = sim->ReadLine(5000);
    ASSERT_EQ(line.rfind("pty /dev/", 0), 0u) << line;
    Connection serial(line.substr(4));
    ASSERT_TRUE(serial.Open());
    serial.Send(Cat({kEnter}));
    EXPECT_EQ(serial.Receive(3), kAck);
    serial.Send(Cat({Set100(77), kExit, kAsk100}));
    EXPECT_EQ(serial.Receive(ValueReply("100", "77").size()), ValueReply("100", "77"));
    EXPECT_EQ(Stop(), 0);
}

TEST_F(SimProgram, SurvivesAnyInput) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    std::mt19937 random(12345);
    for (int round = 0; round < 5; ++round) {
        Connection printer(port);
        Bytes noise(20000);
        for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
        printer.Send(noise);
        printer.Receive(SIZE_MAX, 100);
    }
    Connection printer(port);
    printer.Send(kAsk100);
    // The noise may have changed settings; the reply's form is what counts.
    const Bytes reply = printer.Receive(8);
    ASSERT_GE(reply.size(), 8u) << "a fresh connection is answered";
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 6), Cat({Text("7'100"), B({0x1F})}));
    EXPECT_EQ(Stop(), 0);
}

TEST_F(SimProgram, RefusesBadArguments) {
    const std::vector<std::string> bad[] = {
        {"--faults", "stall=1"}, {"--faults", "loud"}, {"--listen", "nowhere"}, {"--listen", "127.0.0.1:70000"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        std::vector<std::string> argv = {AUTOCUT_SIM_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult r = RunProgram(argv, 5000);
        EXPECT_NE(r.code, 0) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
    std::ofstream(state) << "not json";
    EXPECT_EQ(RunProgram({AUTOCUT_SIM_PATH, "--state", state, "--listen", "127.0.0.1:0"}, 5000).code, 2);
}

}  // namespace
