#include "printer_files.h"

#include <cctype>
#include <filesystem>

#include "report_output.h"
#include "usage_error.h"

namespace autocut::tools {

std::string PrinterFiles::FileName(const PrinterEntry& printer) {
    std::string stem = printer.name.empty() ? printer.address : printer.name;
    for (char& c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        if (!(std::isalnum(byte) || c == '.' || c == '-' || c == '_' || c == '@' || byte >= 0x80)) c = '_';
    }
    if (!stem.empty() && stem[0] == '.') stem[0] = '_';
    return stem + ".json";
}

PrinterFiles::PrinterFiles(const std::string& folder, const std::vector<PrinterEntry>& printers,
                           const std::string& subcommand) {
    std::map<std::string, const PrinterEntry*> taken;  // by the file name, folded to lower case
    for (const PrinterEntry& printer : printers) {
        const std::string name = FileName(printer);
        std::string folded = name;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto [earlier, added] = taken.emplace(folded, &printer);
        command_line::Require(added,
                              printer.origin + ": " + Label(earlier->second->address, earlier->second->name) + " and " + Label(printer.address, printer.name) +
                                  " would both be " + name + " in " + folder + ": give them names that differ",
                              subcommand);
        paths_[printer.address] = (std::filesystem::path(folder) / name).string();
    }
}

std::string PrinterFiles::PathOf(const std::string& address) const {
    const auto found = paths_.find(address);
    return found != paths_.end() ? found->second : "";
}

}  // namespace autocut::tools
