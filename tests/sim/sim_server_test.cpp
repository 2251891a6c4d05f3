// autocut-sim as a program: raw socket clients and a serial line sending
// hand-written bytes, and the state file it keeps.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "loopback.h"
#include "printer_replies.h"
#include "scoped_temp_dir.h"
#include "virtual_printer.h"

namespace {

using namespace autocut_test;
using namespace autocut_test::wire;

class Connection {
public:
    // receiveBuffer: the socket's receive buffer in bytes; 0 for the system's.
    explicit Connection(int port, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        const sockaddr_in address = autocut_test::LoopbackAddress(port);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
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
    int Fd() const { return fd_; }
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
    // True once the far end has closed, discarding what comes before;
    // false if it is still open after guardMs.
    bool ClosedByPeer(int guardMs = 5000) {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, guardMs) <= 0) return false;
            uint8_t buffer[512];
            if (::read(fd_, buffer, sizeof buffer) <= 0) return true;
        }
    }

private:
    int fd_ = -1;
};

Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes Tail(const Bytes& bytes, size_t n) { return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end()); }

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

    // A state file written by the program itself, whatever its form.
    void MakeState(uint16_t value) {
        const int port = Start({"--state", state});
        ASSERT_GT(port, 0);
        Connection printer(port);
        const Bytes expected = Cat({kAck, ValueReply("100", std::to_string(value))});
        printer.Send(Cat({kEnter, Set100(value), kExit, kAsk100}));
        ASSERT_EQ(printer.Receive(expected.size()), expected);
        ASSERT_EQ(Stop(), 0);
    }
    // The pty the program prints after its TCP address.
    std::string PtyDevice() {
        const std::string line = sim->ReadLine(5000);
        return line.rfind("pty /dev/", 0) == 0 ? line.substr(4) : "";
    }

    std::unique_ptr<ChildProcess> sim;
    const ScopedTempDir dir{"sim-server"};
    const std::string state = dir.File("state.json");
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
        {"--bogus"}, {"--baud", "9600"}, {"--pty", "--baud", "0"}, {"--idle-timeout", "0"},
        {"--setting-mode-timeout", "0"}, {"--setting-mode-timeout", "soon"},
    };
    for (const auto& args : bad) {
        std::vector<std::string> argv = {AUTOCUT_SIM_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult r = RunProgram(argv, 5000);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
    std::ofstream(state) << "not json";
    EXPECT_EQ(RunProgram({AUTOCUT_SIM_PATH, "--state", state, "--listen", "127.0.0.1:0"}, 5000).code, 2);
}

TEST_F(SimProgram, ServesAPacedPseudoTerminal) {
    sim = std::make_unique<ChildProcess>(std::vector<std::string>{AUTOCUT_SIM_PATH, "--pty", "--baud", "9600"});
    const std::string device = PtyDevice();
    ASSERT_FALSE(device.empty());
    Connection serial(device);
    ASSERT_TRUE(serial.Open());
    const Bytes expected = Cat({kAck, ValueReply("100", "77"), ExtendedReply("00000")});
    serial.Send(Cat({kEnter, Set100(77), kExit, kAsk100, kAskExtended}));
    EXPECT_EQ(serial.Receive(expected.size()), expected);
    EXPECT_EQ(Stop(), 0);
}

// Every client is served at once, and a write transaction (enter, set, read
// back, leave) is never mixed with another's: each reads back its own value.
TEST_F(SimProgram, FiftyClientsAtOnceAllGetTheirAnswers) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    constexpr int kClients = 50;
    std::vector<std::unique_ptr<Connection>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(clients.back()->Open()) << i;
    }
    std::vector<Bytes> answers(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            Connection& client = *clients[static_cast<size_t>(i)];
            const Bytes value = ValueReply("100", std::to_string(1000 + i));
            client.Send(Cat({kEnter, Set100(static_cast<uint16_t>(1000 + i))}));
            Bytes answer = client.Receive(kAck.size());
            client.Send(Cat({kAsk100, kExit}));
            const Bytes readBack = client.Receive(value.size());
            answer.insert(answer.end(), readBack.begin(), readBack.end());
            answers[static_cast<size_t>(i)] = answer;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(answers[static_cast<size_t>(i)], Cat({kAck, ValueReply("100", std::to_string(1000 + i))})) << i;
    }
    EXPECT_EQ(Stop(), 0);
}

