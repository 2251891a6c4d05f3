// autocutctl as a user runs it, as a subprocess, against autocut-sim over TCP
// and over its pseudo-terminal.
#include <signal.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "child_process.h"
#include "dead_printer.h"
#include "printer_fleet.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::ClosedPort;
using autocut_test::DeadPrinter;
using autocut_test::PrinterFleet;
using autocut_test::RunProgram;
using autocut_test::RunResult;
using nlohmann::json;

// One autocut-sim, on TCP or on a pseudo-terminal; `address` is what
// autocutctl's --port takes.
struct Simulator {
    explicit Simulator(bool pty, const std::string& faults = "") {
        std::vector<std::string> argv = {AUTOCUT_SIM_PATH};
        if (pty) {
            argv.push_back("--pty");
        } else {
            argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
        }
        if (!faults.empty()) argv.insert(argv.end(), {"--faults", faults});
        process = std::make_unique<ChildProcess>(argv);
        const std::string line = process->ReadLine(5000);
        if (line.rfind("listening on ", 0) == 0) address = "tcp://" + line.substr(13);
        if (line.rfind("pty ", 0) == 0) address = "serial:" + line.substr(4);
    }
    ~Simulator() {
        process->Signal(SIGTERM);
        process->Wait(5000);
    }
    std::unique_ptr<ChildProcess> process;
    std::string address;
};

RunResult Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), AUTOCUTCTL_PATH);
    return RunProgram(args, 60000);
}

json Json(const RunResult& r) {
    try {
        return json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not JSON: " << r.out << r.err;
        return json();
    }
}

json LogoJson(int k1, int k2, int alignment, int lines) {
    return {{"keyCode1", k1}, {"keyCode2", k2}, {"alignment", alignment}, {"lineCount", lines}};
}

class EverySubcommand : public ::testing::TestWithParam<bool> {};

// Every subcommand, each followed by a read that shows its effect.
TEST_P(EverySubcommand, ChangesWhatShowReads) {
    Simulator sim(GetParam());
    ASSERT_FALSE(sim.address.empty());
    const std::string port = sim.address;

    RunResult r = Ctl({"--port", port, "set-cut", "0x102"});
    ASSERT_EQ(r.code, 0) << r.err;
    json shown = Json(Ctl({"--port", port, "--json", "show"}));
    EXPECT_EQ(shown["result"], "RESULT_OK");
    EXPECT_EQ(shown["code"], 1);
    EXPECT_EQ(shown["value"], 258);
    EXPECT_EQ(shown["top"], LogoJson(0, 0, 0, 0));

    r = Ctl({"--port", port, "set-logo", "--top", "AB", "--top-align", "2", "--top-lines", "9", "--bottom", "41,42",
             "--bottom-align", "1", "--ext40", "on", "--ext43", "on"});
    ASSERT_EQ(r.code, 0) << r.err;
    shown = Json(Ctl({"--json", "show", "--port", port}));
    EXPECT_EQ(shown["value"], 258) << "setting logos leaves setting 100";
    EXPECT_EQ(shown["top"], LogoJson('A', 'B', 2, 9));
    EXPECT_EQ(shown["bottom"], LogoJson(0x41, 0x42, 1, 0));
    EXPECT_EQ(shown["extended30"], 0);
    EXPECT_EQ(shown["extended40"], 1);
    EXPECT_EQ(shown["extended43"], 1);

    EXPECT_EQ(Json(Ctl({"--port", port, "--json", "top"}))["top"], LogoJson('A', 'B', 2, 9));
    EXPECT_EQ(Json(Ctl({"--port", port, "--json", "bottom"}))["bottom"], LogoJson(0x41, 0x42, 1, 0));

    ASSERT_EQ(Ctl({"--port", port, "clear-logo", "top"}).code, 0);
    shown = Json(Ctl({"--port", port, "--json", "show"}));
    EXPECT_EQ(shown["top"], LogoJson(0, 0, 0, 0));
    EXPECT_EQ(shown["bottom"]["keyCode1"], 0x41);
    EXPECT_EQ(shown["value"], 258);

    ASSERT_EQ(Ctl({"--port", port, "set-logo", "--top", "20,21", "--ext40", "off"}).code, 0);
    ASSERT_EQ(Ctl({"--port", port, "clear-logo", "both"}).code, 0);
    shown = Json(Ctl({"--port", port, "--json", "show"}));
    EXPECT_EQ(shown["top"]["keyCode1"], 0);
    EXPECT_EQ(shown["bottom"]["keyCode1"], 0);
    EXPECT_EQ(shown["extended40"], 0);
    EXPECT_EQ(shown["value"], 258) << "clear-logo never writes setting 100";

    ASSERT_EQ(Ctl({"--port", port, "set-logo", "--bottom", "XY"}).code, 0);
    ASSERT_EQ(Ctl({"--port", port, "disable"}).code, 0);
    shown = Json(Ctl({"--port", port, "--json", "show"}));
    EXPECT_EQ(shown["value"], 0);
    EXPECT_EQ(shown["bottom"]["keyCode1"], 0);

    r = Ctl({"--port", port, "show"});
    EXPECT_EQ(r.code, 0);
    for (const char* field : {"value", "top", "bottom", "extended30", "extended43"}) {
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in\n" << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Ctl, EverySubcommand, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Serial" : "Tcp"; });

