#ifndef AUTOCUT_SUPPORT_DURATION_PARSER_H
#define AUTOCUT_SUPPORT_DURATION_PARSER_H

#include <cstdint>
#include <string>

namespace autocut::support {

// A duration as the tools read one: "500ms", "3s", or a bare number of
// milliseconds ("500"), from minMs to maxMs. False, *ms unchanged, with the
// reason in *error, which follows the quoted text in a message: "is not a
// duration: give 500ms, 3s or a number of milliseconds", "is out of range:
// 1ms to 600s".
bool ParseDuration(const std::string& text, uint32_t minMs, uint32_t maxMs, uint32_t* ms, std::string* error);

}  // namespace autocut::support

#endif
