// autocutctl's arguments: what each asks the printers for, and the one-line
// reason given, naming the bad word, for what it refuses.
#include "command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "apply_command.h"
#include "diff_command.h"
#include "scoped_temp_dir.h"
#include "sim_scheme.h"

namespace {

using autocut::tools::ApplyCommand;
using autocut::tools::CommandLine;
using autocut::tools::DiffCommand;

CommandLine Parse(std::vector<const char*> args, const char* defaultPort = nullptr) {
    autocut::sim::RegisterSimScheme();
    args.insert(args.begin(), "autocutctl");
    return autocut::tools::ParseCommandLine(static_cast<int>(args.size()), args.data(), defaultPort);
}

std::string Joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string(text.empty() ? "" : " ") + a;
    return text;
}

const char* const kPort = "tcp://192.0.2.1";

TEST(CommandLine, TurnsArgumentsIntoTheSubcommand) {
    // The write subcommands are applies of the fields they name, and nothing else.
    const struct {
        std::vector<const char*> args;
        const char* subcommand;
        const char* document;  // the desired state of an apply, as ToJson prints it; null: not an apply
        bool dryRun;
    } cases[] = {
        {{"--port", kPort, "show"}, "show", nullptr, false},
        {{"top", "--port", kPort}, "top", nullptr, false},
        {{"--port", kPort, "get"}, "get", nullptr, false},
        {{"--port", kPort, "set-cut", "0x102"}, "set-cut", R"({"schema":1,"cutSetting":258})", false},
        {{"--port", kPort, "set-cut", "010", "--dry-run"}, "set-cut", R"({"schema":1,"cutSetting":10})", true},
        {{"--port", kPort, "set-cut", "08"}, "set-cut", R"({"schema":1,"cutSetting":8})", false},
        {{"--port", kPort, "disable"}, "disable", R"({"schema":1,"cutSetting":0})", false},
        {{"--port", kPort, "clear-logo", "bottom"}, "clear-logo", R"({"schema":1,"bottom":null})", false},
        {{"--port", kPort, "clear-logo", "both"}, "clear-logo", R"({"schema":1,"top":null,"bottom":null})", false},
        {{"--port", kPort, "set-logo", "--top", "AB", "--top-align", "right", "--top-lines", "9", "--bottom", "41,0x42",
          "--bottom-align", "1", "--ext40", "on", "--ext43", "off"},
         "set-logo",
         R"({"schema":1,"top":{"keyCode1":65,"keyCode2":66,"alignment":2,"lineCount":9},)"
         R"("bottom":{"keyCode1":65,"keyCode2":66,"alignment":1},"extended40":true,"extended43":false})",
         false},
        {{"--port", kPort, "set-logo", "--top", "20", "--top-align", "centre", "--top-lines", "010"},
         "set-logo",
         R"({"schema":1,"top":{"keyCode1":50,"keyCode2":48,"alignment":1,"lineCount":10}})",
         false},
        {{"--port", kPort, "set-logo", "--top-align", "2"}, "set-logo", R"({"schema":1,"top":{"alignment":2}})", false},
        {{"--port", kPort, "set-logo", "--top", "CD"}, "set-logo", R"({"schema":1,"top":{"keyCode1":67,"keyCode2":68}})",
         false},
        {{"--port", kPort, "set-logo", "--top", "none", "--bottom", "none"}, "set-logo",
         R"({"schema":1,"top":null,"bottom":null})", false},
        {{"--port", kPort, "set-logo", "--ext41", "on"}, "set-logo", R"({"schema":1,"extended41":true})", false},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        ASSERT_TRUE(parsed.request) << Joined(c.args) << ": " << parsed.errors;
        EXPECT_EQ(parsed.request->subcommand->Name(), c.subcommand) << Joined(c.args);
        const auto* apply = dynamic_cast<const ApplyCommand*>(parsed.request->subcommand.get());
        ASSERT_EQ(apply != nullptr, c.document != nullptr) << Joined(c.args);
        if (apply == nullptr) continue;
        EXPECT_EQ(apply->Desired().ToJson().dump(), c.document);
        EXPECT_EQ(apply->DryRun(), c.dryRun) << c.document;
        EXPECT_EQ(apply->Writes(), !c.dryRun) << c.document;
    }
}