// While the program is stopped nothing is accepted: every connection must
// fit in the listen queue, and is answered once it goes on.
TEST_F(SimProgram, AHundredConnectionsWaitInTheListenQueue) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    sim->Signal(SIGSTOP);
    std::vector<int> fds;
    std::vector<pollfd> pending;
    for (int i = 0; i < 100; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const sockaddr_in address = autocut_test::LoopbackAddress(port);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fds.push_back(fd);
        pending.push_back({fd, POLLOUT, 0});
    }
    size_t connected = 0;
    for (pollfd& p : pending) {
        int failure = -1;
        socklen_t size = sizeof failure;
        if (::poll(&p, 1, 3000) == 1 && ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0) {
            ++connected;
        }
    }
    EXPECT_EQ(connected, fds.size());
    sim->Signal(SIGCONT);

    size_t answered = 0;
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        pollfd p{fd, POLLIN, 0};
        uint8_t reply[64];
        if (::send(fd, kAsk100.data(), kAsk100.size(), MSG_NOSIGNAL) == ssize_t(kAsk100.size()) &&
            ::poll(&p, 1, 5000) == 1 && ::recv(fd, reply, sizeof reply, 0) > 0) {
            ++answered;
        }
        ::close(fd);
    }
    EXPECT_EQ(answered, fds.size());
    EXPECT_EQ(Stop(), 0);
}

TEST_F(SimProgram, SilentAndTricklingClientsDoNotHoldOthersOff) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    Connection silent(port);
    Connection trickling(port);
    trickling.Send(Head(kAsk100, 3));
    Connection asking(port);
    asking.Send(kAsk100);
    EXPECT_EQ(asking.Receive(ValueReply("100", "0").size()), ValueReply("100", "0"));
    trickling.Send(Tail(kAsk100, 3));
    EXPECT_EQ(trickling.Receive(ValueReply("100", "0").size()), ValueReply("100", "0"));
    EXPECT_EQ(Stop(), 0);
}

// The others wait while a host is in setting mode; one that stalls there is
// closed after the idle timeout, setting mode with it, and they go on.
TEST_F(SimProgram, ClosesIdleClientsAndAHostStalledInSettingMode) {
    const int port = Start({"--idle-timeout", "0.2"});
    ASSERT_GT(port, 0);
    Connection idle(port);
    EXPECT_TRUE(idle.ClosedByPeer());

    Connection stalled(port);
    stalled.Send(kEnter);
    ASSERT_EQ(stalled.Receive(kAck.size()), kAck);
    Connection waiting(port);
    waiting.Send(Cat({Set100(5), kAsk100}));
    EXPECT_EQ(waiting.Receive(ValueReply("100", "0").size(), 5000), ValueReply("100", "0"))
        << "the value came outside setting mode, after the stalled host had gone";
    EXPECT_TRUE(stalled.ClosedByPeer());
    EXPECT_EQ(Stop(), 0);
}

