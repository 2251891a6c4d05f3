// autocutctl as a user runs it, as a subprocess, against autocut-sim over TCP
// and over its pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "autocut/autocut.h"
#include "autocutctl_run.h"
#include "child_process.h"
#include "dead_printer.h"
#include "printer_fleet.h"
#include "printer_replies.h"
#include "relay.h"
#include "scoped_temp_dir.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::ClosedPort;
using autocut_test::DeadPrinter;
using autocut_test::Relay;
using autocut_test::PrinterFleet;
using autocut_test::RunProgram;
using autocut_test::Ctl;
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

json Json(const RunResult& r) {
    try {
        return json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not JSON: " << r.out << r.err;
        return json();
    }
}

// One JSON object a line, as --json prints them.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        try {
            lines.push_back(json::parse(line));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not JSON: " << line;
        }
    }
    return lines;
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
    EXPECT_EQ(shown["bottom"]["keyCode1"], 'X') << "disable writes setting 100 alone";

    r = Ctl({"--port", port, "show"});
    EXPECT_EQ(r.code, 0);
    for (const char* field : {"cut setting     0 (customized setting 100)", "top logo        none",
                              "bottom logo     \"XY\" (58,59), left (0)",
                              "extended items  30 off, 40 off, 41 off, 42 off, 43 on"}) {
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in\n" << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Ctl, EverySubcommand, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Serial" : "Tcp"; });

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += a + " ";
    return text;
}

// The word PORT in a case's arguments stands for the printer of the case.
std::vector<std::string> WithPort(std::vector<std::string> args, const std::string& port) {
    for (std::string& a : args) {
        if (a == "PORT") a = port;
    }
    return args;
}

// A file of this program's tests, in a folder of their own removed at the end.
std::string TempPath(const std::string& name) {
    static const autocut_test::ScopedTempDir dir("autocutctl");
    return dir.File(name);
}

// Good arguments do what they say to a virtual printer; bad ones exit 2 with
// one line naming the word at fault, and a listener sees that nothing was sent.
TEST(Autocutctl, ArgumentsAreReadAsDocumentedAndBadOnesSendNothing) {
    const struct {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> words;  // in the error line for bad arguments
        const char* field;               // for good ones: a field of show --json afterwards, and its value
        int value;
    } cases[] = {
        {{"--port", "PORT", "set-cut", "010"}, 0, {}, "/value", 10},
        {{"--port", "PORT", "set-cut", "08"}, 0, {}, "/value", 8},
        {{"--port", "PORT", "set-cut", "0x102"}, 0, {}, "/value", 258},
        {{"--port", "PORT", "set-logo", "--top", "20"}, 0, {}, "/top/keyCode1", '2'},
        {{"--port", "PORT", "set-logo", "--top", "20,21"}, 0, {}, "/top/keyCode1", 0x20},
        {{"--port", "PORT", "set-logo", "--bottom", "0x41,0x42", "--bottom-align", "right"}, 0, {}, "/bottom/alignment", 2},
        {{"--port", "PORT", "set-logo", "--top", "AB", "--top-align", "center"}, 0, {}, "/top/alignment", 1},
        {{"--port", "PORT", "--timeout", "500ms", "set-logo", "--ext41", "on"}, 0, {}, "/extended41", 1},
        {{"--timeout", "2s", "--port", "PORT", "set-cut", "7"}, 0, {}, "/value", 7},
        {{"--port", "PORT", "set-cut", "65536"}, 2, {"set-cut VALUE", "'65536'", "0 to 65535"}, nullptr, 0},
        {{"--port", "PORT", "set-cut", "-1"}, 2, {"'-1'", "is not a number"}, nullptr, 0},
        {{"--port", "PORT", "set-cut", "ten"}, 2, {"'ten'", "is not a number"}, nullptr, 0},
        {{"--port", "PORT", "set-cut", "1e3"}, 2, {"'1e3'"}, nullptr, 0},
        {{"--port", "PORT", "set-logo"}, 2, {"set-logo needs --top, --bottom, their -align or -lines, or an --extNN option"}, nullptr, 0},
        {{"--port", "PORT", "set-logo", "--top", "ABC"}, 2, {"--top", "'ABC'", "two characters (AB)", "two hex bytes (41,42)"},
         nullptr, 0},
        {{"--port", "PORT", "set-logo", "--top", "\xC3\xA9"}, 2, {"--top", "outside printable ASCII", "C3,A9"}, nullptr, 0},
        {{"--port", "PORT", "set-logo", "--top", "AB", "--top-align", "middle"}, 2, {"--top-align", "'middle'", "left, centre or right"},
         nullptr, 0},
        {{"--port", "PORT", "set-logo", "--top-align", "7", "--ext41", "on"}, 2, {"--top-align", "'7'"}, nullptr, 0},
        {{"--port", "PORT", "set-logo", "--top", "AB", "--top-lines", "256"}, 2, {"--top-lines", "'256'"}, nullptr, 0},
        {{"--port", "PORT", "set-logo", "--ext41", "maybe"}, 2, {"--ext41", "'maybe'", "on or off"}, nullptr, 0},
        {{"--port", "PORT", "clear-logo", "middle"}, 2, {"clear-logo", "'middle'"}, nullptr, 0},
        {{"--port", "PORT", "--timeout", "0", "show"}, 2, {"--timeout", "'0'", "out of range"}, nullptr, 0},
        {{"--port", "PORT", "--timeout", "2x", "show"}, 2, {"--timeout", "'2x'", "500ms, 3s"}, nullptr, 0},
        {{"--port", "PORT", "shwo"}, 2, {"unknown subcommand 'shwo'", "did you mean 'show'?", "see autocutctl --help"}, nullptr, 0},
        {{"--port", "PORT", "frobnicate"}, 2, {"unknown subcommand 'frobnicate'"}, nullptr, 0},
        {{"--port", "PORT", "show", "--jsno"}, 2, {"unknown option '--jsno'", "did you mean '--json'?"}, nullptr, 0},
        {{"--prot", "PORT", "show"}, 2, {"unknown option '--prot'", "did you mean '--port'?"}, nullptr, 0},
        {{"--port", "PORT"}, 2, {"no subcommand given"}, nullptr, 0},
        {{"show"}, 2, {"no printer given"}, nullptr, 0},
        {{"--port", "tcp://", "show"}, 2, {"bad port address \"tcp://\""}, nullptr, 0},
        {{"--port", "tcp://host:0", "show"}, 2, {"bad port address"}, nullptr, 0},
        {{"--port", "serial:/dev/ttyS0?baud=12345", "show"}, 2, {"unsupported baud rate 12345"}, nullptr, 0},
        {{"--port", "serial:/dev/ttyS0?parity=mark", "show"}, 2, {"parity must be none, even or odd"}, nullptr, 0},
        {{"--port", "sim?loud", "show"}, 2, {"bad fault \"loud\""}, nullptr, 0},
        // A bare word is a printer's name; one of no printer says it is no address either.
        {{"--port", "PORT", "--port", "lpt1", "show"}, 2,
         {"--port lpt1: no printer of that name", "nor an address: bad port address \"lpt1\""}, nullptr, 0},
        {{"--port", "PORT", "--port", "PORT", "show"}, 2, {"is the same printer as", "each printer may be given once"},
         nullptr, 0},
        {{"--port", "PORT", "--ports-file", "/nonexistent/printers.txt", "show"}, 2,
         {"ports file /nonexistent/printers.txt: No such file or directory"}, nullptr, 0},
    };
    DeadPrinter printer;
    const std::string dead = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    const std::string state = TempPath("arguments.json");
    for (const auto& c : cases) {
        std::remove(state.c_str());
        const std::vector<std::string> args = WithPort(c.args, c.code == 0 ? "sim:" + state : dead);
        const RunResult r = Ctl(args);
        EXPECT_EQ(r.code, c.code) << Joined(args) << r.err;
        if (c.code != 0) {
            EXPECT_EQ(r.out, "") << Joined(args);
            EXPECT_EQ(r.err.rfind("autocutctl: ", 0), 0u) << Joined(args) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, no help screen: " << r.err;
            for (const std::string& word : c.words) {
                EXPECT_NE(r.err.find(word), std::string::npos) << Joined(args) << ": " << word << " in " << r.err;
            }
            continue;
        }
        const json shown = Json(Ctl({"--port", "sim:" + state, "--json", "show"}));
        EXPECT_EQ(shown[json::json_pointer(c.field)], c.value) << Joined(args) << shown;
    }
    EXPECT_EQ(printer.Connections(), 0) << "bad arguments send nothing";
}