// A document file in a folder of its own, removed after.
struct DocumentFile {
    explicit DocumentFile(const std::string& text) : path(dir.File("document.json")) { std::ofstream(path) << text; }
    const autocut_test::ScopedTempDir dir{"command-line"};
    const std::string path;
};

TEST(CommandLine, ReadsTheDocumentBeforeAnythingIsSent) {
    const DocumentFile partial(R"({"schema": 1, "top": {"alignment": 1}})");
    for (const char* command : {"diff", "apply"}) {
        const CommandLine parsed = Parse({"--port", kPort, command, partial.path.c_str()});
        ASSERT_TRUE(parsed.request) << parsed.errors;
        EXPECT_EQ(parsed.request->subcommand->Name(), command);
        const auto* diff = dynamic_cast<const DiffCommand*>(parsed.request->subcommand.get());
        const auto* apply = dynamic_cast<const ApplyCommand*>(parsed.request->subcommand.get());
        ASSERT_TRUE(diff != nullptr || apply != nullptr) << command;
        EXPECT_EQ((diff != nullptr ? diff->Desired() : apply->Desired()).ToJson().dump(),
                  R"({"schema":1,"top":{"alignment":1}})");
    }
    const DocumentFile shown(R"({"schema": 1, "port": "tcp://p", "result": "RESULT_OK", "value": 5,
                               "configuration": {"schema": 1, "cutSetting": 5}})");
    const CommandLine parsed = Parse({"--port", kPort, "apply", "--dry-run", shown.path.c_str()});
    ASSERT_TRUE(parsed.request) << parsed.errors;
    const auto& apply = dynamic_cast<const ApplyCommand&>(*parsed.request->subcommand);
    EXPECT_TRUE(apply.DryRun());
    EXPECT_EQ(apply.Desired().ToJson().dump(), R"({"schema":1,"cutSetting":5})")
        << "a line of show --json or get --json applies as it stands";

    const struct {
        std::string text;
        const char* reason;
    } refused[] = {
        {"{\"schema\": 1, \"top\": {\"alignment\": 3}}", "top.alignment: must be an integer from 0 to 2, not 3"},
        {"{\"schema\": 1, \"bottom\": {\"keyCode1\": 1, \"keyCode2\": 2, \"lineCount\": 4}}", "bottom.lineCount"},
        {"{\"schema\": 2}", "schema: must be 1"},
        {"not json", "not JSON"},
        {std::string((1 << 20) + 1, ' '), "larger than 1 MiB"},
    };
    for (const auto& c : refused) {
        const DocumentFile bad(c.text);
        const CommandLine parsed = Parse({"--port", kPort, "apply", bad.path.c_str()});
        EXPECT_FALSE(parsed.request) << c.reason;
        EXPECT_EQ(parsed.exitCode, autocut::command_line::kExitBadArguments) << c.reason;
        EXPECT_NE(parsed.errors.find(bad.path + ": "), std::string::npos) << "the file is named: " << parsed.errors;
        EXPECT_NE(parsed.errors.find(c.reason), std::string::npos) << parsed.errors;
    }
}

