// autocutctl's files as a user meets them, run as a program: what get -o
// writes over, documents and state files with bytes after their value, names
// that hold control characters, one state file under two names, and a read's
// JSON line given to diff and apply as the document.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "autocutctl_run.h"
#include "child_process.h"
#include "scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using autocut_test::RunProgram;
using autocut_test::Ctl;
using autocut_test::RunResult;
using nlohmann::json;
using namespace std::string_literals;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// A shell line, for pipes; CTL stands for autocutctl.
RunResult Shell(std::string line) {
    for (size_t at; (at = line.find("CTL")) != std::string::npos;) line.replace(at, 3, Quote(AUTOCUTCTL_PATH));
    return RunProgram({"/bin/sh", "-c", line}, 60000);
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Each test in a folder of its own, with virtual printers whose state files
// it sets.
class AutocutctlFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<autocut_test::ScopedTempDir>(
            "ctl-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_FALSE(dir->Path().empty()) << "no temporary folder could be made";
        folder = dir->Path();
    }
    void TearDown() override { dir.reset(); }

    std::string At(const std::string& name) const { return (folder / name).string(); }
    // The address of a virtual printer holding `fields` of a document, the rest as on a new one.
    std::string Printer(const std::string& name, const std::string& fields) const {
        std::ofstream(At(name)) << R"({"schema": 1, "configuration": {"schema": 1)" << (fields.empty() ? "" : ", ")
                                << fields << "}}";
        return "sim:" + At(name);
    }
    // What a printer holds, as get --json reports it.
    static json Held(const std::string& port) {
        const RunResult r = Ctl({"--port", port, "--json", "get"});
        EXPECT_EQ(r.code, 0) << port << r.err;
        return json::parse(r.out, nullptr, false)["configuration"];
    }

    std::unique_ptr<autocut_test::ScopedTempDir> dir;
    fs::path folder;
};

const std::string kLogos = R"("top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
                              "bottom": {"keyCode1": 67, "keyCode2": 68, "alignment": 2}, "extended41": true)";

