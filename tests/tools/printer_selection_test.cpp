// Which printers a command line comes to: the inventory looked for where
// nothing else names one, names given to --port, and --limit.
#include "printer_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "command_line.h"
#include "scoped_temp_dir.h"
#include "sim_scheme.h"

namespace {

using autocut::tools::CommandLine;
using autocut::tools::InventoryPaths;
using autocut::tools::PrinterSelection;

using Variables = std::map<std::string, std::string>;

InventoryPaths::Environment EnvironmentOf(const Variables& variables) {
    return [variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found != variables.end() ? found->second.c_str() : nullptr;
    };
}

TEST(InventoryPaths, LooksWhereEachSystemKeepsIt) {
    const struct {
        bool windows;
        Variables variables;
        std::vector<std::string> paths;
        bool named;
    } cases[] = {
        {false, {{"HOME", "/home/ann"}}, {"/home/ann/.config/autocut/printers", "/etc/autocut/printers"}, false},
        {false, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, {"/cfg/autocut/printers", "/etc/autocut/printers"}, false},
        // A relative XDG_CONFIG_HOME is not one; nor is an empty one.
        {false, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}},
         {"/home/ann/.config/autocut/printers", "/etc/autocut/printers"}, false},
        {false, {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}},
         {"/home/ann/.config/autocut/printers", "/etc/autocut/printers"}, false},
        {false, {}, {"/etc/autocut/printers"}, false},
        {false, {{"HOME", "/home/ann"}, {"AUTOCUT_PRINTERS", "fleet.txt"}}, {"fleet.txt"}, true},
        {false, {{"AUTOCUT_PRINTERS", ""}}, {"/etc/autocut/printers"}, false},
        {true, {{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"}, {"ProgramData", "C:\\ProgramData"}},
         {"C:\\Users\\ann\\AppData\\Roaming\\autocut\\printers", "C:\\ProgramData\\autocut\\printers"}, false},
        {true, {{"ProgramData", "C:\\ProgramData"}}, {"C:\\ProgramData\\autocut\\printers"}, false},
        {true, {{"APPDATA", "C:\\a"}, {"AUTOCUT_PRINTERS", "D:\\fleet.txt"}}, {"D:\\fleet.txt"}, true},
    };
    for (const auto& c : cases) {
        const InventoryPaths inventory =
            c.windows ? InventoryPaths::Windows(EnvironmentOf(c.variables)) : InventoryPaths::Posix(EnvironmentOf(c.variables));
        EXPECT_EQ(inventory.Paths(), c.paths);
        EXPECT_EQ(inventory.Named(), c.named);
    }
    EXPECT_TRUE(InventoryPaths().Paths().empty()) << "none looked for unless asked";
}

// Parsed against an inventory of the test's own: the user's folder
// (XDG_CONFIG_HOME, APPDATA on Windows) is one that holds the files of each case.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        autocut::sim::RegisterSimScheme();
        ASSERT_FALSE(dir.Path().empty());
        std::filesystem::create_directories(dir.File("config/autocut"));
    }
    std::string User() const { return Inventory().Paths().front(); }
    InventoryPaths Inventory(Variables variables = {}) const {
#ifdef _WIN32
        variables["APPDATA"] = dir.File("config");
        return InventoryPaths::Windows(EnvironmentOf(variables));
#else
        variables["XDG_CONFIG_HOME"] = dir.File("config");
        return InventoryPaths::Posix(EnvironmentOf(variables));
#endif
    }
    CommandLine Parse(std::vector<const char*> args, const InventoryPaths& inventory,
                      const char* defaultPort = nullptr) const {
        args.insert(args.begin(), "autocutctl");
        args.push_back("show");
        return autocut::tools::ParseCommandLine(static_cast<int>(args.size()), args.data(), defaultPort, inventory);
    }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }

    autocut_test::ScopedTempDir dir{"printer-selection"};
};

