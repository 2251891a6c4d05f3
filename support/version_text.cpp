#include "version_text.h"

#include "autocut_library.h"

namespace autocut::support {

std::string ToolVersion() {
    return std::to_string(AUTOCUT_VERSION_MAJOR) + "." + std::to_string(AUTOCUT_VERSION_MINOR) + "." +
           std::to_string(AUTOCUT_VERSION_PATCH);
}

bool VersionText(const std::string& tool, std::string* text) {
    *text = tool + " " + ToolVersion() + "\n";
    AutocutLibrary library;
    std::string error;
    if (!library.Load("", &error)) {
        *text += "library: " + error + "\n";
        return false;
    }
    const AutocutLibrary::Identity identity = library.LoadedIdentity();
    *text += "library " + (identity.version.empty() ? std::string("(version not recorded)") : identity.version) +
             ": " + identity.file;
    if (!identity.version.empty() && identity.version != ToolVersion()) {
        *text += " (" + tool + " was built with " + ToolVersion() + ")";
    }
    *text += "\n";
    return true;
}

}  // namespace autocut::support