// -o writes a regular file or makes one, through links (the file a link
// leads to is replaced, or made, and the link kept), and - is standard
// output. Whatever is not a file is refused before anything is sent, and is
// left as it was.
TEST_F(AutocutctlFiles, GetOutputWritesOnlyARegularFile) {
    enum class Make { kNothing, kRegular, kFifo, kFolder, kLinkToFifo, kLinkToRegular, kDanglingLink, kLinkLoop };
    enum class Is { kNone, kRegular, kFifo, kFolder, kLink, kCharacterDevice };
    const struct {
        const char* name;
        Make make;          // what is at out.json first (the target's name for the links)
        std::string given;  // -o's value; "out" for out.json in the folder
        int code;
        std::string written;  // the file in the folder that ends up holding the document; "-": stdout
        Is after;             // what -o's path is afterwards
        std::string says;     // for a refusal: the message
    } cases[] = {
        {"a regular file", Make::kRegular, "out", 0, "out.json", Is::kRegular, ""},
        {"a new file", Make::kNothing, "out", 0, "out.json", Is::kRegular, ""},
        {"-", Make::kNothing, "-", 0, "-", Is::kNone, ""},
        {"a link to a regular file: the file is replaced, the link kept", Make::kLinkToRegular, "out", 0, "target.json",
         Is::kLink, ""},
        {"a link to a file not made yet: the file is made, the link kept", Make::kDanglingLink, "out", 0, "target.json",
         Is::kLink, ""},
        {"/dev/null, a device", Make::kNothing, "/dev/null", 2, "", Is::kCharacterDevice,
         "get -o /dev/null is a character device, not a regular file: -o writes a regular file, or - for standard "
         "output"},
        {"a FIFO", Make::kFifo, "out", 2, "", Is::kFifo, "out.json is a FIFO, not a regular file"},
        {"a link to a FIFO", Make::kLinkToFifo, "out", 2, "", Is::kLink, "out.json (a link to "},
        {"/dev/stdout, a pipe here", Make::kNothing, "/dev/stdout", 2, "", Is::kNone,
         "get -o /dev/stdout is a FIFO, not a regular file"},
        {"a folder", Make::kFolder, "out", 2, "", Is::kFolder, "out.json is a folder, not a regular file"},
        {"a loop of links", Make::kLinkLoop, "out", 2, "", Is::kLink, "out.json is a loop of symbolic links"},
    };
    const std::string printer = Printer("printer.json", "\"cutSetting\": 258, " + kLogos);
    const RunResult shown = Ctl({"--port", printer, "get"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const std::string document = shown.out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = folder / "out.json";
        const fs::path target = folder / "target.json";
        for (const fs::path& path : {out, target, folder / "loop.json"}) fs::remove_all(path);
        switch (c.make) {
            case Make::kNothing:
                break;
            case Make::kRegular:
                std::ofstream(out) << "old";
                break;
            case Make::kFifo:
                ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
                break;
            case Make::kFolder:
                fs::create_directory(out);
                break;
            case Make::kLinkToFifo:
                ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
                fs::create_symlink("target.json", out);
                break;
            case Make::kLinkToRegular:
                std::ofstream(target) << "old";
                fs::create_symlink("target.json", out);
                break;
            case Make::kDanglingLink:
                fs::create_symlink("target.json", out);
                break;
            case Make::kLinkLoop:
                fs::create_symlink("loop.json", out);
                fs::create_symlink("out.json", folder / "loop.json");
                break;
        }
        const std::string given = c.given == "out" ? out.string() : c.given;
        std::error_code failed;
        const bool replacing = fs::is_regular_file(given, failed);
        const RunResult r = Ctl({"--port", printer, "get", "-o", given});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.written == "-" ? document : "");
        if (!c.written.empty() && c.written != "-") EXPECT_EQ(Contents(folder / c.written), document);
        if (c.code != 0) {
            EXPECT_EQ(r.err.rfind("autocutctl: get -o ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(Lines(r.err), 1u) << r.err;
        } else {
            // A file replaced is said; only a new one is written without a word.
            EXPECT_EQ(r.err, replacing ? "autocutctl: replaced " + given + "\n" : "") << given;
        }
        if (c.given != "out") {
            if (c.after == Is::kCharacterDevice) EXPECT_TRUE(fs::is_character_file(given));
            continue;
        }
        const fs::file_status status = fs::symlink_status(out);
        switch (c.after) {
            case Is::kRegular:
                EXPECT_TRUE(fs::is_regular_file(status));
                break;
            case Is::kFifo:
                EXPECT_TRUE(fs::is_fifo(status));
                break;
            case Is::kFolder:
                EXPECT_TRUE(fs::is_directory(status));
                EXPECT_TRUE(fs::is_empty(out));
                break;
            case Is::kLink:
                EXPECT_TRUE(fs::is_symlink(status));
                break;
            case Is::kNone:
            case Is::kCharacterDevice:
                break;
        }
        if (c.make == Make::kLinkToFifo) EXPECT_TRUE(fs::is_fifo(target)) << "the FIFO is left as it was";
    }
}

// A document is one JSON value and nothing after it: a NUL byte and what
// follows it, a second value, stray bytes. Refused from a file and from
// standard input alike, and nothing is sent.
TEST_F(AutocutctlFiles, DocumentsWithAnythingAfterTheirValueSendNothing) {
    const std::string value = R"({"schema":1,"cutSetting":7})";
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {value + "\0garbage"s, "not JSON: a NUL byte at offset 27"},
        {value + "\0"s, "not JSON: a NUL byte at offset 27"},
        {value + "\n\0\n"s, "not JSON: a NUL byte at offset 28"},
        {value + " " + value, "not JSON"},
        {value + "x", "not JSON"},
        {value + "\x1b[2J", "not JSON"},
        {value + "\x1a{}", "not JSON"},  // Ctrl-Z, which Windows' text mode takes for the end
        {value + "\n{\"schema\":1,\"summary\":{\"printers\":1}}\n", "not JSON"},
    };
    const std::string printer = Printer("printer.json", "\"cutSetting\": 3");
    const std::string before = Contents(At("printer.json"));
    const std::string file = At("desired.json");
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary) << c.text;
        for (const char* command : {"apply", "diff"}) {
            const RunResult fromFile = Ctl({"--port", printer, command, file});
            const RunResult fromInput =
                Shell("cat " + Quote(file) + " | CTL --port " + Quote(printer) + " " + command + " -");
            for (const auto& [source, r] : {std::pair{file, fromFile}, std::pair{"-"s, fromInput}}) {
                EXPECT_EQ(r.code, 2) << command << " " << source << ": " << json(c.text) << r.err;
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err.rfind("autocutctl: " + source + ": " + c.says, 0), 0u) << json(c.text) << "\n" << r.err;
            }
        }
    }
    EXPECT_EQ(Contents(At("printer.json")), before) << "nothing was written";
    EXPECT_EQ(Held(printer)["cutSetting"], 3);
}