const char* const kFleet =
    "front-1 tcp://192.0.2.1\n"
    "front-2 tcp://192.0.2.2\n"
    "bar     tcp://192.0.2.3\n"
    "tcp://192.0.2.4\n";

TEST_F(Selection, InventoryIsReadWhereNothingElseNamesAPrinter) {
    Write(User(), kFleet);
    const std::string named = dir.File("named.txt");
    Write(named, "only tcp://192.0.2.9\n");
    const std::string missing = dir.File("missing.txt");
    const struct {
        std::vector<const char*> args;
        Variables variables;
        const char* defaultPort;
        std::vector<std::string> ports;  // empty: refused
        std::string error;
    } cases[] = {
        {{}, {}, nullptr, {"tcp://192.0.2.1", "tcp://192.0.2.2", "tcp://192.0.2.3", "tcp://192.0.2.4"}, ""},
        // AUTOCUT_PORT, --port and --ports-file come first, and the inventory is not read then.
        {{}, {}, "tcp://192.0.2.7", {"tcp://192.0.2.7"}, ""},
        {{"--limit", "bar"}, {}, "tcp://192.0.2.7", {"tcp://192.0.2.3"}, ""},  // names are the inventory's
        {{"--port", "tcp://192.0.2.8"}, {}, nullptr, {"tcp://192.0.2.8"}, ""},
        {{"--ports-file", named.c_str()}, {}, nullptr, {"tcp://192.0.2.9"}, ""},
        {{}, {{"AUTOCUT_PRINTERS", named}}, nullptr, {"tcp://192.0.2.9"}, ""},
        {{}, {{"AUTOCUT_PRINTERS", missing}}, nullptr, {}, "inventory " + missing + " (AUTOCUT_PRINTERS): no such file"},
        // A missing file named by AUTOCUT_PRINTERS is an error even where a printer is named otherwise by name.
        {{"--port", "bar"}, {{"AUTOCUT_PRINTERS", missing}}, nullptr, {}, "(AUTOCUT_PRINTERS): no such file"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args, Inventory(c.variables), c.defaultPort);
        ASSERT_EQ(parsed.request.has_value(), c.error.empty()) << parsed.errors;
        if (parsed.request) EXPECT_EQ(parsed.request->ports, c.ports);
        EXPECT_NE(parsed.errors.find(c.error), std::string::npos) << parsed.errors;
    }
}