TEST(Autocutctl, DeadPrinterFailsWithinItsTimeout) {
    DeadPrinter printer;
    const std::string port = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    RunResult r = Ctl({"--port", port, "--timeout", "300", "top"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("autocutctl: " + port + ": failed: the printer sent nothing back: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" (ERR_NO_RESPONSE, -64)\n"), std::string::npos) << r.err;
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
    // The cause in words first, the port's reason after it, then the code.
    EXPECT_EQ(r.err.rfind("autocutctl: " + port + ": failed: the port could not be opened or is not open: ", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(ERR_PORT_60, -60)\n"), std::string::npos) << r.err;
}

// Each message says what happened, in one line, with the exit status that
// goes with it.
TEST(Autocutctl, MessagesSayWhatHappened) {
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(ClosedPort());
    const std::string missing = TempPath("no-such-document") + ".json";
    const std::string folder = ::testing::TempDir();
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;  // the whole of standard error
    } cases[] = {
        {{"--port", "127.0.0.1:9100", "show"}, 2,
         "autocutctl: --port: bad port address \"127.0.0.1:9100\": expected tcp://HOST[:PORT], "
         "serial:DEVICE[?OPTIONS], usb:[VID:PID[/SERIAL]|PATH] or sim[:STATEFILE][?FAULTS]; did you mean 'tcp://127.0.0.1:9100'? "
         "(see autocutctl --help)\n"},
        {{"--port", "sim", "--jobs", "0", "show"}, 2,
         "autocutctl: --jobs: '0' is not a number of 1 or more (decimal, or hex after 0x) (see autocutctl --help)\n"},
        {{"--port", "sim?slient", "show"}, 2,
         "autocutctl: --port: bad port address \"sim?slient\": bad fault \"slient\"; did you mean 'silent'? "
         "(see autocutctl --help)\n"},
        {{"--port", "sim", "--lock-timeout", "soon", "show"}, 2,
         "autocutctl: --lock-timeout: 'soon' is not a duration: give 500ms, 3s or a number of milliseconds "
         "(see autocutctl --help)\n"},
        {{"--port", "sim", "--dry-run", "set-cut", "300"}, 2,
         "autocutctl: '--dry-run' is an option of 'set-cut': give it after 'set-cut' "
         "(see autocutctl set-cut --help)\n"},
        {{"--port", "sim", "apply", missing}, 2,
         "autocutctl: apply: cannot read " + missing + ": No such file or directory (see autocutctl apply --help)\n"},
        {{"--port", "sim", "diff", folder}, 2,
         "autocutctl: diff: cannot read " + folder + ": Is a directory (see autocutctl diff --help)\n"},
        {{"help", "shwo"}, 2, "autocutctl: help: unknown subcommand 'shwo'; did you mean 'show'? (see autocutctl help --help)\n"},
        {{"--port", "sim", "show", "help"}, 2,
         "autocutctl: show: unexpected argument 'help'; did you mean '--help'? (see autocutctl show --help)\n"},
        {{"help", "show"}, 0, ""},
        // No word of a retry: none was asked for. What each command of the
        // read made of the connection is told instead.
        {{"--port", refused, "show"}, 1,
         "autocutctl: " + refused + ": failed: the port could not be opened or is not open: cannot connect to " +
             refused + ": Connection refused; the same for each of the 3 commands after it (ERR_PORT_60, -60)\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = Ctl(c.args);
        EXPECT_EQ(r.code, c.code) << Joined(c.args);
        EXPECT_EQ(r.err, c.err) << Joined(c.args);
    }
    EXPECT_EQ(Ctl({"help", "show"}).out, Ctl({"show", "--help"}).out);
    EXPECT_NE(Ctl({"--help"}).out.find("costs about one timeout"), std::string::npos) << "as the silent benchmark measures";
}

TEST(Autocutctl, FleetWithOneDeadPrinter) {
    Simulator a(false), b(false), c(false);
    DeadPrinter dead;
    const std::string deadPort = "tcp://127.0.0.1:" + std::to_string(dead.Port());
    const std::string file = TempPath("fleet-ports");
    std::ofstream(file) << "# the fleet\n" << b.address << "\n\n" << "kitchen " << deadPort << "  # by the fryer\n"
                        << c.address << "\n";

    RunResult r = Ctl({"--port", a.address, "--ports-file", file, "--timeout", "400", "--json", "set-cut", "31"});
    EXPECT_EQ(r.code, 1) << "one printer failed";
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    const std::string order[] = {a.address, b.address, deadPort, c.address};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]["port"], order[i]) << "the order of the input";
        EXPECT_EQ(lines[i]["outcome"], order[i] == deadPort ? "failed" : "changed");
        EXPECT_EQ(lines[i]["result"], order[i] == deadPort ? "ERR_NO_RESPONSE" : "RESULT_OK");
        EXPECT_EQ(lines[i].contains("name"), order[i] == deadPort) << "only the ports file's kitchen has a name";
        if (order[i] == deadPort) EXPECT_EQ(lines[i]["name"], "kitchen");
    }
    EXPECT_EQ(lines[4], json::parse(R"({"schema":1,"summary":{"printers":4,"unchanged":0,"changed":3,"failed":1,"interrupted":0}})"));

    r = Ctl({"--port", a.address, "--port", b.address, "--port", c.address, "--jobs", "2", "show"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "a line per printer\n" << r.out;
    EXPECT_NE(r.out.find(": OK; cut setting 31 (customized setting 100); top logo none"), std::string::npos) << r.out;

    r = Ctl({"--ports-file", file, "--timeout", "400", "top"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("kitchen (" + deadPort + "): failed: the printer sent nothing back"), std::string::npos)
        << "the name in the outcome line\n"
        << r.out;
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
        // The gate opens only once the last printer is connected: on a loaded
        // machine (a sanitizer build beside the other legs of a CI run) the
        // first may wait long for it, so the wait for a reply is generous.
        std::vector<std::string> args = {AUTOCUTCTL_PATH, "--jobs", std::to_string(kPrinters), "--timeout", "60000",
                                         "--json", "show"};
        for (const std::string& address : fleet.Addresses()) args.insert(args.end() - 1, {"--port", address});
        if (c.limit) args.insert(args.begin(), {"/bin/sh", "-c", std::string("ulimit ") + c.limit + " && exec \"$0\" \"$@\""});
        const RunResult r = RunProgram(args, 300000);
        EXPECT_EQ(r.code, 0) << c.name << ": " << fleet.PeakConnections() << " connections at most\n" << r.err;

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
    const std::string state = TempPath("kept.json");
    ASSERT_EQ(Ctl({"--port", "sim:" + state, "set-cut", "12"}).code, 0);
    EXPECT_EQ(Json(Ctl({"--port", "sim:" + state, "--json", "show"}))["value"], 12);
    const RunResult r = Ctl({"--port", "sim?no-ack", "set-cut", "12"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("(ERR_PRINTER, -50)"), std::string::npos) << r.err;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Autocutctl, ReadsNeverWriteTheStateFile) {
    const std::string state = TempPath("reads.json");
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
}

TEST(Autocutctl, AStateFileThatCannotBeWrittenIsRefusedBeforeAnythingRuns) {
    // Refused at the start, for reads too: a write could never be kept, and
    // a read would report a printer that the next run cannot find again.
    const std::string port = "sim:/nonexistent-autocut-dir/printer.json";
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"set-cut", "5"}, {"clear-logo", "top"}, {"show"}}) {
        std::vector<std::string> args = {"--port", port, "--json"};
        args.insert(args.end(), words.begin(), words.end());
        const RunResult r = Ctl(args);
        EXPECT_EQ(r.code, 1) << words[0];
        const json j = JsonLines(r.out).at(0);
        EXPECT_EQ(j["result"], "PORT_UNAVAILABLE") << r.out;
        EXPECT_NE(j["message"].get<std::string>().find("/nonexistent-autocut-dir/printer.json: cannot be written"),
                  std::string::npos)
            << r.out;
    }
}

// The desired-state subcommands, and the write subcommands as partial
// documents, against virtual printers whose state the test sets.

// `fields` of a document, without its schema: R"("cutSetting": 3)".
std::string Document(const std::string& fields) { return "{\"schema\": 1" + (fields.empty() ? "" : ", " + fields) + "}"; }

// The whole configuration `get` prints for a printer with `fields` and the
// rest as on a new one.
json WholeDocument(const std::string& fields) {
    json whole = json::parse(R"({"schema": 1, "cutSetting": 0, "top": null, "bottom": null, "extended30": false,
        "extended40": false, "extended41": false, "extended42": false, "extended43": false})");
    whole.update(json::parse(Document(fields)));
    return whole;
}

// A state file of the virtual printer with `fields`.
struct StateFile {
    StateFile(const std::string& name, const std::string& fields) : path(TempPath(name)) {
        std::ofstream(path) << "{\"schema\": 1, \"configuration\": " << Document(fields) << "}";
    }
    std::string Port() const { return "sim:" + path; }
    std::string path;
};

// A configuration document with `fields`; removed after.
struct DocumentFile {
    DocumentFile(const std::string& name, const std::string& fields) : path(TempPath(name)) {
        std::ofstream(path) << Document(fields);
    }
    ~DocumentFile() { std::remove(path.c_str()); }
    std::string path;
};

// What a printer holds, as get --json reports it.
json Held(const std::string& port) {
    const RunResult r = Ctl({"--port", port, "--json", "get"});
    EXPECT_EQ(r.code, 0) << port << r.err;
    return Json(r)["configuration"];
}

std::vector<std::string> Fields(const json& changes) {
    std::vector<std::string> fields;
    for (const json& change : changes) fields.push_back(change.is_string() ? change.get<std::string>() : change["field"].get<std::string>());
    return fields;
}

const std::string kLogos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5},
                              "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 1})";

// A sim: state file that another process holds: said at once with the
// holder's process id, waited for as long as --lock-timeout says, and the
// other printers go on.
TEST(Autocutctl, AStateFileHeldByAnotherProcessIsSaidAndWaitedFor) {
    const StateFile state("held", "\"cutSetting\": 1");
    ChildProcess holder({AUTOCUT_SIM_PATH, "--listen", "127.0.0.1:0", "--state", state.path});
    ASSERT_EQ(holder.ReadLine(10000).rfind("listening on ", 0), 0u) << "the holder has the lock";
    const std::string by = "process " + std::to_string(holder.Pid());
    const std::string waiting = "autocutctl: waiting for " + state.path + ", held by " + by + "\n";

    RunResult r = Ctl({"--port", state.Port(), "--lock-timeout", "200ms", "set-cut", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, waiting + "autocutctl: " + state.Port() + ": failed: " + state.path + ": in use by " + by +
                         " (its lock " + state.path + ".lock was still held after 200 ms) (PORT_UNAVAILABLE)\n");

    r = Ctl({"--port", state.Port(), "--port", "sim", "--lock-timeout", "0", "--json", "get"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "") << "no wait, nothing to tell";
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["message"], state.path + ": in use by " + by + " (its lock " + state.path + ".lock is held)");
    EXPECT_EQ(lines[1]["result"], "RESULT_OK") << "the other printer went on";

    ChildProcess ctl({AUTOCUTCTL_PATH, "--port", state.Port(), "--lock-timeout", "60s", "set-cut", "5"});
    EXPECT_EQ(ctl.ReadErrorLine(10000) + "\n", waiting);
    holder.Signal(SIGTERM);
    EXPECT_EQ(holder.Wait(10000), 0);
    EXPECT_EQ(ctl.Wait(30000), 0) << ctl.Errors();
    EXPECT_EQ(Held(state.Port())["cutSetting"], 5) << "written once the holder had gone";
    std::remove((state.path + ".lock").c_str());
}

TEST(Autocutctl, WriteSubcommandsChangeOnlyWhatTheyName) {
    const std::string top = R"("bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 1}, "top": )";
    const struct {
        const char* name;
        std::string start;
        std::vector<std::string> args;
        std::vector<std::string> changed;
        std::string final;
    } cases[] = {
        {"set-cut keeps the logos", "\"cutSetting\": 3, " + kLogos, {"set-cut", "258"}, {"cutSetting"},
         "\"cutSetting\": 258, " + kLogos},
        {"both logos to none keeps setting 100", "\"cutSetting\": 258, " + kLogos,
         {"set-logo", "--top", "none", "--bottom", "none"}, {"top", "bottom"}, "\"cutSetting\": 258"},
        {"new key codes keep alignment and lines", kLogos, {"set-logo", "--top", "CD"},
         {"top.keyCode1", "top.keyCode2"}, top + R"({"keyCode1": 67, "keyCode2": 68, "alignment": 2, "lineCount": 5})"},
        {"the alignment alone", kLogos, {"set-logo", "--top-align", "0"}, {"top.alignment"},
         top + R"({"keyCode1": 65, "keyCode2": 66, "alignment": 0, "lineCount": 5})"},
        {"disable keeps the logos", "\"cutSetting\": 9, " + kLogos, {"disable"}, {"cutSetting"}, kLogos},
        {"one logo cleared", "\"cutSetting\": 9, " + kLogos, {"clear-logo", "bottom"}, {"bottom"},
         R"("cutSetting": 9, "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 2, "lineCount": 5})"},
        {"one item", kLogos, {"set-logo", "--ext42", "on"}, {"extended42"}, kLogos + ", \"extended42\": true"},
        {"already so", "\"cutSetting\": 258, " + kLogos, {"set-cut", "258"}, {}, "\"cutSetting\": 258, " + kLogos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFile printer("partial", c.start);
        const std::string before = FileText(printer.path);
        std::vector<std::string> args = {"--port", printer.Port(), "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Ctl(args);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        const std::vector<json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 2u) << "the printer's outcome and the summary\n" << r.out;
        ASSERT_TRUE(lines[0].contains("changes")) << r.out;
        EXPECT_EQ(lines[0]["outcome"], c.changed.empty() ? "unchanged" : "changed");
        EXPECT_EQ(Fields(lines[0]["changes"]), c.changed);
        EXPECT_EQ(lines[0]["configuration"], WholeDocument(c.final)) << "read back";
        EXPECT_EQ(Held(printer.Port()), WholeDocument(c.final));
        if (c.changed.empty()) EXPECT_EQ(FileText(printer.path), before) << "no write, no save";
    }
}

TEST(Autocutctl, DryRunPlansAndSendsNoWrite) {
    const StateFile printer("dry-run", "\"cutSetting\": 3, " + kLogos);
    const std::string before = FileText(printer.path);
    const DocumentFile desired("dry-run-desired", R"("cutSetting": 258, "top": {"alignment": 1})");

    RunResult r = Ctl({"--port", printer.Port(), "--json", "apply", "--dry-run", desired.path});
    EXPECT_EQ(r.code, 3) << "differences found" << r.err;
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["outcome"], "planned");
    EXPECT_EQ(Fields(lines[0]["changes"]), (std::vector<std::string>{"cutSetting", "top.alignment"}));
    ASSERT_EQ(lines[0]["plan"].size(), 2u) << lines[0].dump();
    EXPECT_EQ(lines[0]["plan"][0]["operation"], "SetCloserToAutoCutSetting");
    EXPECT_EQ(lines[0]["plan"][0]["settingMode"], true);
    EXPECT_EQ(lines[0]["plan"][1]["operation"], "SetPaperCutPrintLogoSetting");
    EXPECT_EQ(lines[1]["summary"]["planned"], 1);
    EXPECT_EQ(FileText(printer.path), before) << "nothing written";

    r = Ctl({"--port", printer.Port(), "set-cut", "3", "--dry-run"});
    EXPECT_EQ(r.code, 0) << "nothing to do" << r.err;
    EXPECT_EQ(r.out.rfind(printer.Port() + ": unchanged\n", 0), 0u) << r.out;
}