// A host that keeps setting mode and asks a setting now and then never
// idles, yet it may keep setting mode only for the bound: then the printer
// leaves it on its own, keeps what the host wrote in it, and serves the host
// that waited. A TCP holder is closed; on the pty setting mode is left.
TEST_F(SimProgram, AHostKeepsSettingModeOnlyForTheBound) {
    for (const bool pty : {false, true}) {
        SCOPED_TRACE(pty ? "pty" : "tcp");
        std::vector<std::string> options = {"--setting-mode-timeout", "0.5", "--idle-timeout", "60"};
        if (pty) options.push_back("--pty");
        const int port = Start(options);
        ASSERT_GT(port, 0);
        const auto holder = pty ? std::make_unique<Connection>(PtyDevice()) : std::make_unique<Connection>(port);
        ASSERT_TRUE(holder->Open());
        holder->Send(Cat({kEnter, Set100(9)}));
        ASSERT_EQ(holder->Receive(kAck.size()), kAck);
        const int fd = holder->Fd();

        // Asks every 100 ms or so, until its connection is closed or the test ends.
        std::atomic<bool> done{false};
        std::atomic<bool> closed{false};
        std::thread asking([&] {
            for (int i = 0; i < 150 && !done; ++i) {
                const ssize_t sent = pty ? ::write(fd, kAsk100.data(), kAsk100.size())
                                         : ::send(fd, kAsk100.data(), kAsk100.size(), MSG_NOSIGNAL);
                pollfd p{fd, POLLIN, 0};
                uint8_t buffer[64];
                if (sent < 0 || (::poll(&p, 1, 100) > 0 && ::read(fd, buffer, sizeof buffer) <= 0)) {
                    closed = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        Connection waiting(port);
        waiting.Send(Cat({Set100(5), kAsk100}));
        EXPECT_EQ(waiting.Receive(ValueReply("100", "9").size(), 20000), ValueReply("100", "9"))
            << "served while the holder still asks, with what it wrote; the waiting host's own write came outside "
               "setting mode";
        done = pty;  // a client asks on until it finds its connection closed
        asking.join();
        EXPECT_EQ(closed, !pty) << "a client is closed, the pty stays";
        EXPECT_EQ(Stop(), 0);
    }
}

TEST_F(SimProgram, StopsWhileAClientDoesNotReadItsReplies) {
    const int port = Start({});
    ASSERT_GT(port, 0);
    Connection client(port, 4096);
    ASSERT_TRUE(client.Open());
    const int fd = client.Fd();
    // Requests and never a read, until the program takes no more of them.
    Bytes requests;
    for (int i = 0; i < 10000; ++i) requests.insert(requests.end(), kAsk100.begin(), kAsk100.end());
    size_t pushed = 0;
    for (pollfd p{fd, POLLOUT, 0}; pushed < (size_t{64} << 20) && ::poll(&p, 1, 300) == 1;) {
        const ssize_t n = ::send(fd, requests.data(), requests.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        pushed += static_cast<size_t>(n);
    }
    EXPECT_GT(pushed, requests.size());
    sim->Signal(SIGTERM);
    EXPECT_EQ(sim->Wait(5000), 0);
}

TEST_F(SimProgram, ThePtyAndTcpKeepTheirOwnParsers) {
    const int port = Start({"--pty"});
    ASSERT_GT(port, 0);
    const std::string device = PtyDevice();
    ASSERT_FALSE(device.empty());
    Connection tcp(port);
    Connection serial(device);
    ASSERT_TRUE(serial.Open());
    tcp.Send(Head(kAsk100, 4));
    // Stray bytes first: a length no command has must not make the line deaf.
    serial.Send(Cat({B({0x1D, 0x28, 0x45, 0xFF, 0xFF}), kEnter, Set100(31), kExit, kAsk100}));
    EXPECT_EQ(serial.Receive(kAck.size() + ValueReply("100", "31").size()), Cat({kAck, ValueReply("100", "31")}));
    tcp.Send(Tail(kAsk100, 4));
    EXPECT_EQ(tcp.Receive(ValueReply("100", "31").size()), ValueReply("100", "31"));
    EXPECT_EQ(Stop(), 0);
}

// ---- the state file ----------------------------------------------------------

TEST_F(SimProgram, RefusesAStateFileItCannotUseAndLeavesItAsItIs) {
    ASSERT_NO_FATAL_FAILURE(MakeState(4321));
    const std::string valid = Contents(state);
    const std::string folder = dir.Path();
    std::filesystem::create_directories(folder + "/a-folder");
    enum class Put { kFile, kNothing };
    const struct {
        const char* what;
        std::string path;
        Put put;
        std::string content;
        const char* says;
    } cases[] = {
        {"a truncated file", folder + "/truncated.json", Put::kFile, valid.substr(0, valid.size() / 2), ""},
        {"an empty file", folder + "/empty.json", Put::kFile, "", ""},
        {"a file that is not JSON", folder + "/text.json", Put::kFile, "not json", ""},
        {"a file larger than a state file can be", folder + "/huge.json", Put::kFile,
         valid + std::string(size_t{5} << 20, ' '), "limit"},
        {"a folder where the file should be", folder + "/a-folder", Put::kNothing, "", "not a regular file"},
        {"a folder that does not exist", folder + "/missing/state.json", Put::kNothing, "", "cannot be written"},
    };
    for (const auto& c : cases) {
        if (c.put == Put::kFile) std::ofstream(c.path, std::ios::binary) << c.content;
        const RunResult r = RunProgram({AUTOCUT_SIM_PATH, "--state", c.path, "--listen", "127.0.0.1:0"}, 5000);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        if (c.put == Put::kFile) EXPECT_TRUE(Contents(c.path) == c.content) << c.what << ": the file was written";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_NE(entry.path().extension(), ".tmp") << c.what << ": " << entry.path() << " was left";
        }
    }
}

TEST_F(SimProgram, ReadOnlySessionsNeverWriteTheStateFile) {
    ASSERT_NO_FATAL_FAILURE(MakeState(7));
    const std::string before = Contents(state);
    struct stat original {};
    ASSERT_EQ(::stat(state.c_str(), &original), 0);

    const int port = Start({"--state", state});
    ASSERT_GT(port, 0);
    Connection printer(port);
    // Requests, setting mode entered and left, a value set to what it is, a value outside setting mode.
    printer.Send(Cat({kReset, kAsk100, kAskTop, kAskBottom, kAskExtended, kEnter, Set100(7), kExit, Set100(9), kAsk100}));
    const Bytes expected = Cat({ValueReply("100", "7"), kTopEmpty, kBottomEmpty, ExtendedReply("00000"), kAck,
                                ValueReply("100", "7")});
    EXPECT_EQ(printer.Receive(expected.size()), expected);
    EXPECT_EQ(Stop(), 0);

    struct stat after {};
    ASSERT_EQ(::stat(state.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, original.st_ino) << "the file was replaced";
    EXPECT_EQ(Contents(state), before);
}

TEST_F(SimProgram, ASaveThatFailsIsTakenBackAndReported) {
    // The folder goes once the program has loaded from it: its next save fails.
    const std::string folder = dir.File("going");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/state.json";
    const int port = Start({"--state", path});
    ASSERT_GT(port, 0);
    std::filesystem::remove_all(folder);
    {
        Connection writer(port);
        writer.Send(Cat({kEnter, Set100(9), kExit, kAsk100}));
        EXPECT_EQ(writer.Receive(1), Bytes{}) << "no reply for a change that was not kept";
        EXPECT_TRUE(writer.ClosedByPeer());
    }
    Connection reader(port);
    reader.Send(kAsk100);
    EXPECT_EQ(reader.Receive(ValueReply("100", "0").size()), ValueReply("100", "0"));
    EXPECT_EQ(Stop(), 1);
    EXPECT_NE(sim->Errors().find(path), std::string::npos) << sim->Errors();
}

// Killed at random moments while it saves change after change, the program
// always leaves a file that loads, holding the last value it confirmed or
// the one it was saving.
TEST_F(SimProgram, AWriterKilledAtAnyMomentLeavesAValidFile) {
    std::mt19937 random(20240601);
    unsigned sent = 0;
    unsigned confirmed = 0;
    for (int round = 0; round < 100; ++round) {
        const int port = Start({"--state", state});
        ASSERT_GT(port, 0) << "round " << round << ": " << sim->Errors();
        Connection printer(port);
        for (unsigned k = random() % 6; k > 0; --k) {
            ++sent;
            const Bytes expected = Cat({kAck, ValueReply("100", std::to_string(sent))});
            printer.Send(Cat({kEnter, Set100(static_cast<uint16_t>(sent)), kExit, kAsk100}));
            ASSERT_EQ(printer.Receive(expected.size()), expected) << "round " << round;
            confirmed = sent;
        }
        ++sent;
        printer.Send(Cat({kEnter, Set100(static_cast<uint16_t>(sent)), kExit}));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        sim->Signal(SIGKILL);
        ASSERT_EQ(sim->Wait(5000), 128 + SIGKILL);

        autocut::sim::VirtualPrinter restored;
        std::string error;
        ASSERT_TRUE(restored.Load(state, &error)) << "round " << round << ": " << error;
        const unsigned value = restored.State().customized[100];
        ASSERT_TRUE(value == confirmed || value == sent) << "round " << round << ": " << value << " after "
                                                         << confirmed << " confirmed and " << sent << " sent";
        confirmed = value;
    }
}

}  // namespace