// --port A --port B ... for `count` printers, then `rest`.
std::vector<const char*> Fleet(size_t count, std::vector<const char*> rest) {
    static const std::vector<std::string> addresses = [] {
        std::vector<std::string> all;
        for (int i = 0; i < 300; ++i) all.push_back("tcp://192.0.2.1:" + std::to_string(9100 + i));
        return all;
    }();
    std::vector<const char*> args;
    for (size_t i = 0; i < count; ++i) args.insert(args.end(), {"--port", addresses.at(i).c_str()});
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

TEST(CommandLine, ReadsTheGlobalOptions) {
    const struct {
        std::vector<const char*> args;
        const char* defaultPort;
        std::vector<std::string> ports;
        unsigned workers;
        int timeoutMs;
        bool trace;
    } cases[] = {
        {{"--port", kPort, "show"}, nullptr, {kPort}, 1, 3000, false},
        {{"--port", kPort, "--port", "tcp://192.0.2.2", "--port", "serial:/dev/ttyS0", "show"},
         nullptr,
         {kPort, "tcp://192.0.2.2", "serial:/dev/ttyS0"},
         3,
         3000,
         false},
        {{"--jobs", "2", "-p", kPort, "-p", "tcp://192.0.2.2", "-p", "tcp://192.0.2.3", "show"},
         nullptr,
         {kPort, "tcp://192.0.2.2", "tcp://192.0.2.3"},
         2,
         3000,
         false},
        {{"--timeout", "500ms", "-v", "show"}, "sim", {"sim"}, 1, 500, true},
        {{"show", "--timeout", "2s", "--trace"}, kPort, {kPort}, 1, 2000, true},
        {{"--timeout", "250", "--port", "sim", "show"}, kPort, {"sim"}, 1, 250, false},
        {{"--port", "sim", "show"}, "", {"sim"}, 1, 3000, false},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args, c.defaultPort);
        ASSERT_TRUE(parsed.request) << Joined(c.args) << ": " << parsed.errors;
        EXPECT_EQ(parsed.request->ports, c.ports) << Joined(c.args);
        EXPECT_EQ(parsed.request->workers, c.workers) << Joined(c.args);
        EXPECT_EQ(parsed.request->timeoutMs, c.timeoutMs) << Joined(c.args);
        EXPECT_EQ(parsed.request->trace, c.trace) << Joined(c.args);
    }
}

TEST(CommandLine, WorksOnAsManyPrintersAtOnceAsAsked) {
    const struct {
        std::vector<const char*> args;
        size_t ports;
        unsigned workers;
    } cases[] = {
        {{"--port", kPort, "show"}, 1, 1},
        {{"--port", kPort, "--port", "tcp://192.0.2.2", "--port", "serial:/dev/ttyS0", "show"}, 3, 3},
        {{"--jobs", "2", "--port", kPort, "--port", "tcp://192.0.2.2", "--port", "tcp://192.0.2.3", "show"}, 3, 2},
        {Fleet(3, {"--jobs", "300", "show"}), 3, 3},
        {Fleet(64, {"show"}), 64, 64},
        {Fleet(65, {"show"}), 65, 64},
        {Fleet(256, {"--jobs", "256", "show"}), 256, 256},
        {Fleet(300, {"--jobs", "4294967295", "show"}), 300, 300},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        ASSERT_TRUE(parsed.request) << parsed.errors;
        EXPECT_EQ(parsed.request->ports.size(), c.ports);
        EXPECT_EQ(parsed.request->workers, c.workers) << c.ports << " printers";
    }
}