TEST(Autocutctl, GetThenApplyCopiesAConfiguration) {
    Simulator source(false);
    ASSERT_EQ(Ctl({"--port", source.address, "set-logo", "--top", "AB", "--top-align", "1", "--top-lines", "3",
                   "--bottom", "20,21", "--ext41", "on"})
                  .code,
              0);
    ASSERT_EQ(Ctl({"--port", source.address, "set-cut", "258"}).code, 0);
    const std::string copy = TempPath("copy");
    RunResult r = Ctl({"--port", "sim?silent", "--timeout", "100", "get", "-o", copy});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(std::ifstream(copy)) << "nothing is written when the read failed";
    r = Ctl({"--port", source.address, "get", "-o", "/nonexistent-autocut-dir/copy.json"});
    EXPECT_EQ(r.code, 1) << "a document not written is a failure";
    EXPECT_NE(r.err.find("cannot write /nonexistent-autocut-dir/copy.json"), std::string::npos) << r.err;
    r = Ctl({"--port", source.address, "get", "-o", copy});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "") << "the document went to the file";

    const StateFile target("copy-target", R"("cutSetting": 7, "bottom": {"keyCode1": 1, "keyCode2": 2}, "extended30": true)");
    r = Ctl({"--port", target.Port(), "diff", copy});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(r.out.rfind(target.Port() + ": differs\n  cutSetting: 7 \u2192 258\n", 0), 0u) << r.out;
    r = Ctl({"--port", target.Port(), "apply", copy});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    r = Ctl({"--port", target.Port(), "diff", copy});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, target.Port() + ": no differences\n");
    EXPECT_EQ(Held(target.Port()), Held(source.address));

    // Through a pipe, from get --json's line as it stands.
    const StateFile piped("copy-piped", "\"cutSetting\": 1");
    const std::string line = std::string("'") + AUTOCUTCTL_PATH + "' --port " + source.address + " --json get | '" +
                             AUTOCUTCTL_PATH + "' --port " + piped.Port() + " apply -";
    r = RunProgram({"/bin/sh", "-c", line});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Ctl({"--port", piped.Port(), "diff", copy}).code, 0);
}

