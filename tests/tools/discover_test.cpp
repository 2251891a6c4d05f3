// autocutctl discover as a user runs it, on loopback only: virtual printers
// and a listener that answers nothing at one port on 127.77.0.x, scanned as
// a /28; what --probe keeps, the ports file of -o read back by --ports-file,
// nothing found, and a scan stopped by Ctrl-C.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "autocutctl_run.h"
#include "child_process.h"
#include "dead_printer.h"
#include "full_listener.h"
#include "scoped_temp_dir.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::RunProgram;
using autocut_test::Ctl;
using autocut_test::RunResult;
using nlohmann::json;

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

// A socket that listens at host:port and never accepts: the system completes
// each connection into its queue, and nothing is ever answered.
int PlainListener(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Virtual printers at 127.77.0.2 and .3 and a plain listener at .5, all at
// one port: the one the system gives the first printer, so that runs at the
// same time (other builds' tests) each have their own.
class Discover : public ::testing::Test {
protected:
    void SetUp() override {
        for (int attempt = 0; attempt < 5 && port == 0; ++attempt) Start();
        ASSERT_NE(port, 0) << "the printers could not be started at one port";
        range = "127.77.0.0/28:" + std::to_string(port);
    }
    void TearDown() override {
        Stop();
        if (listener >= 0) ::close(listener);
    }
    void Start() {
        Stop();
        auto sim =
            std::make_unique<ChildProcess>(std::vector<std::string>{AUTOCUT_SIM_PATH, "--listen", "127.77.0.2:0"});
        const std::string line = sim->ReadLine(5000);
        const std::string head = "listening on 127.77.0.2:";
        if (line.rfind(head, 0) != 0) return;
        const int chosen = std::stoi(line.substr(head.size()));
        sims.push_back(std::move(sim));
        sims.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{AUTOCUT_SIM_PATH, "--listen", "127.77.0.3:" + std::to_string(chosen)}));
        if (sims.back()->ReadLine(5000).rfind("listening on ", 0) != 0) return;
        listener = PlainListener("127.77.0.5", chosen);
        if (listener < 0) return;
        port = chosen;
    }
    void Stop() {
        for (auto& sim : sims) {
            sim->Signal(SIGTERM);
            sim->Wait(5000);
        }
        sims.clear();
    }
    std::string At(int host) const { return "tcp://127.77.0." + std::to_string(host) + ":" + std::to_string(port); }
    std::string Name(int host) const { return "tcp-127-77-0-" + std::to_string(host) + "-" + std::to_string(port); }

    std::vector<std::unique_ptr<ChildProcess>> sims;
    int listener = -1;
    int port = 0;
    std::string range;
};

TEST_F(Discover, FindsWhatAcceptsAndProbeKeepsWhatAnswersAsThePrinter) {
    ASSERT_EQ(Ctl({"--port", At(2), "set-cut", "66"}).code, 0);
    RunResult r = Ctl({"discover", "--kind", "tcp", "--network", range, "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (int i = 0; i < 3; ++i) {
        const int host = std::vector<int>{2, 3, 5}[i];
        EXPECT_EQ(lines[i], (json{{"schema", 1},
                                  {"port", At(host)},
                                  {"kind", "tcp"},
                                  {"name", Name(host)},
                                  {"tcp", {{"host", "127.77.0." + std::to_string(host)}, {"port", port}}}}));
    }
    EXPECT_EQ(lines[3], (json{{"schema", 1}, {"summary", {{"candidates", 3}, {"dropped", 0}}}}));

    r = Ctl({"discover", "--kind", "tcp", "--network", range, "--probe", "--timeout", "300ms", "--json"});
    EXPECT_EQ(r.code, 0) << r.err;
    lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["port"], At(2));
    EXPECT_EQ(lines[0]["probe"], (json{{"result", "RESULT_OK"}, {"value", 66}}));
    EXPECT_EQ(lines[1]["port"], At(3));
    EXPECT_EQ(lines[1]["probe"]["result"], "RESULT_OK");
    EXPECT_EQ(lines[2], (json{{"schema", 1}, {"summary", {{"candidates", 2}, {"dropped", 1}}}}));
    EXPECT_NE(r.err.find("autocutctl: dropped " + At(5) + ": failed: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("autocutctl: 1 candidate dropped: did not answer as this printer does\n"), std::string::npos)
        << r.err;
}

TEST_F(Discover, OutputFileIsAPortsFileThatPortsFileReads) {
    autocut_test::ScopedTempDir dir("discover");
    const std::string file = dir.File("found.txt");
    RunResult r = Ctl({"discover", "--kind", "tcp", "--network", range, "--probe", "--timeout", "300ms", "-o", file});
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "# Printers found by autocutctl discover: NAME ADDRESS, a line each.\n" + Name(2) + " " +
                              At(2) + "  # accepts connections; setting 100: 0\n" + Name(3) + " " + At(3) +
                              "  # accepts connections; setting 100: 0\n");
    EXPECT_NE(r.err.find("autocutctl: wrote 2 printers to " + file + "\n"), std::string::npos) << r.err;

    r = Ctl({"--ports-file", file, "--json", "show"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["name"], Name(2));
    EXPECT_EQ(lines[0]["result"], "RESULT_OK");
    EXPECT_EQ(lines[1]["name"], Name(3));
}

TEST(DiscoverNothing, NoneFoundIsItsOwnExitAndWritesNoFile) {
    autocut_test::ScopedTempDir dir("discover");
    const std::string file = dir.File("found.txt");
    const std::string port = std::to_string(autocut_test::ClosedPort());
    const RunResult r = Ctl({"discover", "--kind", "tcp", "--network", "127.0.0.1/32:" + port, "-o", file});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "autocutctl: no printer found: nothing that accepts on 127.0.0.1/32 port " + port + "; " + file +
                         " was not written\n");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DiscoverNothing, AConnectionThatHangsIsGivenUpAfterTheConnectTimeoutOrAtCtrlC) {
    autocut_test::FullListener hung;
    ASSERT_TRUE(hung.Ready());
    const std::string network = "127.0.0.1/32:" + std::to_string(hung.Port());
    RunResult r = Ctl({"discover", "--kind", "tcp", "--network", network, "--connect-timeout", "200ms"});
    EXPECT_EQ(r.code, 5) << r.err;

    autocut_test::ScopedTempDir dir("discover");
    const std::string file = dir.File("found.txt");
    ChildProcess scan(
        {AUTOCUTCTL_PATH, "discover", "--kind", "tcp", "--network", network, "--connect-timeout", "60s", "-o", file});
    ::usleep(300 * 1000);
    const auto signalled = std::chrono::steady_clock::now();
    scan.Signal(SIGINT);
    EXPECT_EQ(scan.Wait(10000), 4);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    const std::string errors = scan.Errors();
    EXPECT_NE(errors.find("autocutctl: interrupted: " + file + " was not written\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("autocutctl: interrupted: what was found before is shown\n"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
