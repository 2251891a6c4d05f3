#include "inventory_paths.h"

#include <cstdlib>
#include <filesystem>

namespace autocut::tools {

namespace {

// A variable's value; empty when it is not set or set to nothing.
std::string Value(const InventoryPaths::Environment& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr ? value : "";
}

}  // namespace

bool InventoryPaths::TakeNamed(const Environment& environment) {
    const std::string named = Value(environment, "AUTOCUT_PRINTERS");
    if (named.empty()) return false;
    paths_ = {named};
    named_ = true;
    return true;
}

InventoryPaths InventoryPaths::Posix(const Environment& environment) {
    InventoryPaths inventory;
    if (inventory.TakeNamed(environment)) return inventory;
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    std::string config = Value(environment, "XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        const std::string home = Value(environment, "HOME");
        config = home.empty() ? "" : home + "/.config";
    }
    if (!config.empty()) inventory.paths_.push_back(config + "/autocut/printers");
    inventory.paths_.push_back("/etc/autocut/printers");
    return inventory;
}

InventoryPaths InventoryPaths::Windows(const Environment& environment) {
    InventoryPaths inventory;
    if (inventory.TakeNamed(environment)) return inventory;
    for (const char* folder : {"APPDATA", "ProgramData"}) {
        const std::string base = Value(environment, folder);
        if (!base.empty()) inventory.paths_.push_back(base + "\\autocut\\printers");
    }
    return inventory;
}

InventoryPaths InventoryPaths::OfThisSystem() {
    const Environment environment = [](const char* name) -> const char* { return std::getenv(name); };
#ifdef _WIN32
    return Windows(environment);
#else
    return Posix(environment);
#endif
}

std::string InventoryPaths::Where() const {
    std::string text;
    for (const std::string& path : paths_) text += (text.empty() ? "" : ", ") + path;
    return text;
}

bool InventoryPaths::Read(std::vector<PrinterEntry>* entries, std::string* file, std::string* error) const {
    for (const std::string& path : paths_) {
        std::error_code failed;
        const bool exists = std::filesystem::exists(path, failed);
        if (!exists && !named_ && !failed) continue;
        if (!exists && !failed && named_) {
            *error = "inventory " + path + " (AUTOCUT_PRINTERS): no such file";
            return false;
        }
        *file = path;
        return PortsFile::Read(path, entries, error);
    }
    file->clear();
    return true;
}

}  // namespace autocut::tools