TEST(Autocutctl, MalformedDocumentsSendNothing) {
    DeadPrinter printer;
    const std::string port = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"schema\": 1, \"cutSetting\": 3", "not JSON"},
        {"", "not JSON"},
        {"{\"schema\": 1, \"cutSetting\": \"3\"}", "cutSetting: must be an integer"},
        {"{\"schema\": 1, \"extended41\": 1}", "extended41: must be true or false"},
        {"{\"schema\": 1, \"top\": [65, 66]}", "top: must be an object or null"},
        {"{\"schema\": 1, \"cutsetting\": 3}", "cutsetting: unknown field"},
        {"{\"schema\": 1, \"top\": {\"keyCode1\": 65, \"keyCode2\": 66, \"lines\": 2}}", "top.lines: unknown field"},
        {"{\"schema\": 1, \"cutSetting\": 65536}", "cutSetting: must be an integer from 0 to 65535"},
        {"{\"schema\": 1, \"top\": {\"alignment\": 2.5}}", "top.alignment"},
        {"{\"schema\": 1, \"bottom\": {\"keyCode1\": 65, \"keyCode2\": 66, \"lineCount\": 3}}",
         "bottom.lineCount: must be 0, not 3"},
        {"{\"schema\": 2, \"cutSetting\": 3}", "schema: must be 1, not 2"},
        {"{\"cutSetting\": 3}", "schema"},
    };
    const std::string file = TempPath("malformed");
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        for (const char* command : {"apply", "diff"}) {
            const RunResult r = Ctl({"--port", port, command, file});
            EXPECT_EQ(r.code, 2) << command << " " << c.text;
            EXPECT_NE(r.err.find(file + ": "), std::string::npos) << "the file is named: " << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.text << "\n" << r.err;
        }
    }
    EXPECT_EQ(printer.Connections(), 0) << "a bad document sends nothing";
}

