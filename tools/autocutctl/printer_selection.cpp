#include "printer_selection.h"

#include <map>

#include "autocut/ports.h"
#include "near_miss.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

using command_line::Require;

// The printers of a file, and which file, for messages.
struct Source {
    std::vector<PrinterEntry> entries;
    std::string file;  // empty: there was none
    bool inventory = false;
};

std::vector<std::string> NamesIn(const std::vector<PrinterEntry>& entries) {
    std::vector<std::string> names;
    for (const PrinterEntry& entry : entries) {
        if (!entry.name.empty()) names.push_back(entry.name);
    }
    return names;
}

// " in the ports file F", " in the inventory F", or where no inventory was found.
std::string Searched(const Source& source, const InventoryPaths& inventory) {
    if (!source.file.empty()) return (source.inventory ? " in the inventory " : " in the ports file ") + source.file;
    if (inventory.Paths().empty()) return ": no inventory is looked for";
    return ": no inventory found (looked for " + inventory.Where() + ")";
}

Source ReadSource(const PrinterSelection::Given& given, const InventoryPaths& inventory) {
    Source source;
    std::string error;
    if (!given.portsFile.empty()) {
        Require(PortsFile::Read(given.portsFile, &source.entries, &error), error);
        source.file = given.portsFile == "-" ? "standard input" : given.portsFile;
        return source;
    }
    Require(inventory.Read(&source.entries, &source.file, &error), error);
    source.inventory = true;
    return source;
}

void CheckAddress(const PrinterEntry& printer) {
    const std::string control = ControlCharacterIn(printer.address);
    Require(control.empty(), printer.origin + ": the address holds a control character (" + control + ")");
    std::string why;
    const bool valid = ports::CheckPortAddress(printer.address, &why);
    Require(valid, printer.origin + ": " + why);
}

std::vector<PrinterEntry> Limited(const std::vector<PrinterEntry>& printers, const std::vector<std::string>& limits,
                                  const std::string& searched) {
    std::vector<bool> kept(printers.size(), false);
    for (const std::string& limit : limits) {
        bool matched = false;
        for (size_t i = 0; i < printers.size(); ++i) {
            if (!printers[i].name.empty() && PrinterSelection::Matches(limit, printers[i].name)) {
                kept[i] = true;
                matched = true;
            }
        }
        Require(matched, "--limit " + limit + ": no printer of that name" + searched +
                             support::DidYouMean(limit, NamesIn(printers)));
    }
    std::vector<PrinterEntry> selected;
    for (size_t i = 0; i < printers.size(); ++i) {
        if (kept[i]) selected.push_back(printers[i]);
    }
    return selected;
}

}  // namespace

bool PrinterSelection::IsAddress(const std::string& word) {
    std::string why;
    return word.find_first_of(":?") != std::string::npos || ports::CheckPortAddress(word, &why);
}

bool PrinterSelection::Matches(const std::string& pattern, const std::string& name) {
    // Iterative, with one point to come back to: the last star.
    size_t p = 0, n = 0, star = std::string::npos, from = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            from = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++from;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<PrinterEntry> PrinterSelection::Select(const Given& given, const InventoryPaths& inventory) {
    for (const std::string& limit : given.limits) {
        Require(!limit.empty(), "--limit: an empty name; give NAME[,NAME...]");
    }
    std::vector<PrinterEntry> printers;
    std::vector<std::string> names;  // the --port words that are names
    for (const std::string& port : given.ports) {
        if (IsAddress(port)) {
            printers.push_back({port, "", "--port"});
            CheckAddress(printers.back());
        } else {
            names.push_back(port);
        }
    }
    // --limit picks from the inventory, AUTOCUT_PORT aside: it names printers of a file.
    const bool fromFile =
        !given.portsFile.empty() || !names.empty() ||
        (given.ports.empty() && (given.defaultPort == nullptr || *given.defaultPort == '\0' || !given.limits.empty()));
    if (given.ports.empty() && given.portsFile.empty() && !fromFile) {
        printers.push_back({given.defaultPort, "", "AUTOCUT_PORT"});
        CheckAddress(printers.back());
    }
    Source source;
    if (fromFile) source = ReadSource(given, inventory);
    const std::string searched = Searched(source, inventory);
    if (!names.empty()) {
        for (const std::string& name : names) {
            const std::string control = ControlCharacterIn(name);
            Require(control.empty(), "--port: the name holds a control character (" + control + ")");
            bool found = false;
            for (const PrinterEntry& entry : source.entries) {
                if (entry.name != name) continue;
                printers.push_back(entry);
                found = true;
            }
            std::string why;
            ports::CheckPortAddress(name, &why);
            Require(found, "--port " + name + ": no printer of that name" + searched +
                               support::DidYouMean(name, NamesIn(source.entries)) + "; nor an address: " + why);
        }
    } else if (fromFile) {
        printers.insert(printers.end(), source.entries.begin(), source.entries.end());
    }
    if (!given.limits.empty()) {
        Require(fromFile, "--limit selects printers by name: give a ports file or an inventory");
        printers = Limited(printers, given.limits, searched);
    }
    Require(!printers.empty(),
            "no printer given: name one with --port ADDRESS, --ports-file FILE or AUTOCUT_PORT, or list printers "
            "in an inventory" + (source.file.empty() ? searched : " (" + source.file + " lists none)") +
                "; --port sim is the built-in virtual printer");
    // The same printer driven twice at once would interleave two transactions;
    // and one address given twice could not be told apart in the output.
    std::map<std::string, const PrinterEntry*> seen;
    for (const PrinterEntry& printer : printers) {
        const std::string identity = ports::PrinterIdentity(printer.address);
        const auto [earlier, added] = seen.emplace(identity.empty() ? "address " + printer.address : identity, &printer);
        Require(added, printer.origin + ": " + printer.address + " is the same printer as " +
                           earlier->second->address + " (" + earlier->second->origin +
                           "): each printer may be given once");
    }
    return printers;
}

}  // namespace autocut::tools
