#ifndef AUTOCUT_TOOLS_TRAFFIC_NAMES_H
#define AUTOCUT_TOOLS_TRAFFIC_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace autocut::tools {

// Short names for the bytes on the line, for the trace. The tool cannot see
// the library's command tables, so it keeps its own small table of the
// commands the library sends, recognised by their leading bytes, and of the
// printer's replies. Empty for bytes it does not know.
std::string CommandName(const uint8_t* data, size_t length);
std::string ReplyName(const uint8_t* data, size_t length);

// "1D 28 45".
std::string HexBytes(const uint8_t* data, size_t length);

}  // namespace autocut::tools

#endif
