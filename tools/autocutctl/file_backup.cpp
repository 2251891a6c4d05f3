#include "file_backup.h"

#include <atomic>
#include <filesystem>
#include <string_view>

namespace autocut::tools {

namespace fs = std::filesystem;

namespace {

// The highest N of the FILE.~N~ beside `path`; 0 when there is none.
unsigned long HighestNumbered(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".~";
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    unsigned long highest = 0;
    std::error_code failed;
    for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name.back() != '~') {
            continue;
        }
        const std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - 1);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9) continue;
        highest = std::max(highest, std::stoul(std::string(digits)));
    }
    return highest;
}

}  // namespace

bool FileBackup::ParseControl(const std::string& word, Control* control, std::string* error) {
    static const struct {
        const char* word;
        Control control;
    } kWords[] = {{"none", Control::None},         {"off", Control::None},      {"numbered", Control::Numbered},
                  {"t", Control::Numbered},        {"existing", Control::Existing}, {"nil", Control::Existing},
                  {"simple", Control::Simple},     {"never", Control::Simple}};
    for (const auto& known : kWords) {
        if (word == known.word) {
            *control = known.control;
            return true;
        }
    }
    *error = "--backup: '" + word + "' is not a backup control: none (off), numbered (t), existing (nil) or simple (never)";
    return false;
}

std::string FileBackup::NameFor(const std::string& path) const {
    switch (control_) {
        case Control::None:
            return "";
        case Control::Simple:
            return path + suffix_;
        case Control::Numbered:
        case Control::Existing:
            break;
    }
    const unsigned long highest = HighestNumbered(fs::path(path));
    if (control_ == Control::Existing && highest == 0) return path + suffix_;
    return path + ".~" + std::to_string(highest + 1) + "~";
}

bool FileBackup::Keep(const std::string& path, std::string* kept, std::string* error) const {
    static std::atomic<unsigned> backups{0};
    *kept = NameFor(path);
    if (kept->empty()) return true;
    const std::string temporary = path + ".backup-" + std::to_string(backups++) + ".tmp";
    std::error_code failed;
    fs::remove(temporary, failed);
    failed.clear();
    fs::create_hard_link(path, temporary, failed);
    if (failed) {
        failed.clear();
        fs::copy_file(path, temporary, fs::copy_options::overwrite_existing, failed);
    }
    if (!failed) fs::rename(temporary, *kept, failed);
    if (failed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = "cannot keep " + path + " as " + *kept + ": " + failed.message() + "; nothing was written";
        return false;
    }
    return true;
}

}  // namespace autocut::tools