// Failures in the middle of a plan: setting 100 from 3 to 258 on a printer
// with both logos takes two writes (setting 100, which clears the logos,
// then the logos again); each fault stops the first one after the logos
// were cleared, so the printer holds setting 100 as it was and no logo.
TEST(Autocutctl, FailureInTheMiddleTellsWhatWasChanged) {
    const std::string start = "\"cutSetting\": 3, " + kLogos;
    const struct {
        const char* name;
        std::string faults;  // of the sim: port; "dropped" for a relay that cuts the connection
        const char* result;
        bool known;  // whether the read back worked, so that what changed is known
        bool mayBeInSettingMode;
    } cases[] = {
        {"no acknowledgement of setting mode", "no-ack", "ERR_PRINTER", true, false},
        // The read is 4 commands, the first write's clears 6 more and its transaction's reset 4.
        {"silent from setting mode on", "silent-after=14", "ERR_NO_RESPONSE", false, true},
        {"connection dropped at setting mode", "dropped", "ERR_PORT_5000", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFile state("middle", start);
        std::unique_ptr<Simulator> sim;
        std::unique_ptr<Relay> relay;
        std::string port = state.Port() + "?" + c.faults;
        std::string direct = state.Port();  // the same printer without the fault
        if (c.faults == "dropped") {
            sim = std::make_unique<Simulator>(false);
            direct = sim->address;
            const DocumentFile held("middle-held", start);
            ASSERT_EQ(Ctl({"--port", direct, "apply", held.path}).code, 0);
            relay = std::make_unique<Relay>(std::stoi(direct.substr(direct.rfind(':') + 1)),
                                            autocut_test::wire::kEnter, Relay::Action::Cut);
            port = "tcp://127.0.0.1:" + std::to_string(relay->Port());
        }
        const RunResult r = Ctl({"--port", port, "--timeout", "300", "--json", "set-cut", "258"});
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        const std::vector<json> lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        const json& o = lines[0];
        EXPECT_EQ(o["outcome"], "failed");
        EXPECT_EQ(o["result"], c.result) << o.dump();
        EXPECT_EQ(o["mayBeInSettingMode"], c.mayBeInSettingMode) << o.dump();
        const json held = WholeDocument("\"cutSetting\": 3");
        EXPECT_EQ(Held(direct), held) << "what the printer holds";
        // Either way the logos that the unit cleared, and was to write back, are named with their values.
        EXPECT_EQ(Fields(o["cleared"]), (std::vector<std::string>{"top", "bottom"})) << o.dump();
        EXPECT_EQ(o["cleared"][0]["from"], WholeDocument(start)["top"]) << o.dump();
        EXPECT_EQ(o["cleared"][1]["from"], WholeDocument(start)["bottom"]) << o.dump();
        if (c.known) {
            EXPECT_EQ(Fields(o["changes"]), (std::vector<std::string>{"top", "bottom"})) << o.dump();
            EXPECT_EQ(o["changes"][0]["to"], nullptr);
            EXPECT_EQ(Fields(o["unmet"]), (std::vector<std::string>{"cutSetting", "top", "bottom"}));
            EXPECT_EQ(Fields(o["atRisk"]), std::vector<std::string>{});
            EXPECT_EQ(o["configuration"], held) << "read back, not guessed";
        } else {
            EXPECT_EQ(Fields(o["changes"]), std::vector<std::string>{}) << "not guessed: " << o.dump();
            EXPECT_EQ(Fields(o["unmet"]), std::vector<std::string>{"cutSetting"}) << "none is known to be made";
            EXPECT_EQ(Fields(o["atRisk"]), (std::vector<std::string>{"cutSetting", "top", "bottom"})) << o.dump();
            EXPECT_FALSE(o.contains("configuration")) << o.dump();
        }
    }
}

TEST(Autocutctl, TextOfAFailureInTheMiddle) {
    const StateFile state("middle-text", "\"cutSetting\": 3, " + kLogos);
    const RunResult r = Ctl({"--port", state.Port() + "?no-ack", "set-cut", "258"});
    EXPECT_EQ(r.code, 1);
    const std::string expected =
        "autocutctl: " + state.Port() + "?no-ack: failed: the printer refused, did not acknowledge setting mode, or "
        "kept stalling (ERR_PRINTER, -50)\n"
        "  at step 1 of 2: SetCloserToAutoCutSetting\n"
        "  changed (read back):\n"
        "    top: {\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2,\"lineCount\":5} \u2192 null\n"
        "    bottom: {\"keyCode1\":32,\"keyCode2\":33,\"alignment\":1} \u2192 null\n"
        "  left cleared, to be written again (before \u2192 desired):\n"
        "    top: {\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2,\"lineCount\":5} \u2192 "
        "{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2,\"lineCount\":5}\n";
    EXPECT_EQ(r.err.substr(0, expected.size()), expected) << r.err;
    EXPECT_EQ(r.out, "1 printer: 0 unchanged, 0 changed, 1 failed\n");
}

// The logo commands get no reply: a command lost on the way is seen only by
// reading back.
TEST(Autocutctl, AWriteThatDoesNotReadBackIsNotConfirmed) {
    Simulator sim(false);
    const int simPort = std::stoi(sim.address.substr(sim.address.rfind(':') + 1));
    const autocut_test::Bytes setBottom = autocut_test::wire::SetBottom('C', 'D', '0');
    Relay relay(simPort, setBottom, Relay::Action::Swallow);
    const std::string port = "tcp://127.0.0.1:" + std::to_string(relay.Port());
    RunResult r = Ctl({"--port", port, "--json", "set-logo", "--top", "AB", "--bottom", "CD"});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const std::vector<json> lines = JsonLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["outcome"], "failed");
    EXPECT_EQ(lines[0]["result"], "NOT_CONFIRMED");
    EXPECT_NE(lines[0]["message"].get<std::string>().find("not confirmed"), std::string::npos);
    EXPECT_EQ(Fields(lines[0]["changes"]), std::vector<std::string>{"top"});
    EXPECT_EQ(Fields(lines[0]["unmet"]), std::vector<std::string>{"bottom"});
    EXPECT_TRUE(relay.WaitForTrigger());
}

