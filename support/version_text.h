#ifndef AUTOCUT_SUPPORT_VERSION_TEXT_H
#define AUTOCUT_SUPPORT_VERSION_TEXT_H

#include <string>

namespace autocut::support {

// The version of the tools, which is the project's (autocut.h), "1.0.0".
std::string ToolVersion();

// What --version prints: "TOOL 1.0.0" and a line for the library that loads
// from the default places, with the version read from the loaded file
// itself. False when it cannot be loaded; the text then says why.
bool VersionText(const std::string& tool, std::string* text);

}  // namespace autocut::support

#endif