// The state file of sim:FILE is read as strictly: garbage after a NUL byte
// is not a state, and the file is left as it is.
TEST_F(AutocutctlFiles, AStateFileWithAnythingAfterItsValueIsNotLoaded) {
    const std::string state = R"({"schema": 1, "configuration": {"schema": 1, "cutSetting": 7}})";
    for (const std::string& text : {state + "\0garbage"s, state + "\n\0"s, state + "{}"}) {
        std::ofstream(At("printer.json"), std::ios::binary) << text;
        for (const std::vector<std::string>& words : {std::vector<std::string>{"show"}, {"set-cut", "5"}}) {
            std::vector<std::string> args = {"--port", "sim:" + At("printer.json"), "--json"};
            args.insert(args.end(), words.begin(), words.end());
            const RunResult r = Ctl(args);
            EXPECT_EQ(r.code, 1) << words[0] << r.err;
            const json outcome = json::parse(r.out.substr(0, r.out.find('\n')), nullptr, false);
            EXPECT_EQ(outcome["result"], "PORT_UNAVAILABLE") << r.out;
            EXPECT_NE(outcome["message"].dump().find("printer.json: not JSON"), std::string::npos) << r.out;
            EXPECT_EQ(Contents(At("printer.json")), text) << "a file that does not load is never written over";
        }
    }
}

// A name or an address that every outcome line would print with a control
// character in it is refused with its line, whichever way it is given, and
// never reaches the terminal.
TEST_F(AutocutctlFiles, NamesAndAddressesWithControlCharactersAreRefused) {
    std::ofstream(At("ports.txt")) << "front sim\nk\x1b[2J sim?no-ack\n";
    std::ofstream(At("ports-2.txt")) << "# the fleet\n\x1b[1A\x1b[2Kback sim\n";
    std::ofstream(At("ports-3.txt")) << "front sim:" << At("a\x1b]0;x\x07.json") << "\n";
    const struct {
        std::string line;
        std::string says;
    } cases[] = {
        {"CTL --ports-file " + Quote(At("ports.txt")) + " show",
         "autocutctl: " + At("ports.txt") + ":2: the name holds a control character (0x1b)"},
        {"CTL --ports-file " + Quote(At("ports-2.txt")) + " show",
         "autocutctl: " + At("ports-2.txt") + ":2: the name holds a control character (0x1b)"},
        {"CTL --ports-file " + Quote(At("ports-3.txt")) + " show",
         "autocutctl: " + At("ports-3.txt") + ":1: the address holds a control character (0x1b)"},
        {"printf 'a sim\\nb\\177 sim?silent\\n' | CTL --ports-file - --json show",
         "autocutctl: standard input:2: the name holds a control character (0x7f)"},
        {"printf 'k\\302\\233"
         "2J sim\\n' | CTL --ports-file - show",
         "autocutctl: standard input:1: the name holds a control character (U+009b)"},
        {"CTL --port \"$(printf 'sim:x\\033[2J.json')\" show",
         "autocutctl: --port: the address holds a control character (0x1b)"},
        {"AUTOCUT_PORT=\"$(printf 'sim:\\033c.json')\" CTL show",
         "autocutctl: AUTOCUT_PORT: the address holds a control character (0x1b)"},
    };
    for (const auto& c : cases) {
        const RunResult r = Shell(c.line);
        EXPECT_EQ(r.code, 2) << c.line << r.err;
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << c.line << "\n" << r.err;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07\x7f"), std::string::npos)
            << "no control character reaches the terminal";
    }
}

