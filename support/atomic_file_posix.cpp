#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "atomic_file.h"
#include "folder_sync.h"
#include "system_message.h"

namespace autocut::support {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

// A name beside `path` that no other writer takes: this process's number and
// a count of its saves, made with O_EXCL so that a name left by a writer that
// crashed is passed over rather than reused.
int CreateTemporary(const std::string& path, std::string* name) {
    static std::atomic<unsigned> saves{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = path + "." + std::to_string(::getpid()) + "-" + std::to_string(saves++) + ".tmp";
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    // A new file is made 0666 less the umask, as any other; one that replaces
    // a file takes that file's mode.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    std::string temporary;
    const int fd = CreateTemporary(path, &temporary);
    if (fd < 0) {
        *error = "cannot write " + path + " (creating " + temporary + ": " + SystemMessage(errno) +
                 "); the file is as it was";
        return false;
    }
    std::string failure;  // the step that failed and why, told at that step
    auto failed = [&](const char* step) {
        failure = std::string(step) + " " + temporary + ": " + SystemMessage(errno);
        return false;
    };
    bool ok = !replacing || ::fchmod(fd, old.st_mode & 07777) == 0 || failed("setting the mode of");
    ok = ok && (WriteAll(fd, text) || failed("writing"));
    ok = ok && (::fsync(fd) == 0 || failed("flushing"));
    if (::close(fd) != 0 && ok) ok = failed("closing");
    ok = ok && (::rename(temporary.c_str(), path.c_str()) == 0 || failed("renaming"));
    if (!ok) {
        ::unlink(temporary.c_str());
        *error = "cannot write " + path + " (" + failure + "); the file is as it was";
        return false;
    }
    // The rename lasts only once the folder is on the disk too. Some file
    // systems (network and FUSE ones among them) refuse to flush a folder
    // with EINVAL: there the rename lasts as well as that file system makes
    // it, the file's own bytes are on the disk, and failing would leave such
    // a folder with no way to save at all, so it counts as done.
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && (SyncFolder(dir) == 0 || errno == EINVAL);
    if (!synced) {
        *error = path + " was written, but its folder " + folder +
                 " could not be flushed to the disk: " + SystemMessage(errno);
    }
    if (dir >= 0) ::close(dir);
    return synced;
}

}  // namespace autocut::support
