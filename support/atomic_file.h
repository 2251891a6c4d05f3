#ifndef AUTOCUT_TOOLS_ATOMIC_FILE_H
#define AUTOCUT_TOOLS_ATOMIC_FILE_H

#include <string>

namespace autocut::tools {

// Replaces the file at `path` with `text` so that a crash at any moment
// leaves either the old file or the new one whole: a temporary file in the
// same folder, flushed to the disk, renamed over the old one, and the folder
// flushed. False, with the path and the reason in *error, when it cannot;
// the old file is then as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace autocut::tools

#endif