TEST(CommandLine, RefusesWithOneLineThatNamesTheWord) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
        const char* help;  // the help the line points to
    } cases[] = {
        {{"--port", kPort, "shwo"}, "unknown subcommand 'shwo'; did you mean 'show'?", "autocutctl --help"},
        {{"--port", kPort, "frobnicate"}, "unknown subcommand 'frobnicate'", "autocutctl --help"},
        {{"--port", kPort}, "no subcommand given: give one of show, top, bottom, get, diff, apply, set-cut",
         "autocutctl --help"},
        {{"--prot", kPort, "show"}, "unknown option '--prot'; did you mean '--port'?", "autocutctl show --help"},
        {{"--port", kPort, "show", "--jsno"}, "unknown option '--jsno'; did you mean '--json'?", "autocutctl show --help"},
        {{"--port", kPort, "set-logo", "--top-algin=2", "--top", "AB"}, "unknown option '--top-algin'; did you mean '--top-align'?",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "show", "top"}, "'top' after 'show': one subcommand at a time", "autocutctl --help"},
        {{"--port", kPort, "set-cut", "1", "2"}, "set-cut: unexpected argument '2'", "autocutctl set-cut --help"},
        {{"--port", kPort, "set-cut"}, "set-cut: VALUE is required", "autocutctl set-cut --help"},
        {{"--port"}, "--port needs a value", "autocutctl --help"},
        {{"--port", kPort, "set-cut", "65536"}, "set-cut VALUE: '65536' is not a number from 0 to 65535", "autocutctl set-cut --help"},
        {{"--port", kPort, "set-cut", "-1"}, "set-cut VALUE: '-1' is not a number", "autocutctl set-cut --help"},
        {{"--port", kPort, "set-cut", "ten"}, "set-cut VALUE: 'ten' is not a number", "autocutctl set-cut --help"},
        {{"--port", kPort, "set-logo"}, "set-logo needs --top, --bottom, their -align or -lines, or an --extNN option",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--top", "ABC"}, "--top: 'ABC' is not a pair of key codes", "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--top", "\xC3\xA9"}, "--top: '\xC3\xA9' holds bytes outside printable ASCII",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--bottom", "00,00"}, "--bottom: 00,00 is no logo: give none", "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--top", "AB", "--top-align", "3"}, "--top-align: '3' is not an alignment",
         "autocutctl set-logo --help"},
        // Checked though its logo is not given, and never dropped.
        {{"--port", kPort, "set-logo", "--top-align", "7", "--ext41", "on"}, "--top-align: '7' is not an alignment",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--top-lines", "256", "--top", "AB"}, "--top-lines: '256' is not a number from 0 to 255",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--top", "none", "--top-lines", "2"}, "--top none clears the logo: it takes no --top-lines",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "set-logo", "--ext41", "maybe"}, "--ext41: 'maybe' is not on or off", "autocutctl set-logo --help"},
        {{"--port", kPort, "clear-logo", "middle"}, "clear-logo: 'middle' is not top, bottom or both", "autocutctl clear-logo --help"},
        {{"--port", kPort, "clear-logo", "bottm"}, "did you mean 'bottom'?", "autocutctl clear-logo --help"},
        {{"--port", kPort, "--timeout", "0", "show"}, "--timeout: '0' is out of range: 1ms to 600s", "autocutctl --help"},
        {{"--port", kPort, "--timeout", "2x", "show"}, "--timeout: '2x' is not a duration", "autocutctl --help"},
        {{"--port", kPort, "--jobs", "0", "show"}, "--jobs: '0' is not a number of 1 or more", "autocutctl --help"},
        {{"--port", kPort, "--jobs", "-1", "show"}, "--jobs: '-1' is not a number", "autocutctl --help"},
        {{"--port", kPort, "--jobs", "4294967296", "show"}, "--jobs: '4294967296' is not a number of 1 or more",
         "autocutctl --help"},
        {{"--port", kPort, "--lock-timeout", "2x", "show"}, "--lock-timeout: '2x' is not a duration", "autocutctl --help"},
        {{"--port", kPort, "--lock-timeout", "3601s", "show"}, "--lock-timeout: '3601s' is out of range: 0ms to 3600s",
         "autocutctl --help"},
        {{"--port", "192.0.2.1:9100", "show"}, "; did you mean 'tcp://192.0.2.1:9100'?", "autocutctl --help"},
        {{"--port", "sim?slient", "show"}, "bad fault \"slient\"; did you mean 'silent'?", "autocutctl --help"},
        {{"help", "shwo"}, "help: unknown subcommand 'shwo'; did you mean 'show'?", "autocutctl help --help"},
        {{"help", "show", "top"}, "help: one subcommand at a time, not 'show' and 'top'", "autocutctl help --help"},
        {{"help", "--jsno"}, "unknown option '--jsno'; did you mean '--json'?", "autocutctl help --help"},
        {{"--port", "lpt1", "show"},
         "--port lpt1: no printer of that name: no inventory is looked for; nor an address: bad port address \"lpt1\"",
         "autocutctl --help"},
        {{"--port", "sim:\x1B[2J.json", "show"}, "--port: the address holds a control character (0x1b)", "autocutctl --help"},
        {{"--port", "sim?loud", "show"}, "--port: bad port address \"sim?loud\": bad fault \"loud\"", "autocutctl --help"},
        {{"show"}, "no printer given: name one with --port ADDRESS, --ports-file FILE or AUTOCUT_PORT", "autocutctl --help"},
        {{"--port", kPort, "--ports-file", "/nonexistent/printers.txt", "show"},
         "ports file /nonexistent/printers.txt: No such file or directory", "autocutctl --help"},
        {{"--port", kPort, "--port", "tcp://192.0.2.1:9100", "show"},
         "--port: tcp://192.0.2.1:9100 is the same printer as tcp://192.0.2.1 (--port): each printer may be given once",
         "autocutctl --help"},
        {{"--port", kPort, "set-logo", "--top", "none", "--top-align", "1"}, "--top none clears the logo: it takes no --top-align",
         "autocutctl set-logo --help"},
        {{"--port", kPort, "apply", "nonexistent-dir/desired.json"},
         "apply: cannot read nonexistent-dir/desired.json: No such file or directory", "autocutctl apply --help"},
        {{"--port", kPort, "apply"}, "apply: FILE is required", "autocutctl apply --help"},
        {{"--port", kPort, "--port", "tcp://192.0.2.2", "get", "-o", "x.json"}, "get -o writes one printer's document",
         "autocutctl get --help"},
        {{"--port", kPort, "diff", "--dry-run", "x.json"}, "unknown option '--dry-run'", "autocutctl diff --help"},
        // Both would read standard input: refused before either is read.
        {{"--ports-file", "-", "apply", "-"}, "--ports-file - and apply - would both read standard input",
         "autocutctl apply --help"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        EXPECT_FALSE(parsed.request) << Joined(c.args);
        EXPECT_EQ(parsed.exitCode, autocut::command_line::kExitBadArguments) << Joined(c.args);
        const std::string tail = " (see " + std::string(c.help) + ")\n";
        EXPECT_EQ(parsed.errors.rfind("autocutctl: ", 0), 0u) << parsed.errors;
        EXPECT_TRUE(parsed.errors.size() > tail.size() &&
                    parsed.errors.compare(parsed.errors.size() - tail.size(), tail.size(), tail) == 0)
            << Joined(c.args) << ": " << parsed.errors;
        EXPECT_NE(parsed.errors.find(c.reason), std::string::npos) << Joined(c.args) << ": " << parsed.errors;
        EXPECT_EQ(std::count(parsed.errors.begin(), parsed.errors.end(), '\n'), 1) << "one line: " << parsed.errors;
        EXPECT_TRUE(parsed.output.empty()) << "no help unless asked: " << parsed.output;
    }
}

