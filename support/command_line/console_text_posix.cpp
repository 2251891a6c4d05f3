#include "console_text.h"

namespace autocut::command_line {

// A terminal takes the bytes as they are, in the locale's encoding.
void ConsoleText::Begin() {}
void ConsoleText::Restore() {}

}  // namespace autocut::command_line
