#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "file_target.h"

namespace autocut::support {

namespace {

// The link's text, or empty when `path` is no link.
std::string LinkText(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
    std::string text(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), &text[0], text.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < text.size()) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);  // it grew meanwhile
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The absolute path of a file that does not exist yet: its folder's real
// path and its name.
std::string AbsolutePath(const std::string& path) {
    char* folder = ::realpath(FolderOf(path).c_str(), nullptr);
    if (folder == nullptr) return path;
    const std::string real(folder);
    std::free(folder);
    const size_t slash = path.rfind('/');
    return (real == "/" ? "" : real) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

const char* Described(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

FileTarget FileTarget::Of(const std::string& path) {
    FileTarget target;
    target.path_ = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // The system follows the links, /proc's too (/dev/stdout names a pipe, not a file "pipe:[...]").
        target.kind_ = S_ISREG(info.st_mode) ? Kind::kRegular : Kind::kOther;
        target.description_ = Described(info.st_mode);
        target.identity_ = "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        if (!LinkText(path).empty()) {
            char* real = ::realpath(path.c_str(), nullptr);
            if (real != nullptr) target.path_ = real;
            std::free(real);
        }
        return target;
    }
    if (errno == ELOOP) {
        target.kind_ = Kind::kOther;
        target.description_ = "a loop of symbolic links";
        target.identity_ = "path " + AbsolutePath(path);
        return target;
    }
    // Nothing there, or a folder that cannot be searched (whoever makes the
    // file says why it cannot). A link to a file not made yet leads to where
    // it will be.
    std::string current = path;
    int links = 0;  // bounded, as the system bounds it, should the links change meanwhile
    for (std::string text; links < 40 && !(text = LinkText(current)).empty(); current = text, ++links) {
        // A relative link is read from the link's own folder.
        if (text[0] != '/' && current.find('/') != std::string::npos) {
            const std::string folder = FolderOf(current);
            text = (folder == "/" ? "" : folder) + "/" + text;
        }
    }
    target.path_ = current;
    target.description_ = "nothing";
    target.identity_ = "path " + AbsolutePath(current);
    return target;
}

}  // namespace autocut::support