TEST(Autocutctl, BadArgumentsSendNothing) {
    DeadPrinter printer;
    const std::string port = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    const std::vector<std::vector<std::string>> cases = {
        {"--port", port, "set-cut", "65536"},
        {"--port", port, "set-cut", "-1"},
        {"--port", port, "set-cut", "ten"},
        {"--port", port, "set-logo"},
        {"--port", port, "set-logo", "--top", "ABC"},
        {"--port", port, "set-logo", "--top", "AB", "--top-align", "3"},
        {"--port", port, "set-logo", "--top", "AB", "--top-lines", "256"},
        {"--port", port, "set-logo", "--ext41", "maybe"},
        {"--port", port, "clear-logo", "middle"},
        {"--port", port, "frobnicate"},
        {"--port", port},
        {"show"},
        {"--port", "tcp://", "show"},
        {"--port", "tcp://host:0", "show"},
        {"--port", "serial:/dev/ttyS0?baud=12345", "show"},
        {"--port", "sim?loud", "show"},
        {"--port", port, "--port", "lpt1", "show"},
        {"--port", port, "--timeout", "0", "show"},
    };
    for (const auto& args : cases) {
        const RunResult r = Ctl(args);
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_EQ(r.code, 2) << joined << r.err;
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << joined << r.err;
    }
    EXPECT_EQ(printer.Connections(), 0) << "bad arguments send nothing";
}

TEST(Autocutctl, DeadPrinterFailsWithinItsTimeout) {
    DeadPrinter printer;
    const std::string port = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    RunResult r = Ctl({"--port", port, "--timeout", "300", "top"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ERR_NO_RESPONSE (-64)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("sent nothing back"), std::string::npos) << r.err;
    EXPECT_GT(printer.BytesReceived(), 0u);

    r = Ctl({"--port", port, "--timeout", "300", "--json", "show"});
    EXPECT_EQ(r.code, 1);
    const json j = Json(r);
    EXPECT_EQ(j["result"], "ERR_NO_RESPONSE");
    EXPECT_EQ(j["code"], -64);
}

TEST(Autocutctl, RefusedConnection) {
    const std::string port = "tcp://127.0.0.1:" + std::to_string(ClosedPort());
    const RunResult r = Ctl({"--port", port, "set-cut", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ERR_PORT_60 (-60)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
}

TEST(Autocutctl, FleetWithOneDeadPrinter) {
    Simulator a(false), b(false), c(false);
    DeadPrinter dead;
    const std::string deadPort = "tcp://127.0.0.1:" + std::to_string(dead.Port());
    const std::string file = ::testing::TempDir() + "autocut-fleet-" + std::to_string(::getpid());
    std::ofstream(file) << "# the fleet\n" << b.address << "\n\n" << deadPort << "\n" << c.address << "\n";

    RunResult r = Ctl({"--port", a.address, "--ports-file", file, "--timeout", "400", "--json", "set-cut", "31"});
    EXPECT_EQ(r.code, 1) << "one printer failed";
    std::istringstream lines(r.out);
    std::string line;
    int ok = 0, failed = 0;
    while (std::getline(lines, line)) {
        const json j = json::parse(line);
        if (j["result"] == "RESULT_OK") ++ok;
        if (j["port"] == deadPort) {
            ++failed;
            EXPECT_EQ(j["result"], "ERR_NO_RESPONSE");
        }
    }
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(failed, 1);

    r = Ctl({"--port", a.address, "--port", b.address, "--port", c.address, "--jobs", "2", "show"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "a line per printer\n" << r.out;
    EXPECT_NE(r.out.find("value=31"), std::string::npos) << r.out;
    std::remove(file.c_str());
}

// 256 printers in one run, each answering with its own value on its own
// line: all at once where the descriptors allow it (the soft limit raised
// when it is too low), fewer at once, said in one line, where the hard limit
// is too low.
TEST(Autocutctl, HundredsOfPrintersInOneRun) {
    const size_t kPrinters = 256;
    const struct {
        const char* name;
        const char* limit;  // the shell's ulimit arguments for the run; none: as the system has it
        bool allAtOnce;     // the printers answer only once all are connected
        bool note;
    } cases[] = {
        {"the system's limits", nullptr, true, false},
        {"a soft limit too low", "-Sn 64", true, false},
        {"a hard limit too low", "-n 100", false, true},
    };
    for (const auto& c : cases) {
        PrinterFleet fleet(kPrinters, c.allAtOnce ? kPrinters : 0);
        ASSERT_EQ(fleet.Addresses().size(), kPrinters) << "the fleet's listeners";
        std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(kPrinters), "--timeout", "10000",
                                         "--json", "show"};
        for (const std::string& address : fleet.Addresses()) args.insert(args.end() - 1, {"--port", address});
        if (c.limit) args.insert(args.begin(), {"/bin/sh", "-c", std::string("ulimit ") + c.limit + " && exec \"$0\" \"$@\""});
        const RunResult r = RunProgram(args, 120000);
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.err;

        std::map<std::string, json> shown;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            const json j = json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("port")) shown[j["port"].get<std::string>()] = j;
        }
        ASSERT_EQ(shown.size(), kPrinters) << c.name;
        for (size_t i = 0; i < kPrinters; ++i) {
            const json& j = shown[fleet.Addresses()[i]];
            EXPECT_EQ(j["result"], "RESULT_OK") << c.name << " " << j.dump();
            EXPECT_EQ(j["value"], PrinterFleet::Value(i)) << c.name << " " << j.dump();
        }
        if (c.allAtOnce) EXPECT_EQ(fleet.PeakConnections(), kPrinters) << c.name;
        if (c.note) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("may open only 100 "), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "") << c.name;
        }
    }
}

