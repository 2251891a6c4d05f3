// autocutctl's arguments: what each asks the printers for, and the reason
// given, naming the bad word, for what it refuses.
#include "command_line.h"

#include <gtest/gtest.h>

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
    const LogoSettingValue none{};
    const struct {
        std::vector<const char*> args;
        Kind kind;
        uint16_t value;
        int32_t selector;
        uint32_t mask;
        LogoSettingValue top, bottom;
        int32_t extended40, extended43;
    } cases[] = {
        {{"--port", kPort, "show"}, Kind::Show, 0, 0, 0, none, none, 0, 0},
        {{"top", "--port", kPort}, Kind::Top, 0, 0, 0, none, none, 0, 0},
        {{"--port", kPort, "set-cut", "0x102"}, Kind::SetCut, 258, 0, 0, none, none, 0, 0},
        {{"--port", kPort, "set-cut", "010"}, Kind::SetCut, 10, 0, 0, none, none, 0, 0},
        {{"--port", kPort, "disable"}, Kind::Disable, 0, 0, 0, none, none, 0, 0},
        {{"--port", kPort, "clear-logo", "bottom"}, Kind::ClearLogo, 0, 2, 0, none, none, 0, 0},
        {{"--port", kPort, "set-logo", "--top", "AB", "--top-align", "2", "--top-lines", "9", "--bottom", "41,0x42",
          "--bottom-align", "1", "--ext40", "on", "--ext43", "off"},
         Kind::SetLogo,
         0,
         0,
         SELECT_TOP | SELECT_BOTTOM | SELECT_EXT40 | SELECT_EXT43,
         LogoSettingValue{'A', 'B', {}, 2, 9, {}},
         LogoSettingValue{0x41, 0x42, {}, 1, 0, {}},
         1,
         0},
        {{"--port", kPort, "set-logo", "--bottom", "none"}, Kind::SetLogo, 0, 0, SELECT_BOTTOM, none, none, 0, 0},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args);
        ASSERT_TRUE(parsed.request) << c.args.back() << ": " << parsed.errors;
        const Operation& o = parsed.request->operation;
        EXPECT_EQ(o.kind, c.kind) << c.args.back();
        EXPECT_EQ(o.value, c.value) << c.args.back();
        EXPECT_EQ(o.selector, c.selector) << c.args.back();
        EXPECT_EQ(o.logo.selectMask, c.mask) << c.args.back();
        for (const auto& [got, want] : {std::pair(o.logo.top, c.top), std::pair(o.logo.bottom, c.bottom)}) {
            EXPECT_EQ(got.keyCode1, want.keyCode1);
            EXPECT_EQ(got.keyCode2, want.keyCode2);
            EXPECT_EQ(got.alignment, want.alignment);
            EXPECT_EQ(got.lineCount, want.lineCount);
        }
        EXPECT_EQ(o.logo.extended40, c.extended40);
        EXPECT_EQ(o.logo.extended43, c.extended43);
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
        {{"--port", kPort, "set-logo"}, "set-logo needs --top, --bottom or an --extNN option"},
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