TEST(Autocutctl, FleetInTheOrderOfTheInputWithASummary) {
    const std::string desired = "\"cutSetting\": 258, " + kLogos;
    const DocumentFile document("fleet-desired", desired);
    const StateFile configured("fleet-configured", desired);
    const StateFile different("fleet-different", "\"cutSetting\": 258");
    DeadPrinter dead;
    const std::string deadPort = "tcp://127.0.0.1:" + std::to_string(dead.Port());
    const std::string ports = TempPath("fleet-ports");
    std::ofstream(ports) << different.Port() << "\n";

    // The dead printer ends last, yet its outcome stands where its port does.
    RunResult r = Ctl({"--port", deadPort, "--port", configured.Port(), "--ports-file", ports, "--timeout", "300",
                       "--json", "apply", document.path});
    EXPECT_EQ(r.code, 1) << r.err;
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["port"], deadPort);
    EXPECT_EQ(lines[0]["outcome"], "failed");
    EXPECT_EQ(lines[1]["port"], configured.Port());
    EXPECT_EQ(lines[1]["outcome"], "unchanged");
    EXPECT_EQ(lines[2]["port"], different.Port());
    EXPECT_EQ(lines[2]["outcome"], "changed");
    EXPECT_EQ(lines[3], json::parse(R"({"schema":1,"summary":{"printers":3,"unchanged":1,"changed":1,"failed":1,"interrupted":0}})"));

    r = Ctl({"--port", configured.Port(), "--port", different.Port(), "--port", deadPort, "--timeout", "300", "diff",
             document.path});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, configured.Port() + ": no differences\n" + different.Port() + ": no differences\n" + deadPort +
                         ": failed: the printer sent nothing back: the printer did not answer: no byte within 300 ms, nor within "
                         "100 ms on each of the 3 requests after it (ERR_NO_RESPONSE, -64)\n"
                         "3 printers: 2 same, 0 differ, 1 failed\n");

    r = Ctl({"--port", configured.Port(), "--port", different.Port(), "--json", "diff", document.path});
    EXPECT_EQ(r.code, 0) << "every printer as desired" << r.err;
    EXPECT_EQ(JsonLines(r.out).back(),
              json::parse(R"({"schema":1,"summary":{"printers":2,"same":2,"differ":0,"failed":0,"interrupted":0}})"));
}

// autocutctl with its standard output on `out`, a descriptor that it
// closes here; its exit status (128 + the signal that ended it), and what it
// said on standard error.
RunResult CtlWithOutput(std::vector<std::string> args, int out) {
    args.insert(args.begin(), AUTOCUTCTL_PATH);
    int err[2];
    if (::pipe(err) != 0) return {-1, "", ""};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(err[1], 2);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err[1]);
    std::string errors;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, static_cast<size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), "", errors};
}

// A pipe whose reader has gone: what `autocutctl ... | head -1` leaves.
int ClosedPipe() {
    int out[2] = {-1, -1};
    if (::pipe(out) != 0) return -1;
    ::close(out[0]);
    return out[1];
}

// A reader that goes early ends the run as it ends `yes | head -1`: by
// SIGPIPE, quietly, with the printers at work finished and no other begun.
TEST(Autocutctl, AClosedOutputEndsTheRunQuietlyAndStartsNoNewWork) {
    const StateFile first("closed-output-1", "\"cutSetting\": 1");
    const StateFile second("closed-output-2", "\"cutSetting\": 1");
    const std::string before = FileText(second.path);
    DeadPrinter dead;
    const std::string deadPort = "tcp://127.0.0.1:" + std::to_string(dead.Port());
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"--port", "sim", "--port", deadPort, "--jobs", "1", "--json", "get"}},
        {{"--port", "sim", "--port", deadPort, "--jobs", "1", "show"}},
        {{"--port", first.Port(), "--port", second.Port(), "--port", deadPort, "--jobs", "1", "--json", "set-cut", "7"}},
    };
    for (const auto& c : cases) {
        const RunResult r = CtlWithOutput(c.args, ClosedPipe());
        EXPECT_EQ(r.code, 128 + SIGPIPE) << Joined(c.args) << r.err;
        EXPECT_EQ(r.err, "") << Joined(c.args);
    }
    EXPECT_EQ(Held(first.Port())["cutSetting"], 7) << "the running printer finished";
    EXPECT_EQ(FileText(second.path), before) << "no printer started after the output closed";
    EXPECT_EQ(dead.Connections(), 0) << "no printer started after the output closed";
}

// Any other failure to write the output is told, and fails the run.
TEST(Autocutctl, AnOutputThatCannotBeWrittenIsTold) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--port", "sim", "--json", "get"}, {"--port", "sim", "show"}}) {
        const RunResult r = CtlWithOutput(args, ::open("/dev/full", O_WRONLY));
        EXPECT_EQ(r.code, 1) << Joined(args);
        EXPECT_EQ(r.err, "autocutctl: the output could not be written: no printer was begun after that\n")
            << Joined(args);
    }
}

// A printer that takes its time: the relay holds its replies from the
// trigger on (by default the enter command, so the acknowledgement of
// setting mode waits) until the test has signalled.
struct SlowPrinter {
    explicit SlowPrinter(const autocut_test::Bytes& trigger = autocut_test::wire::kEnter)
        : relay(std::stoi(sim.address.substr(sim.address.rfind(':') + 1)), trigger, Relay::Action::Hold),
          port("tcp://127.0.0.1:" + std::to_string(relay.Port())) {}
    Simulator sim{false};
    Relay relay;
    std::string port;
};

// Whether the bytes that reached the printer leave it outside setting mode:
// an exit command after the last enter command.
bool EndsOutsideSettingMode(const autocut_test::Bytes& sent) {
    using autocut_test::wire::kEnter;
    using autocut_test::wire::kExit;
    const auto enter = std::find_end(sent.begin(), sent.end(), kEnter.begin(), kEnter.end());
    return enter == sent.end() || std::search(enter, sent.end(), kExit.begin(), kExit.end()) != sent.end();
}

// Puts a virtual printer in the state of `fields`.
void Configure(const std::string& port, const std::string& name, const std::string& fields) {
    const std::string path = TempPath(name + ".json");
    std::ofstream(path) << Document(fields);
    ASSERT_EQ(Ctl({"--port", port, "apply", path}).code, 0);
}

// Sends the first signal, or a second one of the other kind: two of one
// kind sent at once may arrive as one.
void Interrupt(ChildProcess& ctl, int first, int signals) {
    ctl.Signal(first);
    if (signals > 1) ctl.Signal(first == SIGINT ? SIGTERM : SIGINT);
}

const std::string kLogosAnd41 = "\"cutSetting\": 3, \"extended41\": true, " + kLogos;