TEST(Autocutctl, BuiltInSimulatorKeepsItsStateFile) {
    const std::string state = ::testing::TempDir() + "autocut-ctl-sim-" + std::to_string(::getpid()) + ".json";
    std::remove(state.c_str());
    ASSERT_EQ(Ctl({"--port", "sim:" + state, "set-cut", "12"}).code, 0);
    EXPECT_EQ(Json(Ctl({"--port", "sim:" + state, "--json", "show"}))["value"], 12);
    const RunResult r = Ctl({"--port", "sim?no-ack", "set-cut", "12"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ERR_PRINTER (-50)"), std::string::npos);
    std::remove(state.c_str());
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Autocutctl, ReadsNeverWriteTheStateFile) {
    const std::string state = ::testing::TempDir() + "autocut-ctl-reads-" + std::to_string(::getpid()) + ".json";
    std::remove(state.c_str());
    for (const char* read : {"show", "top", "bottom"}) {
        EXPECT_EQ(Ctl({"--port", "sim:" + state, read}).code, 0) << read;
        EXPECT_FALSE(std::ifstream(state)) << read << " created the state file";
    }
    // Written by hand, compactly: a rewrite would show.
    const std::string written = R"({"customized": {"100": 7}})";
    std::ofstream(state) << written;
    for (const char* read : {"show", "top", "bottom"}) {
        const RunResult r = Ctl({"--port", "sim:" + state, "--json", read});
        EXPECT_EQ(r.code, 0) << read << r.err;
        EXPECT_EQ(FileText(state), written) << read << " rewrote the state file";
    }
    EXPECT_EQ(Json(Ctl({"--port", "sim:" + state, "--json", "show"}))["value"], 7);
    std::remove(state.c_str());
}

TEST(Autocutctl, AStateFileThatCannotBeWrittenFailsTheWrite) {
    const std::string port = "sim:/nonexistent-autocut-dir/printer.json";
    RunResult r = Ctl({"--port", port, "set-cut", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write /nonexistent-autocut-dir/printer.json"), std::string::npos) << r.err;
    r = Ctl({"--port", port, "--json", "clear-logo", "top"});
    EXPECT_EQ(r.code, 1);
    const json j = Json(r);
    EXPECT_EQ(j["result"], "NOT_SAVED");
    EXPECT_NE(j["message"].get<std::string>().find("cannot write"), std::string::npos) << r.out;
    EXPECT_EQ(Ctl({"--port", port, "show"}).code, 0) << "a read needs no file";
}

}  // namespace
