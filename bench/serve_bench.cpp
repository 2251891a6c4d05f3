// autocutctl serve against the command line, on the same printers: an apply
// through the API (POST /api/v1/printers/NAME/apply) against `autocutctl
// apply` on one printer, and the list of 64 printers read afresh (GET
// /api/v1/printers?read=true) against `autocutctl show` on the same 64. The
// server is started once, outside the timing, as a page keeps it running;
// the command line is timed whole, start to exit, as a person waits for it.
// Each apply writes: the documents alternate. The table at the end gives
// each API figure over the command line's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "printer_fleet.h"
#include "ratio_reporter.h"
#include "scoped_temp_dir.h"

namespace {

constexpr size_t kFleet = 64;
const char* const kDocuments[2] = {
    R"({"schema":1,"cutSetting":258,"top":{"keyCode1":65,"keyCode2":66,"alignment":1,"lineCount":2}})",
    R"({"schema":1,"cutSetting":3,"top":{"keyCode1":67,"keyCode2":68,"alignment":2,"lineCount":0}})"};

std::unique_ptr<autocut_test::PrinterFleet> g_printers;
std::unique_ptr<autocut_test::ScopedTempDir> g_files;
std::string g_documentFiles[2];

// One autocutctl serve on a set of printers, its port and token read from its line.
struct Server {
    std::unique_ptr<autocut_test::ChildProcess> process;
    uint16_t port = 0;
    std::string token;

    bool Start(const std::vector<std::string>& addresses) {
        std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(kFleet)};
        for (const std::string& address : addresses) args.insert(args.end(), {"--port", address});
        args.insert(args.end(), {"serve", "--listen", "127.0.0.1:0"});
        process = std::make_unique<autocut_test::ChildProcess>(args);
        const std::string line = process->ReadLine(30000);
        const size_t at = line.find("http://127.0.0.1:");
        const size_t mark = line.find("/?token=");
        if (at == std::string::npos || mark == std::string::npos) return false;
        port = static_cast<uint16_t>(std::stoi(line.substr(at + 17, mark - at - 17)));
        token = line.substr(mark + 8);
        return true;
    }
};

Server g_one;
Server g_all;

// One request on a connection of its own; the status, or 0 when it failed.
int Request(const Server& server, const std::string& method, const std::string& path, const std::string& body) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return 0;
    }
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port) +
                          "\r\nAuthorization: Bearer " + server.token + "\r\nConnection: close\r\n";
    if (!body.empty()) {
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[65536];
    ssize_t got;
    while ((got = ::recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(got));
    ::close(s);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

void CliApply(benchmark::State& state) {
    size_t turn = 0;
    for (auto _ : state) {
        const autocut_test::RunResult r = autocut_test::RunProgram(
            {AUTOCUTCTL_PATH, "--port", g_printers->Addresses()[0], "--quiet", "apply", g_documentFiles[turn++ % 2]});
        if (r.code != 0) {
            state.SkipWithError(("autocutctl apply failed: " + r.err.substr(0, 200)).c_str());
            break;
        }
    }
}

void ApiApply(benchmark::State& state) {
    size_t turn = 0;
    for (auto _ : state) {
        // The server's printer is the second: the two do not share one printer's state.
        if (Request(g_one, "POST", "/api/v1/printers/" + std::string("tcp%3A%2F%2F") +
                                       g_printers->Addresses()[1].substr(6) + "/apply",
                    kDocuments[turn++ % 2]) != 200) {
            state.SkipWithError("the API's apply failed");
            break;
        }
    }
}

void CliList(benchmark::State& state) {
    std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(kFleet), "--json", "--quiet"};
    for (const std::string& address : g_printers->Addresses()) args.insert(args.end(), {"--port", address});
    args.push_back("show");
    for (auto _ : state) {
        if (autocut_test::RunProgram(args).code != 0) {
            state.SkipWithError("autocutctl show failed");
            break;
        }
    }
}

void ApiList(benchmark::State& state) {
    for (auto _ : state) {
        if (Request(g_all, "GET", "/api/v1/printers?read=true", "") != 200) {
            state.SkipWithError("the API's list failed");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    g_printers = std::make_unique<autocut_test::PrinterFleet>(kFleet);
    if (g_printers->Addresses().size() != kFleet) {
        std::fprintf(stderr, "the printers did not start\n");
        return 1;
    }
    g_files = std::make_unique<autocut_test::ScopedTempDir>("serve-bench");
    for (int i = 0; i < 2; ++i) {
        g_documentFiles[i] = g_files->File("desired-" + std::to_string(i) + ".json");
        std::ofstream(g_documentFiles[i]) << kDocuments[i];
    }
    if (!g_one.Start({g_printers->Addresses()[1]}) || !g_all.Start(g_printers->Addresses())) {
        std::fprintf(stderr, "autocutctl serve did not start\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Cli/apply", CliApply)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Api/apply", ApiApply)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Cli/list64", CliList)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Api/list64", ApiList)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    autocut_bench::RatioReporter reporter({{"Api", "Cli"}}, true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (Server* server : {&g_one, &g_all}) {
        server->process->Signal(SIGINT);
        server->process->Wait(30000);
    }
    return 0;
}