// Signals held against the printer's replies, so that each lands where the
// case says whatever the machine's load: the first lets the unit of writes
// under way finish and starts no other; a second stops at once, and the
// outcome still says what was, or may have been, changed and left cleared.
TEST(Autocutctl, ASignalStopsBetweenUnitsAndASecondOneAtOnce) {
    using autocut_test::wire::kAsk100;
    using autocut_test::wire::kEnter;
    const std::string twoUnits = TempPath("two-units.json");
    std::ofstream(twoUnits) << Document(R"("cutSetting": 300, "extended41": true)");
    const std::vector<std::string> setCut = {"set-cut", "300"};
    const std::vector<std::string> applyTwoUnits = {"apply", twoUnits};
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        std::string start;
        std::vector<std::string> args;
        autocut_test::Bytes trigger;  // the replies held from this command on
        int signal;
        int signals;
        int exit;
        const char* outcome;
        const char* result;
        Names changes, unmet, cleared, atRisk;
        bool mayBeInSettingMode;
        std::string held;  // the fields the printer holds after
    } cases[] = {
        {"first signal inside a unit: it finishes", kLogosAnd41, setCut, kEnter, SIGTERM, 1, 0, "changed", "RESULT_OK",
         {"cutSetting"}, {}, {}, {}, false, "\"cutSetting\": 300, \"extended41\": true, " + kLogos},
        {"first signal in the first of two units: the second never starts", R"("cutSetting": 3)", applyTwoUnits,
         kEnter, SIGINT, 1, 4, "interrupted", "INTERRUPTED", {"cutSetting"}, {"extended41"}, {}, {}, false,
         R"("cutSetting": 300)"},
        {"first signal while the printer is read: nothing is sent", kLogosAnd41, setCut, kAsk100, SIGINT, 1, 4,
         "interrupted", "INTERRUPTED", {}, {"cutSetting"}, {}, {}, false, kLogosAnd41},
        {"second signal inside a unit: the logos it cleared are named", kLogosAnd41, setCut, kEnter, SIGINT, 2, 4,
         "interrupted", "INTERRUPTED", {}, {"cutSetting"}, {"top", "bottom"}, {"cutSetting", "top", "bottom"}, true,
         R"("cutSetting": 3, "extended41": true)"},
        {"second signal during the read back", kLogosAnd41, setCut, autocut_test::wire::SetBottom(32, 33, '1'),
         SIGTERM, 2, 4, "interrupted", "INTERRUPTED", {}, {"cutSetting"}, {}, {"cutSetting", "top", "bottom"}, false,
         "\"cutSetting\": 300, \"extended41\": true, " + kLogos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlowPrinter printer(c.trigger);
        Configure(printer.sim.address, "signal-start", c.start);
        std::vector<std::string> argv = {AUTOCUTCTL_PATH, "--port", printer.port, "--timeout", "30000", "--json"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess ctl(argv);
        ASSERT_TRUE(printer.relay.WaitForTrigger());
        Interrupt(ctl, c.signal, c.signals);
        // A second signal needs no reply: the replies stay held to the end.
        if (c.signals == 1) printer.relay.Release();
        EXPECT_EQ(ctl.Wait(30000), c.exit);
        const std::vector<json> lines = JsonLines(ctl.Output());
        ASSERT_EQ(lines.size(), 2u) << ctl.Output() << ctl.Errors();
        const json& o = lines[0];
        EXPECT_EQ(o["outcome"], c.outcome) << o.dump();
        EXPECT_EQ(o["result"], c.result) << o.dump();
        EXPECT_EQ(Fields(o["changes"]), c.changes) << o.dump();
        EXPECT_EQ(Fields(o["unmet"]), c.unmet) << o.dump();
        EXPECT_EQ(Fields(o["cleared"]), c.cleared) << o.dump();
        EXPECT_EQ(Fields(o["atRisk"]), c.atRisk) << o.dump();
        EXPECT_EQ(o["mayBeInSettingMode"], c.mayBeInSettingMode) << o.dump();
        EXPECT_EQ(o.contains("configuration"), c.atRisk.empty()) << "read back, or said not to be: " << o.dump();
        for (const json& field : o["cleared"]) {
            EXPECT_EQ(field["from"], WholeDocument(c.start)[field["field"].get<std::string>()]) << "what to write back";
        }
        EXPECT_EQ(lines[1]["summary"]["interrupted"], c.exit == 4 ? 1 : 0) << lines[1].dump();
        EXPECT_NE(ctl.Errors().find(c.signals > 1 ? "stopping at once" : "interrupted"), std::string::npos)
            << ctl.Errors();
        EXPECT_TRUE(EndsOutsideSettingMode(printer.relay.Forwarded())) << "the exit command needs no wait";
        EXPECT_EQ(Held(printer.sim.address), WholeDocument(c.held));
    }
}

// Three printers at once, each holding the acknowledgement of setting mode
// when the signals come; and one at a time, where the first signal leaves
// the printers not yet begun untouched. Every outcome and the summary are
// told, in JSON and in words.
TEST(Autocutctl, AFleetTellsEveryOutcomeWhenInterrupted) {
    for (const bool json : {true, false}) {
        for (const int signals : {1, 2}) {
            SCOPED_TRACE(std::string(json ? "JSON, " : "text, ") + std::to_string(signals) + " signals");
            std::vector<std::unique_ptr<SlowPrinter>> printers;
            std::vector<std::string> argv = {AUTOCUTCTL_PATH, "--timeout", "30000"};
            for (int i = 0; i < 3; ++i) {
                printers.push_back(std::make_unique<SlowPrinter>());
                Configure(printers.back()->sim.address, "fleet-signal", kLogosAnd41);
                argv.insert(argv.end(), {"--port", printers.back()->port});
            }
            if (signals == 1) argv.insert(argv.end(), {"--jobs", "1"});
            if (json) argv.push_back("--json");
            argv.insert(argv.end(), {"set-cut", "300"});
            ChildProcess ctl(argv);
            for (size_t i = 0; i < (signals == 1 ? 1u : 3u); ++i) ASSERT_TRUE(printers[i]->relay.WaitForTrigger());
            Interrupt(ctl, SIGTERM, signals);
            if (signals == 1) printers[0]->relay.Release();
            EXPECT_EQ(ctl.Wait(30000), 4);
            const std::string out = ctl.Output();
            for (size_t i = 0; i < printers.size(); ++i) {
                const bool ran = signals == 2 || i == 0;
                EXPECT_EQ(Held(printers[i]->sim.address),
                          WholeDocument(signals == 2   ? R"("cutSetting": 3, "extended41": true)"
                                        : i == 0       ? "\"cutSetting\": 300, \"extended41\": true, " + kLogos
                                                       : kLogosAnd41))
                    << i;
                EXPECT_EQ(printers[i]->relay.Forwarded().empty(), !ran) << i;
            }
            if (json) {
                const std::vector<nlohmann::json> lines = JsonLines(out);
                ASSERT_EQ(lines.size(), 4u) << out << ctl.Errors();
                for (size_t i = 0; i < 3; ++i) {
                    const nlohmann::json& o = lines[i];
                    EXPECT_EQ(o["port"], printers[i]->port);
                    const bool notStarted = signals == 1 && i > 0;
                    EXPECT_EQ(o["outcome"], signals == 1 && i == 0 ? "changed" : "interrupted") << o.dump();
                    EXPECT_EQ(o["result"], signals == 1 ? (i == 0 ? "RESULT_OK" : "NOT_STARTED") : "INTERRUPTED");
                    using Names = std::vector<std::string>;
                    const Names cleared = signals == 2 ? Names{"top", "bottom"} : Names{};
                    const Names atRisk = signals == 2 ? Names{"cutSetting", "top", "bottom"} : Names{};
                    const Names unmet = notStarted || signals == 2 ? Names{"cutSetting"} : Names{};
                    EXPECT_EQ(Fields(o["cleared"]), cleared) << o.dump();
                    EXPECT_EQ(Fields(o["atRisk"]), atRisk) << o.dump();
                    EXPECT_EQ(Fields(o["unmet"]), unmet) << o.dump();
                }
                EXPECT_EQ(lines[3], nlohmann::json::parse(
                                        signals == 2 ? R"({"schema":1,"summary":{"printers":3,"unchanged":0,"changed":0,)"
                                                       R"("failed":0,"interrupted":3}})"
                                                     : R"({"schema":1,"summary":{"printers":3,"unchanged":0,"changed":1,)"
                                                       R"("failed":0,"interrupted":2}})"));
            } else {
                const std::string top = "    top: {\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2,\"lineCount\":5} \u2192 ";
                for (size_t i = 0; i < 3; ++i) {
                    const std::string head =
                        printers[i]->port + (signals == 1 && i == 0 ? ": changed" : ": interrupted: ");
                    EXPECT_NE(out.find(head), std::string::npos) << head << "\n" << out;
                }
                if (signals == 2) {
                    EXPECT_NE(out.find("  may have been changed: cutSetting, top, bottom\n"), std::string::npos) << out;
                    EXPECT_NE(out.find("  may have been left cleared, to be written again (before \u2192 desired):\n" +
                                       top),
                              std::string::npos)
                        << out;
                }
                const std::string summary = signals == 2 ? "3 printers: 0 unchanged, 0 changed, 0 failed, 3 interrupted\n"
                                                         : "3 printers: 0 unchanged, 1 changed, 0 failed, 2 interrupted\n";
                EXPECT_EQ(out.substr(out.size() - std::min(out.size(), summary.size())), summary) << out;
            }
        }
    }
}

// A shell line, for what RunProgram cannot give a program: an environment,
// a standard input.
RunResult Shell(const std::string& line) { return RunProgram({"/bin/sh", "-c", line}, 60000); }

std::string Quote(const std::string& text) { return "'" + text + "'"; }

TEST(Autocutctl, ShowsAKnownPrinterInWords) {
    const std::string state = TempPath("known.json");
    std::ofstream(state) << R"({"schema": 1, "configuration": {"schema": 1, "cutSetting": 258,
        "top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
        "bottom": {"keyCode1": 32, "keyCode2": 33, "alignment": 2},
        "extended30": false, "extended40": true, "extended41": false, "extended42": false, "extended43": true}})";
    const RunResult r = Ctl({"--port", "sim:" + state, "show"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "sim:" + state + ": OK\n"
                     "  cut setting     258 (customized setting 100)\n"
                     "  top logo        \"AB\" (41,42), centre (1), 2 lines\n"
                     "  bottom logo     20,21, right (2)\n"
                     "  extended items  30 off, 40 on, 41 off, 42 off, 43 on\n");
    EXPECT_EQ(r.err, "");
}