TEST(CommandLine, AutocutPortIsTheDefaultPrinter) {
    const struct {
        std::vector<const char*> args;
        const char* defaultPort;
        const char* error;  // empty: the ports below
        std::vector<std::string> ports;
    } cases[] = {
        {{"show"}, "sim", "", {"sim"}},
        {{"--port", kPort, "show"}, "sim", "", {kPort}},
        {{"show"}, "lpt1", "AUTOCUT_PORT: bad port address \"lpt1\"", {}},
        {{"--port", kPort, "show"}, "lpt1", "", {kPort}},
        {{"show"}, "", "no printer given", {}},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args, c.defaultPort);
        EXPECT_EQ(parsed.request.has_value(), std::string(c.error).empty()) << c.defaultPort << ": " << parsed.errors;
        if (parsed.request) EXPECT_EQ(parsed.request->ports, c.ports);
        EXPECT_NE(parsed.errors.find(c.error), std::string::npos) << parsed.errors;
    }
}

TEST(CommandLine, PortsFileGivesNamesAndRefusesASecondDrive) {
    const autocut_test::ScopedTempDir dir("command-line");
    const std::string file = dir.File("printers.txt");
    const struct {
        const char* text;
        std::vector<const char*> ports;  // --port ones
        const char* error;               // empty: read
        std::vector<std::string> expected;
        std::map<std::string, std::string> names;
    } cases[] = {
        {"kitchen tcp://192.0.2.10\n# spare\nbar tcp://192.0.2.11 # by the door\ntcp://192.0.2.12\n",
         {kPort},
         "",
         {kPort, "tcp://192.0.2.10", "tcp://192.0.2.11", "tcp://192.0.2.12"},
         {{"tcp://192.0.2.10", "kitchen"}, {"tcp://192.0.2.11", "bar"}}},
        {"kitchen tcp://192.0.2.10\nbar tcp://192.0.2.10:9100\n", {}, ":2: tcp://192.0.2.10:9100 is the same printer as tcp://192.0.2.10 (", {}, {}},
        {"kitchen tcp://192.0.2.1\n", {kPort}, ":1: tcp://192.0.2.1 is the same printer as tcp://192.0.2.1 (--port)", {}, {}},
        {"sim\nsim?no-ack\n", {}, "", {"sim", "sim?no-ack"}, {}},  // two virtual printers of their own
        {"a sim\nb sim\n", {}, ":2: sim is the same printer as sim (", {}, {}},  // the outcomes could not be told apart
        {"kitchen tcp://192.0.2.10:0\n", {}, ":1: bad port address \"tcp://192.0.2.10:0\"", {}, {}},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        std::vector<const char*> args;
        for (const char* port : c.ports) args.insert(args.end(), {"--port", port});
        args.insert(args.end(), {"--ports-file", file.c_str(), "show"});
        const CommandLine parsed = Parse(args);
        EXPECT_EQ(parsed.request.has_value(), std::string(c.error).empty()) << c.text << parsed.errors;
        EXPECT_NE(parsed.errors.find(c.error), std::string::npos) << parsed.errors;
        if (!parsed.request) continue;
        EXPECT_EQ(parsed.request->ports, c.expected);
        EXPECT_EQ(parsed.request->names, c.names);
    }
}

