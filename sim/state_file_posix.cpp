#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "state_file.h"

namespace autocut::sim {

namespace {

std::string Reason() { return std::strerror(errno); }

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

}  // namespace

std::string StateFile::Resolve(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    return ::realpath(path.c_str(), target) != nullptr ? std::string(target) : path;
}

StateFile::Kind StateFile::Probe(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Kind::kMissing;  // the lock file says why it cannot be made
    return S_ISREG(info.st_mode) ? Kind::kRegular : Kind::kOther;
}

StateFile::Handle StateFile::OpenLock(const std::string& path, std::string* error) {
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) *error = path + ": cannot be written (creating " + lockPath + ": " + Reason() + ")";
    return fd;
}

StateFile::Attempt StateFile::TryLock(Handle lock, std::string* error) {
    for (;;) {
        if (::flock(static_cast<int>(lock), LOCK_EX | LOCK_NB) == 0) return Attempt::kTaken;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return Attempt::kBusy;
        *error = "cannot lock: " + Reason();
        return Attempt::kFailed;
    }
}

void StateFile::CloseLock(Handle lock) {
    if (lock >= 0) ::close(static_cast<int>(lock));  // and with it the lock
}

unsigned long StateFile::ProcessId() { return static_cast<unsigned long>(::getpid()); }

void StateFile::WriteLockText(Handle lock, const std::string& text) {
    const int fd = static_cast<int>(lock);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || text.empty()) return;
    [[maybe_unused]] const ssize_t ignored = ::pwrite(fd, text.data(), text.size(), 0);
}

std::string StateFile::ReadLockText(Handle lock) {
    char text[24];
    const ssize_t n = ::pread(static_cast<int>(lock), text, sizeof text, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool StateFile::ReadWhole(std::string* text, std::string* error) const {
    // Not blocking, so that something put at the path meanwhile cannot hang the read.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = path_ + ": cannot read: " + Reason();
        return false;
    }
    struct stat info {};
    std::string got;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) *error = path_ + ": not a regular file";
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = path_ + ": cannot read: " + Reason();
            ok = false;
        } else if (n == 0) {
            break;
        } else if (got.size() + static_cast<size_t>(n) > kMaxSize) {
            *error = path_ + ": larger than the limit of " + std::to_string(kMaxSize) + " bytes for a state file";
            ok = false;
        } else {
            got.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (ok) *text = std::move(got);
    return ok;
}

bool StateFile::Replace(const std::string& text, std::string* error) const {
    const std::string temporary = path_ + ".tmp";
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    const mode_t mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        *error = path_ + ": cannot save (creating " + temporary + ": " + Reason() + "); the old file is unchanged";
        return false;
    }
    if (mode != 0666) ::fchmod(fd, mode);
    std::string failure;  // the step that failed and why, told at that step
    auto failed = [&](const char* step) {
        failure = std::string(step) + " " + temporary + ": " + Reason();
        return false;
    };
    bool ok = WriteAll(fd, text) || failed("writing");
    ok = ok && (::fsync(fd) == 0 || failed("flushing"));
    if (::close(fd) != 0 && ok) ok = failed("closing");
    ok = ok && (::rename(temporary.c_str(), path_.c_str()) == 0 || failed("renaming"));
    if (!ok) {
        *error = path_ + ": cannot save (" + failure + "); the old file is unchanged";
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on the disk too.
    const std::string folder = FolderOf(path_);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && (::fsync(dir) == 0 || errno == EINVAL);  // EINVAL: a folder it cannot flush
    if (!synced) *error = path_ + ": saved, but its folder " + folder + " could not be flushed: " + Reason();
    if (dir >= 0) ::close(dir);
    return synced;
}

}  // namespace autocut::sim
