// autocutctl as a user runs it, as a subprocess, against autocut-sim over TCP
// and over its pseudo-terminal.
#include <signal.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "autocut/autocut.h"
#include "child_process.h"
#include "dead_printer.h"

namespace {

using autocut_test::ChildProcess;
using autocut_test::ClosedPort;
using autocut_test::DeadPrinter;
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
    for (const char* field : {"cut setting     0 (customized setting 100)", "top logo        none", "bottom logo     none",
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

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "autocut-ctl-" + name + "-" + std::to_string(::getpid());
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
        {{"--port", "PORT", "set-logo"}, 2, {"set-logo needs --top, --bottom or an --extNN option"}, nullptr, 0},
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
        {{"--port", "PORT", "--port", "lpt1", "show"}, 2, {"--port: bad port address \"lpt1\""}, nullptr, 0},
        {{"--port", "PORT", "--port", "PORT", "show"}, 2, {"is the same printer as", "each printer may be given once"},
         nullptr, 0},
        {{"--port", "PORT", "--ports-file", "/nonexistent/printers.txt", "show"}, 2,
         {"ports file /nonexistent/printers.txt: No such file or directory"}, nullptr, 0},
    };
    DeadPrinter printer;
    const std::string dead = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    const std::string state = TempPath("arguments") + ".json";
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
    std::remove(state.c_str());
}

TEST(Autocutctl, DeadPrinterFailsWithinItsTimeout) {
    DeadPrinter printer;
    const std::string port = "tcp://127.0.0.1:" + std::to_string(printer.Port());
    RunResult r = Ctl({"--port", port, "--timeout", "300", "top"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "autocutctl: " + port + ": failed: the printer sent nothing back (ERR_NO_RESPONSE, -64)\n");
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
    EXPECT_EQ(r.err, "autocutctl: " + port + ": failed: cannot connect to " + port +
                         ": Connection refused (ERR_PORT_60, -60)\n")
        << "the cause in words first, the code after it";
}

TEST(Autocutctl, FleetWithOneDeadPrinter) {
    Simulator a(false), b(false), c(false);
    DeadPrinter dead;
    const std::string deadPort = "tcp://127.0.0.1:" + std::to_string(dead.Port());
    const std::string file = ::testing::TempDir() + "autocut-fleet-" + std::to_string(::getpid());
    std::ofstream(file) << "# the fleet\n" << b.address << "\n\n" << "kitchen " << deadPort << "  # by the fryer\n"
                        << c.address << "\n";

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
            EXPECT_EQ(j["name"], "kitchen");
        } else {
            EXPECT_FALSE(j.contains("name")) << line;
        }
    }
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(failed, 1);

    r = Ctl({"--port", a.address, "--port", b.address, "--port", c.address, "--jobs", "2", "show"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "a line per printer\n" << r.out;
    EXPECT_NE(r.out.find(": OK; cut setting 31 (customized setting 100); top logo none"), std::string::npos) << r.out;

    r = Ctl({"--ports-file", file, "--timeout", "400", "top"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("kitchen (" + deadPort + "): failed: the printer sent nothing back"), std::string::npos)
        << "the name in the outcome line\n"
        << r.out;
    std::remove(file.c_str());
}

TEST(Autocutctl, BuiltInSimulatorKeepsItsStateFile) {
    const std::string state = ::testing::TempDir() + "autocut-ctl-sim-" + std::to_string(::getpid()) + ".json";
    std::remove(state.c_str());
    ASSERT_EQ(Ctl({"--port", "sim:" + state, "set-cut", "12"}).code, 0);
    EXPECT_EQ(Json(Ctl({"--port", "sim:" + state, "--json", "show"}))["value"], 12);
    const RunResult r = Ctl({"--port", "sim?no-ack", "set-cut", "12"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("(ERR_PRINTER, -50)"), std::string::npos) << r.err;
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

// A shell line, for what RunProgram cannot give a program: an environment,
// a standard input.
RunResult Shell(const std::string& line) { return RunProgram({"/bin/sh", "-c", line}, 60000); }

std::string Quote(const std::string& text) { return "'" + text + "'"; }

TEST(Autocutctl, ShowsAKnownPrinterInWords) {
    const std::string state = TempPath("known") + ".json";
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
    std::remove(state.c_str());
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
    const RunResult r = Ctl({"--json", "--port", "usb:printer-\xff", "--port", "sim", "--port", "sim:\xfe.json", "show"});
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
        if (o["result"] != "RESULT_OK") EXPECT_EQ(o["port"], "usb:printer-\xEF\xBF\xBD") << o;
    }
    EXPECT_EQ(ok, 2) << r.out;
    std::remove("\xfe.json");
}

}  // namespace
