#include "ports_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "autocut/ports.h"
#include "standard_input.h"

namespace autocut::tools {

bool PortsFile::Read(const std::string& path, std::vector<PrinterEntry>* entries, std::string* error) {
    if (path == "-") {
        ReadStandardInputAsBytes();
        return Parse(std::cin, "standard input", entries, error);
    }
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed)) {
        *error = "ports file " + path + ": is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "ports file " + path + ": " + std::strerror(errno);
        return false;
    }
    return Parse(in, path, entries, error);
}

bool PortsFile::Parse(std::istream& in, const std::string& source, std::vector<PrinterEntry>* entries,
                      std::string* error) {
    std::vector<PrinterEntry> read;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        const std::string where = source + ":" + std::to_string(number);
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty()) continue;
        auto fail = [&](const std::string& why) {
            *error = where + ": " + why;
            return false;
        };
        if (fields.size() > 2) {
            return fail("expected [NAME] ADDRESS, not " + std::to_string(fields.size()) +
                        " words (a name has no spaces)");
        }
        PrinterEntry entry;
        entry.address = fields.back();
        entry.name = fields.size() == 2 ? fields[0] : "";
        entry.origin = where;
        for (const auto& [what, text] : {std::pair{"name", &entry.name}, std::pair{"address", &entry.address}}) {
            const std::string control = ControlCharacterIn(*text);
            if (!control.empty())
                return fail(std::string("the ") + what + " holds a control character (" + control + ")");
        }
        std::string why;
        if (!entry.name.empty() && ports::CheckPortAddress(entry.name, &why)) {
            return fail("two addresses on one line: one printer a line, [NAME] ADDRESS");
        }
        if (!ports::CheckPortAddress(entry.address, &why)) return fail(why);
        for (const PrinterEntry& earlier : read) {
            if (!entry.name.empty() && earlier.name == entry.name) {
                return fail("the name " + entry.name + " is given already, on line " +
                            earlier.origin.substr(source.size() + 1));
            }
        }
        read.push_back(entry);
    }
    if (in.bad()) {
        *error = source + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    entries->insert(entries->end(), read.begin(), read.end());
    return true;
}

}  // namespace autocut::tools
