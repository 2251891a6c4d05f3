#ifndef AUTOCUT_TOOLS_FILE_BACKUP_H
#define AUTOCUT_TOOLS_FILE_BACKUP_H

#include <string>

namespace autocut::tools {

// The old file that a written document replaces, kept as cp --backup keeps
// one: not at all (none, off), as FILE.~N~ with N one past the highest there
// (numbered, t), numbered when numbered ones are there already and else
// simple (existing, nil), or as FILE with a suffix, "~" unless another is
// given (simple, never).
class FileBackup {
public:
    enum class Control { None, Numbered, Existing, Simple };

    // A control word as --backup takes it; false, naming the word and the
    // choices, for one it does not know.
    static bool ParseControl(const std::string& word, Control* control, std::string* error);

    explicit FileBackup(Control control = Control::None, std::string suffix = "~")
        : control_(control), suffix_(std::move(suffix)) {}

    bool Wanted() const { return control_ != Control::None; }
    // The name the file at `path` would be kept as now; empty when none is kept.
    std::string NameFor(const std::string& path) const;
    // Keeps the file at `path`, which stays where it is, as a whole file
    // under NameFor's name before the new one is renamed over it: linked
    // (copied where links cannot be made) to a temporary name, then renamed
    // to the backup's, which replaces an older backup of that name at once.
    // *kept receives the name. False, with the reason, when it cannot; then
    // no backup is left half made.
    bool Keep(const std::string& path, std::string* kept, std::string* error) const;

private:
    Control control_;
    std::string suffix_;
};

}  // namespace autocut::tools

#endif