// One state file under two names is one printer, refused as one printer
// given twice: a hard link, a link to it, a link to a file not made yet and
// that file's own name.
TEST_F(AutocutctlFiles, TwoNamesOfOneStateFileAreOnePrinter) {
    Printer("a.json", "\"cutSetting\": 3");
    Printer("b.json", "\"cutSetting\": 4");
    fs::create_hard_link(At("a.json"), At("hard.json"));
    fs::create_symlink("a.json", At("link.json"));
    fs::create_symlink("new.json", At("to-new.json"));
    fs::create_symlink("to-new.json", At("to-to-new.json"));
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"a.json", "hard.json", true},     {"a.json", "link.json", true},        {"hard.json", "link.json", true},
        {"new.json", "to-new.json", true}, {"to-to-new.json", "new.json", true}, {"a.json", "b.json", false},
        {"b.json", "to-new.json", false},
    };
    for (const auto& c : cases) {
        const std::string a = "sim:" + At(c.a);
        const std::string b = "sim:" + At(c.b);
        std::ofstream(At("ports.txt")) << "first " << a << "\nsecond " << b << "\n";
        // Two files are read as two printers; one is refused before a write could go to it twice.
        const std::vector<std::string> words =
            c.same ? std::vector<std::string>{"set-cut", "9"} : std::vector<std::string>{"show"};
        for (std::vector<std::string> args : {std::vector<std::string>{"--port", a, "--port", b},
                                              std::vector<std::string>{"--ports-file", At("ports.txt")}}) {
            args.insert(args.end(), words.begin(), words.end());
            const RunResult r = Ctl(args);
            EXPECT_EQ(r.code, c.same ? 2 : 0) << c.a << " and " << c.b << ": " << r.err;
            if (!c.same) continue;
            EXPECT_NE(r.err.find(b + " is the same printer as " + a), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("each printer may be given once"), std::string::npos) << r.err;
            EXPECT_EQ(Lines(r.err), 1u) << r.err;
        }
    }
    EXPECT_EQ(Held("sim:" + At("a.json"))["cutSetting"], 3) << "never written through a second name";
    EXPECT_FALSE(fs::exists(At("new.json"))) << "nor made";
    EXPECT_TRUE(fs::is_symlink(At("to-new.json")));
}

// What docs/json-output.md and docs/configuration.md promise: a line of
// show, top, bottom or get --json is a document that diff and apply take as
// it stands, from a pipe; an edited record that its configuration does not
// say, or another subcommand's line, is refused.
TEST_F(AutocutctlFiles, AReadsJsonLineIsADocumentForDiffAndApply) {
    const std::string source = Printer("source.json", "\"cutSetting\": 258, " + kLogos);
    std::ofstream(At("ports.txt")) << "kitchen " << source << "\n";
    const std::string other = R"("cutSetting": 5, "top": {"keyCode1": 49, "keyCode2": 50}, "extended30": true)";
    const json whole = Held(source);
    json withTop = Held(Printer("expected.json", other));
    withTop["top"] = whole["top"];
    json withBottom = Held("sim:" + At("expected.json"));
    withBottom["bottom"] = whole["bottom"];
    const struct {
        std::string read;  // the reading command line, after CTL
        json expected;     // what the other printer holds after apply
    } cases[] = {
        {"--json --port " + Quote(source) + " show", whole},
        {"--json --port " + Quote(source) + " get", whole},
        {"--port " + Quote(source) + " --json top", withTop},
        {"--port " + Quote(source) + " --json bottom", withBottom},
        {"--json --ports-file " + Quote(At("ports.txt")) + " show", whole},
    };
    for (const auto& c : cases) {
        const std::string target = Printer("target.json", other);
        RunResult r = Shell("CTL " + c.read + " | CTL --port " + Quote(target) + " diff -");
        EXPECT_EQ(r.code, 3) << c.read << ": differences found\n" << r.err;
        r = Shell("CTL " + c.read + " | CTL --port " + Quote(target) + " apply -");
        EXPECT_EQ(r.code, 0) << c.read << "\n" << r.out << r.err;
        EXPECT_EQ(Held(target), c.expected) << c.read;
        r = Shell("CTL " + c.read + " | CTL --port " + Quote(target) + " diff -");
        EXPECT_EQ(r.code, 0) << c.read << ": nothing left\n" << r.out << r.err;
    }

    const std::string target = Printer("target.json", other);
    const std::string before = Contents(At("target.json"));
    const struct {
        std::string line;
        std::string says;
    } refused[] = {
        {"CTL --json --port " + Quote(source) + " show | sed 's/\"value\":258/\"value\":300/'",
         "-: value: is 300 where configuration.cutSetting is 258: the configuration is what is applied"},
        {"CTL --json --port " + Quote(source) + " top | sed 's/\"alignment\":1/\"alignment\":2/'",
         "-: top.alignment: is 2 where configuration.top.alignment is 1"},
        {"CTL --json --port " + Quote(source) + " set-cut 7 --dry-run | head -n 1", "-: atRisk: unknown field"},
        // Two printers' lines are a stream, and neither names its printer.
        {"CTL --json --port " + Quote(source) + " --port sim show", "-:2: a second line for "},
    };
    for (const auto& c : refused) {
        const RunResult r = Shell(c.line + " | CTL --port " + Quote(target) + " apply -");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("autocutctl: " + c.says, 0), 0u) << c.line << "\n" << r.err;
    }
    EXPECT_EQ(Contents(At("target.json")), before) << "nothing was written";
}

}  // namespace

