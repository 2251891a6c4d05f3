#ifndef AUTOCUT_TOOLS_TRAFFIC_NAMES_H
#define AUTOCUT_TOOLS_TRAFFIC_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace autocut::tools {

// Short names for the bytes on the line, for the trace: the commands the
// library sends, recognised by the bytes of the library's own table
// (commands/wire_bytes.h), and the printer's replies. Empty for bytes it
// does not know.
std::string CommandName(const uint8_t* data, size_t length);
std::string ReplyName(const uint8_t* data, size_t length);

// "1D 28 45".
std::string HexBytes(const uint8_t* data, size_t length);

}  // namespace autocut::tools

#endif
