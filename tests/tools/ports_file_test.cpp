// Ports files as inventories: names, comments, blank lines, a byte-order
// mark, and every bad line refused with its file, line and reason.
#include "ports_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scoped_temp_dir.h"

namespace {

using autocut::tools::PortsFile;
using autocut::tools::PrinterEntry;

std::string Entries(const std::vector<PrinterEntry>& entries) {
    std::string text;
    for (const PrinterEntry& e : entries) text += e.origin + " [" + e.name + "] " + e.address + "\n";
    return text;
}

TEST(PortsFile, ReadsNamesAddressesAndSkipsTheRest) {
    const struct {
        const char* name;
        const char* text;
        const char* entries;
    } cases[] = {
        {"addresses alone", "tcp://192.0.2.1\ntcp://192.0.2.2\n",
         "f:1 [] tcp://192.0.2.1\nf:2 [] tcp://192.0.2.2\n"},
        {"names", "kitchen tcp://192.0.2.10\n  bar\tserial:/dev/ttyS0?baud=9600  \n",
         "f:1 [kitchen] tcp://192.0.2.10\nf:2 [bar] serial:/dev/ttyS0?baud=9600\n"},
        {"comments anywhere, blank lines", "# the fleet\n\n   \nkitchen tcp://192.0.2.10 # by the fryer\n#x tcp://a\n",
         "f:4 [kitchen] tcp://192.0.2.10\n"},
        {"a comment right after the address", "tcp://192.0.2.10#9100\n", "f:1 [] tcp://192.0.2.10\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" "front tcp://192.0.2.1\n", "f:1 [front] tcp://192.0.2.1\n"},
        {"CRLF line ends, no last line end", "a tcp://192.0.2.1\r\nb tcp://192.0.2.2", "f:1 [a] tcp://192.0.2.1\nf:2 [b] tcp://192.0.2.2\n"},
        {"nothing but comments", "# none yet\n", ""},
        {"names in UTF-8, a no-break space, tabs, form feeds and CRs between words",
         "caf\xC3\xA9\ttcp://192.0.2.1\f\r\nk\xC2\xA0x tcp://192.0.2.2\n\vtcp://192.0.2.3\v\n",
         "f:1 [caf\xC3\xA9] tcp://192.0.2.1\nf:2 [k\xC2\xA0x] tcp://192.0.2.2\nf:3 [] tcp://192.0.2.3\n"},
        {"a control character in a comment, which is never shown", "a tcp://192.0.2.1 # \x1B[2J\n",
         "f:1 [a] tcp://192.0.2.1\n"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::vector<PrinterEntry> entries;
        std::string error;
        ASSERT_TRUE(PortsFile::Parse(in, "f", &entries, &error)) << c.name << ": " << error;
        EXPECT_EQ(Entries(entries), c.entries) << c.name;
    }
}

TEST(PortsFile, RefusesABadLineWithItsNumberAndReason) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"tcp://192.0.2.1\ntcp://192.0.2.2:99999\n", "f:2: bad port address \"tcp://192.0.2.2:99999\": port 99999"},
        {"\n\nkitchen lpt1\n", "f:3: bad port address \"lpt1\""},
        {"a b tcp://192.0.2.1\n", "f:1: expected [NAME] ADDRESS, not 3 words (a name has no spaces)"},
        {"tcp://192.0.2.1 tcp://192.0.2.2\n", "f:1: two addresses on one line: one printer a line, [NAME] ADDRESS"},
        {"k tcp://192.0.2.1\nk tcp://192.0.2.2\n", "f:2: the name k is given already, on line 1"},
        {"\xEF\xBB\xBF\n\xEF\xBB\xBFtcp://a\n", "f:2: bad port address"},  // a mark only at the start is skipped
        // What a terminal would act on, in a name or an address that every outcome line prints.
        {"ok tcp://192.0.2.1\nk\x1B[2J tcp://192.0.2.2\n", "f:2: the name holds a control character (0x1b)"},
        {"\x1B[1A\x1B[2Kfront tcp://192.0.2.1\n", "f:1: the name holds a control character (0x1b)"},
        {"back\x08\x08\x08\x08 tcp://192.0.2.1\n", "f:1: the name holds a control character (0x08)"},
        {"k\x7F tcp://192.0.2.1\n", "f:1: the name holds a control character (0x7f)"},
        {"k\xC2\x9B" "2J tcp://192.0.2.1\n", "f:1: the name holds a control character (U+009b)"},
        {"k\0 tcp://192.0.2.1\n"s, "f:1: the name holds a control character (0x00)"},
        {"k sim:/tmp/\x1B]0;title\x07.json\n", "f:1: the address holds a control character (0x1b)"},
        {"sim:/tmp/a\xC2\x85.json\n", "f:1: the address holds a control character (U+0085)"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::vector<PrinterEntry> entries = {{"sim", "", "--port"}};
        std::string error;
        EXPECT_FALSE(PortsFile::Parse(in, "f", &entries, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
        EXPECT_EQ(entries.size(), 1u) << "nothing added from a bad file";
    }
}

TEST(PortsFile, SaysWhyAFileCannotBeRead) {
    const autocut_test::ScopedTempDir folder("ports-file");
    const std::string dir = folder.Path();
    const std::string file = folder.File("printers.txt");
    std::ofstream(file) << "front tcp://192.0.2.1\n";
    const struct {
        std::string path;
        std::string error;  // empty: read
    } cases[] = {
        {file, ""},
        {"/nonexistent/printers.txt", "ports file /nonexistent/printers.txt: No such file or directory"},
        {dir, "ports file " + dir + ": is a directory"},
    };
    for (const auto& c : cases) {
        std::vector<PrinterEntry> entries;
        std::string error;
        EXPECT_EQ(PortsFile::Read(c.path, &entries, &error), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) EXPECT_EQ(Entries(entries), file + ":1 [front] tcp://192.0.2.1\n");
    }
}

}  // namespace
