#ifndef AUTOCUT_SUPPORT_ATOMIC_FILE_H
#define AUTOCUT_SUPPORT_ATOMIC_FILE_H

#include <string>

namespace autocut::support {

// Replaces the file at `path` with `text` so that a crash at any moment
// leaves either the old file or the new one whole: a temporary file of a
// name no other writer uses, in the same folder, flushed to the disk and
// given the old file's mode (a new file's for the umask when there is none),
// renamed over the old one, and the folder flushed. A link at `path` is
// replaced, not followed. False, with the path, the step and the system's
// reason in *error, when it cannot; unless *error says the file was written
// and only its folder could not be flushed, the old file is as it was and no
// temporary file is left.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace autocut::support

#endif