TEST(CommandLine, HelpOnlyWhenAskedAndVersionApart) {
    const CommandLine help = Parse({"--help"});
    EXPECT_FALSE(help.request);
    EXPECT_EQ(help.exitCode, autocut::command_line::kExitSucceeded);
    for (const char* part : {"Usage: autocutctl ", "tcp://HOST[:PORT]", "Exit codes:", "AUTOCUT_PORT", "AUTOCUT_LIBRARY",
                             "each reply", "customized", "setting 100"}) {
        EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
    }
    const CommandLine sub = Parse({"set-logo", "--help"});
    EXPECT_EQ(sub.exitCode, autocut::command_line::kExitSucceeded);
    for (const char* part : {"Usage: autocutctl set-logo", "--top-align", "Global options", "--port", "--json", "--timeout"}) {
        EXPECT_NE(sub.output.find(part), std::string::npos) << part << " in\n" << sub.output;
    }
    // help [SUBCOMMAND] is --help in other words.
    const struct {
        std::vector<const char*> help;
        std::vector<const char*> same;
    } helps[] = {{{"help"}, {"--help"}},
                 {{"help", "set-logo"}, {"set-logo", "--help"}},
                 {{"--json", "help", "apply"}, {"apply", "--help"}}};
    for (const auto& c : helps) {
        const CommandLine asked = Parse(c.help);
        EXPECT_FALSE(asked.request) << Joined(c.help);
        EXPECT_EQ(asked.exitCode, autocut::command_line::kExitSucceeded) << Joined(c.help);
        EXPECT_EQ(asked.errors, "") << Joined(c.help);
        EXPECT_EQ(asked.output, Parse(c.same).output) << Joined(c.help);
    }
    for (const std::vector<const char*>& args :
         std::vector<std::vector<const char*>>{{"--version"}, {"--version", "show"}, {"show", "--version"}}) {
        const CommandLine version = Parse(args);
        EXPECT_TRUE(version.version) << Joined(args);
        EXPECT_FALSE(version.request) << Joined(args);
        EXPECT_TRUE(version.errors.empty()) << version.errors;
    }
}

}  // namespace