TEST(Autocutctl, TracesEveryCommandOnStandardError) {
    const RunResult plain = Ctl({"--port", "sim", "set-cut", "7"});
    const RunResult traced = Ctl({"--port", "sim", "-v", "set-cut", "7"});
    EXPECT_EQ(traced.code, 0) << traced.err;
    EXPECT_EQ(traced.out, plain.out) << "the trace goes to stderr alone";
    std::istringstream lines(traced.err);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // "12:00:01.250 sim send 1D 28 45 ..."
        ASSERT_GT(line.size(), 22u) << line;
        EXPECT_EQ(line.substr(12, 5), " sim ") << line;
        EXPECT_TRUE(line.compare(17, 5, "send ") == 0 || line.compare(17, 5, "recv ") == 0) << line;
    }
    EXPECT_GE(count, 8) << "the writes of set-cut at least:\n" << traced.err;
    EXPECT_NE(traced.err.find("sim send 1D 28 45 04 00 05 64 07 00  write customized setting 100 = 7\n"), std::string::npos)
        << traced.err;
}

TEST(Autocutctl, TellsItsVersionAndTheLibrarys) {
    RunResult r = Ctl({"--version"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("autocutctl " + std::to_string(AUTOCUT_VERSION_MAJOR) + ".", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nlibrary " + std::to_string(AUTOCUT_VERSION_MAJOR) + "."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("libautocut.so"), std::string::npos) << "the file it was read from: " << r.out;

    r = Shell("AUTOCUT_LIBRARY=/nonexistent/libautocut.so " + Quote(AUTOCUTCTL_PATH) + " --version");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("library: cannot load /nonexistent/libautocut.so"), std::string::npos) << r.out;

    r = Shell(Quote(AUTOCUT_SIM_PATH) + " --version");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("autocut-sim " + std::to_string(AUTOCUT_VERSION_MAJOR) + ".", 0), 0u) << r.out;
}

TEST(Autocutctl, DefaultPrinterAndPortsFileFromStandardInput) {
    const std::string ctl = Quote(AUTOCUTCTL_PATH);
    const struct {
        std::string line;
        int code;
        std::vector<std::string> out;  // lines of standard output, in whatever order the printers finish
        std::string err;
    } cases[] = {
        {"AUTOCUT_PORT=sim " + ctl + " top", 0, {"sim: OK\n  top logo        none\n"}, ""},
        {"AUTOCUT_PORT=lpt1 " + ctl + " top", 2, {}, "autocutctl: AUTOCUT_PORT: bad port address \"lpt1\""},
        {"printf 'front sim\\n# spare\\n\\nback sim?silent # broken\\n' | " + ctl + " --ports-file - top", 1,
         {"front (sim): OK; top logo none\n", "back (sim?silent): failed: the printer sent nothing back"}, ""},
        {"printf 'front sim\\nfront sim?no-ack\\n' | " + ctl + " --ports-file - top", 2, {},
         "autocutctl: standard input:2: the name front is given already, on line 1"},
        {"printf 'a sim:x.json\\nb sim:./x.json\\n' | " + ctl + " --ports-file - top", 2, {},
         "autocutctl: standard input:2: sim:./x.json is the same printer as sim:x.json (standard input:1)"},
    };
    for (const auto& c : cases) {
        const RunResult r = Shell(c.line);
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.err;
        for (const std::string& line : c.out) {
            EXPECT_NE(("\n" + r.out).find("\n" + line), std::string::npos) << c.line << "\n" << r.out;
        }
        if (c.out.empty()) EXPECT_EQ(r.out, "") << c.line;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.line << "\n" << r.err;
    }
}

// Bytes that are not UTF-8 in an address reach the JSON output replaced; the
// healthy printers beside it still get their outcomes.
TEST(Autocutctl, OddBytesNeverBreakTheJsonOutput) {
    const RunResult r = Ctl(
        {"--json", "--port", "usb:/dev/printer-\xff", "--port", "sim", "--port", "sim:" + TempPath("\xfe.json"), "show"});
    EXPECT_EQ(r.code, 1) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<json> outcomes;
    while (std::getline(lines, line)) outcomes.push_back(json::parse(line));
    ASSERT_EQ(outcomes.size(), 3u) << r.out << r.err;
    int ok = 0;
    for (const json& o : outcomes) {
        EXPECT_EQ(o["schema"], 1);
        if (o["result"] == "RESULT_OK") ++ok;
        if (o["result"] != "RESULT_OK") EXPECT_EQ(o["port"], "usb:/dev/printer-\xEF\xBF\xBD") << o;
    }
    EXPECT_EQ(ok, 2) << r.out;
}

}  // namespace