TEST_F(Selection, NoInventoryAndNoPrinterSaysWhereItLooked) {
    const struct {
        std::string text;  // of the user's inventory; empty: none
        std::string error;
    } cases[] = {
        {"", "no printer given: name one with --port ADDRESS, --ports-file FILE or AUTOCUT_PORT, or list printers in an "
             "inventory: no inventory found (looked for " + Inventory().Where() + "); --port sim is the "
             "built-in virtual printer"},
        {"# all gone\n", "in an inventory (" + User() + " lists none)"},
        {"a tcp://192.0.2.1\na tcp://192.0.2.2\n", User() + ":2: the name a is given already, on line 1"},
        {"a tcp://192.0.2.1\nb nowhere\n", User() + ":2: bad port address \"nowhere\""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(User());
        if (!c.text.empty()) Write(User(), c.text);
        if (std::filesystem::exists("/etc/autocut/printers") && c.text.empty()) continue;  // this machine has one
        const CommandLine parsed = Parse({}, Inventory());
        EXPECT_FALSE(parsed.request);
        EXPECT_NE(parsed.errors.find(c.error), std::string::npos) << parsed.errors;
    }
}

TEST_F(Selection, PortNamesAndLimitPickPrintersByName) {
    Write(User(), kFleet);
    const std::string other = dir.File("other.txt");
    Write(other, "front-1 tcp://192.0.2.11\nback tcp://192.0.2.12\n");
    const struct {
        std::vector<const char*> args;
        std::vector<std::string> ports;  // empty: refused
        std::string error;
    } cases[] = {
        {{"-p", "bar"}, {"tcp://192.0.2.3"}, ""},
        {{"-p", "bar", "-p", "front-1"}, {"tcp://192.0.2.3", "tcp://192.0.2.1"}, ""},
        // An address is still an address, beside names.
        {{"-p", "bar", "-p", "tcp://192.0.2.20"}, {"tcp://192.0.2.20", "tcp://192.0.2.3"}, ""},
        {{"-p", "sim", "-p", "bar"}, {"sim", "tcp://192.0.2.3"}, ""},
        // Looked up in the ports file given, which then gives only the printers so named.
        {{"--ports-file", other.c_str(), "-p", "front-1"}, {"tcp://192.0.2.11"}, ""},
        {{"--ports-file", other.c_str(), "-p", "bar"}, {},
         "--port bar: no printer of that name in the ports file " + other},
        {{"-p", "bra"}, {}, "--port bra: no printer of that name in the inventory " + User() + "; did you mean 'bar'?"},
        {{"-p", "bar", "-p", "bar"}, {}, "tcp://192.0.2.3 is the same printer as tcp://192.0.2.3"},
        {{"--limit", "bar"}, {"tcp://192.0.2.3"}, ""},
        {{"--limit", "front-2,bar"}, {"tcp://192.0.2.2", "tcp://192.0.2.3"}, ""},
        {{"-l", "bar", "-l", "front-1"}, {"tcp://192.0.2.1", "tcp://192.0.2.3"}, ""},  // the file's order
        {{"--limit", "front-*"}, {"tcp://192.0.2.1", "tcp://192.0.2.2"}, ""},
        {{"--limit", "?ar"}, {"tcp://192.0.2.3"}, ""},
        // A printer without a name is never selected.
        {{"--limit", "*"}, {"tcp://192.0.2.1", "tcp://192.0.2.2", "tcp://192.0.2.3"}, ""},
        {{"--ports-file", other.c_str(), "--limit", "back"}, {"tcp://192.0.2.12"}, ""},
        {{"--limit", "front-3"}, {}, "--limit front-3: no printer of that name in the inventory " + User()},
        {{"--limit", ""}, {}, "--limit: an empty name; give NAME[,NAME...]"},
        {{"--limit", "back*"}, {}, "--limit back*: no printer of that name in the inventory " + User()},
        {{"--port", "tcp://192.0.2.20", "--limit", "bar"}, {},
         "--limit selects printers by name: give a ports file or an inventory"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = Parse(c.args, Inventory());
        ASSERT_EQ(parsed.request.has_value(), c.error.empty()) << c.args[0] << " " << c.args[1] << ": " << parsed.errors;
        if (parsed.request) EXPECT_EQ(parsed.request->ports, c.ports) << c.args[1];
        EXPECT_NE(parsed.errors.find(c.error), std::string::npos) << parsed.errors;
    }
}

TEST(PrinterSelection, TellsAddressesFromNamesAndMatchesPatterns) {
    autocut::sim::RegisterSimScheme();
    for (const auto& [word, address] : std::vector<std::pair<std::string, bool>>{
             {"tcp://192.0.2.1", true}, {"serial:COM3", true}, {"sim", true}, {"sim?silent", true},
             {"192.0.2.1:9100", true}, {"kitchen", false}, {"lpt1", false}, {"front-1", false}}) {
        EXPECT_EQ(PrinterSelection::IsAddress(word), address) << word;
    }
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"bar", "bar", true},       {"bar", "bars", false},    {"b*", "bar", true},     {"*r", "bar", true},
        {"*", "", true},            {"?", "", false},          {"b?r", "bar", true},    {"b?r", "br", false},
        {"*a*a*", "banana", true},  {"*a*x", "banana", false}, {"f*-*1", "front-11", true}, {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PrinterSelection::Matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
