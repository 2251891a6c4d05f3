// autocutctl's arguments: what each asks the printers for, and the reason
// given, naming the bad word, for what it refuses.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using autocut::tools::CommandLine;
using autocut::tools::Operation;
using Kind = Operation::Kind;

CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "autocutctl");
    return autocut::tools::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

const char* const kPort = "tcp://192.0.2.1";

TEST(CommandLine, TurnsArgumentsIntoTheOperation) {
    // The write subcommands are applies of the fields they name, and nothing else.
    const struct {
        std::vector<const char*> args;
        Kind kind;
        const char* document;  // the desired state, as ToJson prints it
        bool dryRun;
    } cases[] = {
        {{"--port", kPort, "show"}, Kind::Show, R"({"schema":1})", false},
        {{"top", "--port", kPort}, Kind::Top, R"({"schema":1})", false},
        {{"--port", kPort, "get"}, Kind::Get, R"({"schema":1})", false},
        {{"--port", kPort, "set-cut", "0x102"}, Kind::Apply, R"({"schema":1,"cutSetting":258})", false},
        {{"--port", kPort, "set-cut", "010", "--dry-run"}, Kind::Apply, R"({"schema":1,"cutSetting":10})", true},
        {{"--port", kPort, "disable"}, Kind::Apply, R"({"schema":1,"cutSetting":0})", false},
        {{"--port", kPort, "clear-logo", "bottom"}, Kind::Apply, R"({"schema":1,"bottom":null})", false},
        {{"--port", kPort, "clear-logo", "both"}, Kind::Apply, R"({"schema":1,"top":null,"bottom":null})", false},
        {{"--port", kPort, "set-logo", "--top", "AB", "--top-align", "2", "--top-lines", "9", "--bottom", "41,0x42",
          "--bottom-align", "1", "--ext40", "on", "--ext43", "off"},
         Kind::Apply,
         R"({"schema":1,"top":{"keyCode1":65,"keyCode2":66,"alignment":2,"lineCount":9},)"
         R"("bottom":{"keyCode1":65,"keyCode2":66,"alignment":1},"extended40":true,"extended43":false})",
         false},
        {{"--port", kPort, "set-logo", "--top-align", "2"}, Kind::Apply, R"({"schema":1,"top":{"alignment":2}})", false},
        {{"--port", kPort, "set-logo", "--top", "CD"}, Kind::Apply, R"({"schema":1,"top":{"keyCode1":67,"keyCode2":68}})",
         false},
        {{"--port", kPort, "set-logo", "--top", "none", "--bottom", "none"}, Kind::Apply,
         R"({"schema":1,"top":null,"bottom":null})", false},
        {{"--port", kPort, "set-logo", "--ext41", "on"}, Kind::Apply, R"({"schema":1,"extended41":true})", false},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        ASSERT_TRUE(parsed.request) << c.document << ": " << parsed.errors;
        const Operation& o = parsed.request->operation;
        EXPECT_EQ(o.kind, c.kind) << c.document;
        EXPECT_EQ(o.document.ToJson().dump(), c.document);
        EXPECT_EQ(o.dryRun, c.dryRun) << c.document;
    }
}

// A document file in the test's temporary folder, removed after.
struct DocumentFile {
    explicit DocumentFile(const std::string& text)
        : path(::testing::TempDir() + "autocut-command-line-" + std::to_string(++count) + ".json") {
        std::ofstream(path) << text;
    }
    ~DocumentFile() { std::remove(path.c_str()); }
    std::string path;
    static inline int count = 0;
};

TEST(CommandLine, ReadsTheDocumentBeforeAnythingIsSent) {
    const DocumentFile partial(R"({"schema": 1, "top": {"alignment": 1}})");
    for (const char* command : {"diff", "apply"}) {
        const CommandLine parsed = Parse({"--port", kPort, command, partial.path.c_str()});
        ASSERT_TRUE(parsed.request) << parsed.errors;
        EXPECT_EQ(parsed.request->operation.kind, std::string(command) == "diff" ? Kind::Diff : Kind::Apply);
        EXPECT_EQ(parsed.request->operation.document.ToJson().dump(), R"({"schema":1,"top":{"alignment":1}})");
    }
    const DocumentFile shown(R"({"port": "tcp://p", "result": "RESULT_OK", "configuration": {"schema": 1,
                               "cutSetting": 5}})");
    const CommandLine parsed = Parse({"--port", kPort, "apply", "--dry-run", shown.path.c_str()});
    ASSERT_TRUE(parsed.request) << parsed.errors;
    EXPECT_TRUE(parsed.request->operation.dryRun);
    EXPECT_EQ(parsed.request->operation.document.ToJson().dump(), R"({"schema":1,"cutSetting":5})")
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
        EXPECT_EQ(parsed.exitCode, autocut::tools::kExitBadArguments) << c.reason;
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

