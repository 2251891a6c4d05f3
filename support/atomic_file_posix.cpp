#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "atomic_file.h"

namespace autocut::tools {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Fail(const std::string& what, const std::string& path, std::string* error) {
    if (error) *error = "cannot " + what + " " + path + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) return Fail("write", path, error);
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        if (!written) errno = writeErrno;
        Fail("write", path, error);
        ::unlink(temporary.c_str());
        return false;
    }
    // mkstemp makes the file private: give it the old file's mode, or a new file's.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::chmod(temporary.c_str(), mode);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail("replace", path, error);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is kept only once the folder is on the disk.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Fail("flush the folder of", path, error);
    const bool flushed = ::fsync(folder) == 0;
    ::close(folder);
    return flushed || Fail("flush the folder of", path, error);
}

}  // namespace autocut::tools