namespace {

// Every line of `text` that starts with `prefix`, joined.
std::string LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) found += line + "\n";
    }
    return found;
}

}  // namespace

// A fleet's backups, a file per printer, and back: a named printer's file is
// its name, an unnamed one's its address; a printer that does not answer
// writes nothing, and one without a file is skipped without being opened.
TEST_F(AutocutctlFiles, OutputDirAndFromDirTakeAFleetThereAndBack) {
    const std::string a = Printer("a.json", R"("cutSetting": 3)");
    const std::string b = Printer("b.json", R"("cutSetting": 5, )" + kLogos);
    const std::string dead = "sim:" + At("dead.json") + "?silent";
    std::ofstream(At("ports.txt")) << "front " << a << "\nback " << b << "\nsim\nmute " << dead << "\n";
    const std::vector<std::string> fleet = {"--ports-file", At("ports.txt"), "--timeout", "200"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), fleet.begin(), fleet.end());
        return Ctl(args);
    };

    // The folder is made by the run that writes into it.
    RunResult r = run({"get", "--output-dir", At("out")});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("mute (" + dead + "): failed: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 printers: 3 read, 1 failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(At("out"))) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"front.json", "back.json", "sim.json"}));
    const json heldA = Held(a), heldB = Held(b);
    EXPECT_EQ(json::parse(Contents(At("out/front.json"))), heldA);
    EXPECT_EQ(json::parse(Contents(At("out/back.json"))), heldB);

    // Both printers changed since; each gets its own file back.
    EXPECT_EQ(Ctl({"--port", a, "--port", b, "disable"}).code, 0);
    std::ofstream(At("out/gone.json")) << "{}";
    r = run({"apply", "--from-dir", At("out")});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Held(a), heldA);
    EXPECT_EQ(Held(b), heldB);
    EXPECT_EQ(LinesStartingWith(r.out, "mute"), "mute (" + dead + "): skipped: no file " + At("out/mute.json") + "\n");
    EXPECT_NE(r.out.find("4 printers: 1 unchanged, 2 changed, 0 failed, 1 skipped"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "autocutctl: " + At("out") + ": left alone, of no printer given: gone.json\n");
    r = run({"--json", "diff", "--from-dir", At("out")});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(R"({"schema":1,"port":")" + dead + R"(","name":"mute","outcome":"skipped","message":"no file )"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"("same":3,"differ":0,"failed":0,"interrupted":0,"skipped":1})"), std::string::npos) << r.out;

    // A bad file stops the run before any printer hears anything.
    EXPECT_EQ(Ctl({"--port", a, "--port", b, "disable"}).code, 0);
    const std::string beforeA = Contents(At("a.json")), beforeB = Contents(At("b.json"));
    std::ofstream(At("out/back.json")) << R"({"schema":1,"cutSetting":70000})";
    r = run({"apply", "--from-dir", At("out")});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err.rfind("autocutctl: " + At("out/back.json") + ": cutSetting", 0), 0u) << r.err;
    EXPECT_EQ(Contents(At("a.json")), beforeA);
    EXPECT_EQ(Contents(At("b.json")), beforeB);

    // Two printers that would write one file: refused before either is read.
    std::ofstream(At("twins.txt")) << "Front " << a << "\nfront " << b << "\n";
    for (const char* subcommand : {"get", "apply", "diff"}) {
        const std::string option = std::string(subcommand) == "get" ? "--output-dir" : "--from-dir";
        r = Ctl({"--ports-file", At("twins.txt"), subcommand, option, At("out")});
        EXPECT_EQ(r.code, 2) << subcommand;
        EXPECT_NE(r.err.find(At("twins.txt") + ":2: Front (" + a + ") and front (" + b + ") would both be front.json in "),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(Contents(At("a.json")), beforeA);
}

// A stream of a fleet's lines (get --json, show --json) gives each printer
// the line of its name; what cannot be matched is refused before anything
// is sent, with the line.
TEST_F(AutocutctlFiles, AStreamOfLinesIsMatchedToPrintersByName) {
    const std::string a = Printer("a.json", R"("cutSetting": 3)");
    const std::string b = Printer("b.json", R"("cutSetting": 5, )" + kLogos);
    std::ofstream(At("ports.txt")) << "front " << a << "\nback " << b << "\n";
    const std::string ports = At("ports.txt");
    const json heldA = Held(a), heldB = Held(b);
    for (const char* read : {"get", "show"}) {
        RunResult r = Ctl({"--ports-file", ports, "--json", read});
        ASSERT_EQ(r.code, 0) << r.err;
        std::ofstream(At("stream.jsonl")) << r.out;
        EXPECT_EQ(Ctl({"--ports-file", ports, "disable"}).code, 0);
        r = Ctl({"--ports-file", ports, "diff", At("stream.jsonl")});
        EXPECT_EQ(r.code, 3) << r.err;
        r = Ctl({"--ports-file", ports, "apply", At("stream.jsonl")});
        EXPECT_EQ(r.code, 0) << read << r.out << r.err;
        EXPECT_EQ(Held(a), heldA) << read;
        EXPECT_EQ(Held(b), heldB) << read;
        // One printer of the two: the other's line is not for any printer given.
        r = Ctl({"--ports-file", ports, "--limit", "back", "diff", At("stream.jsonl")});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "autocutctl: " + At("stream.jsonl") +
                             ":1: front is not among the printers given (see autocutctl diff --help)\n");
    }

    const std::string lineA = R"({"schema":1,"port":")" + a + R"(","name":"front","configuration":{"schema":1,"cutSetting":9}})";
    const std::string lineB = R"({"schema":1,"port":")" + b + R"(","name":"back","configuration":{"schema":1,"cutSetting":9}})";
    const std::string unnamed = R"({"schema":1,"port":"sim","configuration":{"schema":1,"cutSetting":9}})";
    const std::string beforeA = Contents(At("a.json")), beforeB = Contents(At("b.json"));
    const struct {
        std::string text;
        std::vector<std::string> limit;  // empty: both printers
        std::string says;                // after the file's name
    } refused[] = {
        {lineA + "\n" + lineB + "\n" + lineA + "\n", {}, ":3: a second line for front (" + a + "), after line 1"},
        {lineA + "\n" + unnamed + "\n", {}, ":2: the line names no printer, and 2 are given"},
        {lineA + "\n" + lineB + "\n", {"--limit", "back"}, ":1: front is not among the printers given"},
        {lineA + "\n\n" + lineB + "\nnot json\n", {}, ":4: not a JSON object: a stream has one object a line"},
        {lineA + "\n" + R"({"schema":1,"port":"sim","name":7,"configuration":{"schema":1}})" + "\n", {},
         ":2: \"name\" is not a string"},
    };
    for (const auto& c : refused) {
        std::ofstream(At("stream.jsonl")) << c.text;
        std::vector<std::string> args = {"--ports-file", ports};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        args.insert(args.end(), {"apply", At("stream.jsonl")});
        const RunResult r = Ctl(args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_EQ(r.err.rfind("autocutctl: " + At("stream.jsonl") + c.says, 0), 0u) << r.err;
    }
    EXPECT_EQ(Contents(At("a.json")), beforeA) << "nothing was sent";
    EXPECT_EQ(Contents(At("b.json")), beforeB) << "nothing was sent";

    // A line for one printer only: the other is skipped; the summary line is not a printer's.
    std::ofstream(At("stream.jsonl")) << lineB << "\n" << R"({"schema":1,"summary":{"printers":1}})" << "\n";
    RunResult r = Ctl({"--ports-file", ports, "--json", "apply", At("stream.jsonl")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("name":"front","outcome":"skipped","message":"no line for it in )" + At("stream.jsonl")),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Held(b)["cutSetting"], 9);
    EXPECT_EQ(Contents(At("a.json")), beforeA);
    // A single line, whatever its name, is for every printer, as a document is.
    std::ofstream(At("stream.jsonl")) << lineA << "\n";
    r = Ctl({"--ports-file", ports, "apply", At("stream.jsonl")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Held(a)["cutSetting"], 9);
}

// get -o and --output-dir say what they replace, and keep the old file only when asked.
TEST_F(AutocutctlFiles, GetSaysWhatItReplacesAndKeepsTheOldFileWhenAsked) {
    // The controls below are the command line's alone.
    ::unsetenv("VERSION_CONTROL");
    ::unsetenv("SIMPLE_BACKUP_SUFFIX");
    const std::string printer = Printer("printer.json", R"("cutSetting": 3)");
    const std::string out = At("out.json");
    const struct {
        std::vector<std::string> options;
        std::string err;  // {} is the file
        std::string kept;
    } cases[] = {
        {{}, "", ""},  // new: not a word
        {{}, "autocutctl: replaced {}\n", ""},
        {{"--backup=none"}, "autocutctl: replaced {}\n", ""},
        {{"--backup"}, "autocutctl: replaced {} (the old one kept as {}~)\n", "~"},
        {{"--backup=numbered"}, "autocutctl: replaced {} (the old one kept as {}.~1~)\n", ".~1~"},
        {{"--backup=existing"}, "autocutctl: replaced {} (the old one kept as {}.~2~)\n", ".~2~"},
        {{"--backup=simple", "--suffix", ".old"}, "autocutctl: replaced {} (the old one kept as {}.old)\n", ".old"},
    };
    int cut = 3;
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--port", printer, "get", "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string old = fs::exists(out) ? Contents(out) : "";
        const RunResult r = Ctl(args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::string err = c.err;
        for (size_t at; (at = err.find("{}")) != std::string::npos;) err.replace(at, 2, out);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(json::parse(Contents(out))["cutSetting"], cut);
        if (!c.kept.empty()) EXPECT_EQ(Contents(out + c.kept), old);
        EXPECT_EQ(Ctl({"--port", printer, "set-cut", std::to_string(++cut)}).code, 0);
    }
    // The environment's control and suffix, as cp takes them, where the command line gives none.
    const std::string get = "CTL --port " + Quote(printer) + " get -o " + Quote(out) + " --backup";
    RunResult r = Shell("VERSION_CONTROL=numbered SIMPLE_BACKUP_SUFFIX=.was " + get);
    EXPECT_EQ(r.err, "autocutctl: replaced " + out + " (the old one kept as " + out + ".~3~)\n");
    r = Shell("VERSION_CONTROL=never SIMPLE_BACKUP_SUFFIX=.was " + get);
    EXPECT_EQ(r.err, "autocutctl: replaced " + out + " (the old one kept as " + out + ".was)\n");
    r = Shell("VERSION_CONTROL=simple SIMPLE_BACKUP_SUFFIX=.was " + get + "=none");
    EXPECT_EQ(r.err, "autocutctl: replaced " + out + "\n") << "the command line's control first";
    r = Shell("VERSION_CONTROL=sometimes " + get);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("autocutctl: VERSION_CONTROL: 'sometimes' is not a backup control", 0), 0u) << r.err;

    const std::string empty = At("empty");
    std::filesystem::create_directory(empty);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } refused[] = {
        {{"get", "--backup"}, "get --backup keeps a file that -o or --output-dir replaces"},
        {{"get", "-o", out, "--suffix", ".old"}, "get --suffix names a backup: give --backup too"},
        {{"get", "-o", out, "--backup=sometimes"}, "--backup: 'sometimes' is not a backup control"},
        {{"get", "-o", out, "--output-dir", folder.string()}, "get: -o and --output-dir: give one of them"},
        {{"get", "--output-dir", At("nowhere/deeper")},
         "get --output-dir " + At("nowhere/deeper") + ": no such folder, nor one to make it in"},
        {{"get", "--output-dir", out}, "get --output-dir " + out + ": not a folder"},
        {{"apply", "--from-dir", At("nowhere")}, "apply --from-dir " + At("nowhere") + ": no such folder"},
        {{"diff", out, "--from-dir", folder.string()}, "diff: FILE and --from-dir: give one of them"},
        {{"apply", "--from-dir", empty}, "apply --from-dir " + empty + ": no file for any printer given (such as "},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--port", printer};
        args.insert(args.end(), c.args.begin(), c.args.end());
        r = Ctl(args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_EQ(r.err.rfind("autocutctl: " + c.says, 0), 0u) << r.err;
    }
}