TEST(CommandLine, WorksOnAsManyPrintersAtOnceAsAsked) {
    const struct {
        std::vector<const char*> args;
        size_t ports;
        unsigned workers;
    } cases[] = {
        {{"--port", kPort, "show"}, 1, 1},
        {{"--port", kPort, "--port", "tcp://192.0.2.2", "--port", "serial:/dev/ttyS0", "show"}, 3, 3},
        {{"--jobs", "2", "--port", kPort, "--port", "tcp://192.0.2.2", "--port", "usb:/dev/usb/lp0", "show"}, 3, 2},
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

TEST(CommandLine, RefusesWithAReasonAndTheUsage) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--port", kPort, "set-cut", "65536"}, "VALUE must be a number from 0 to 65535, not \"65536\""},
        {{"--port", kPort, "set-cut", "-1"}, "not \"-1\""},
        {{"--port", kPort, "set-logo"}, "set-logo needs --top, --bottom, their -align or -lines, or an --extNN"},
        {{"--port", kPort, "set-logo", "--top", "none", "--top-align", "1"}, "--top-align cannot go with --top none"},
        {{"--port", kPort, "set-logo", "--top", "none", "--top-lines", "1"}, "--top-lines cannot go with --top none"},
        {{"--port", kPort, "apply", "nonexistent-dir/desired.json"}, "cannot read nonexistent-dir/desired.json"},
        {{"--port", kPort, "apply"}, "FILE is required"},
        {{"--port", kPort, "--port", "tcp://192.0.2.2", "get", "-o", "x.json"}, "get -o writes one printer's document"},
        {{"--port", kPort, "diff", "--dry-run", "x.json"}, "--dry-run"},
        {{"--port", kPort, "set-logo", "--top", "ABC"}, "--top: key codes are"},
        {{"--port", kPort, "set-logo", "--bottom", "00,00"}, "--bottom: key codes 00,00 mean none"},
        {{"--port", kPort, "set-logo", "--top", "AB", "--top-align", "3"}, "--top-align must be a number from 0 to 2"},
        {{"--port", kPort, "set-logo", "--ext41", "maybe"}, "--ext41 must be on or off, not \"maybe\""},
        {{"--port", kPort, "clear-logo", "middle"}, "not \"middle\""},
        {{"--port", "lpt1", "show"}, "bad port address \"lpt1\""},
        {{"--port", "sim", "show"}, "bad port address \"sim\""},
        {{"show"}, "name a printer with --port"},
        {{"--port", kPort, "--ports-file", "/nonexistent/printers.txt", "show"}, "cannot read ports file"},
        {{"--port", kPort, "--jobs", "0", "show"}, "--jobs"},
        {{"--port", kPort, "--jobs", "-1", "show"}, "--jobs"},
        {{"--port", kPort, "--jobs", "4294967296", "show"}, "--jobs"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        EXPECT_FALSE(parsed.request) << c.reason;
        EXPECT_EQ(parsed.exitCode, autocut::tools::kExitBadArguments) << c.reason;
        EXPECT_EQ(parsed.errors.rfind("autocutctl: ", 0), 0u) << parsed.errors;
        EXPECT_NE(parsed.errors.find(c.reason), std::string::npos) << parsed.errors;
        EXPECT_NE(parsed.errors.find("Usage"), std::string::npos) << c.reason;
    }
    const CommandLine help = Parse({"--help"});
    EXPECT_FALSE(help.request);
    EXPECT_EQ(help.exitCode, autocut::tools::kExitSucceeded);
    EXPECT_NE(help.output.find("Usage"), std::string::npos);
    EXPECT_NE(help.output.find("tcp://HOST[:PORT]"), std::string::npos) << "the port forms";
}

}  // namespace
