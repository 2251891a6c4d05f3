// The ports file's reader: any text is either refused with a message that
// names the file and line and carries no control character, adding nothing,
// or read into printers whose names and addresses print as they stand and
// read back the same from a file written of them.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autocut/ports.h"
#include "autocut/sim.h"
#include "fuzz_support.h"
#include "ports_file.h"

using autocut::tools::ControlCharacterIn;
using autocut::tools::PortsFile;
using autocut::tools::PrinterEntry;

namespace {

// sim addresses too, as autocutctl reads them.
const bool kRegistered = autocut::sim::RegisterSimScheme();

bool Parsed(const std::string& text, std::vector<PrinterEntry>* entries, std::string* error) {
    std::istringstream in(text);
    return PortsFile::Parse(in, "fuzz", entries, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_CHECK(kRegistered);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PrinterEntry given{"sim", "", "--port"};
    std::vector<PrinterEntry> entries = {given};
    std::string error;
    if (!Parsed(text, &entries, &error)) {
        FUZZ_CHECK(error.rfind("fuzz:", 0) == 0);
        FUZZ_CHECK(ControlCharacterIn(error).empty());
        FUZZ_CHECK(entries.size() == 1 && entries[0].address == given.address);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(entries[0].address == given.address && entries[0].origin == given.origin);
    std::set<std::string> names;
    // A first line of its own: a name may begin with the byte-order mark, which
    // only the file's first bytes lose.
    std::string written = "# written back\n";
    for (size_t i = 1; i < entries.size(); ++i) {
        const PrinterEntry& e = entries[i];
        std::string why;
        FUZZ_CHECK(autocut::ports::CheckPortAddress(e.address, &why));
        for (const std::string* field : {&e.name, &e.address}) {
            FUZZ_CHECK(ControlCharacterIn(*field).empty());
            FUZZ_CHECK(field->find_first_of(" \t\n\v\f\r#") == std::string::npos);
        }
        FUZZ_CHECK(e.name.empty() || names.insert(e.name).second);
        FUZZ_CHECK(e.origin.rfind("fuzz:", 0) == 0);
        written += (e.name.empty() ? "" : e.name + " ") + e.address + "\n";
    }
    std::vector<PrinterEntry> again;
    FUZZ_CHECK(Parsed(written, &again, &error));
    FUZZ_CHECK(again.size() + 1 == entries.size());
    for (size_t i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again[i].name == entries[i + 1].name && again[i].address == entries[i + 1].address);
    }
    return 0;
}
