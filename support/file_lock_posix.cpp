#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "file_lock.h"
#include "system_message.h"

namespace autocut::support {

FileLock::Handle FileLock::OpenHandle(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) *error = SystemMessage(errno);
    return fd;
}

FileLock::Outcome FileLock::TryOnce(std::string* error) {
    for (;;) {
        if (::flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0) return Outcome::kTaken;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return Outcome::kBusy;
        *error = SystemMessage(errno);
        return Outcome::kFailed;
    }
}

void FileLock::CloseLockFile(Handle handle) {
    if (handle >= 0) ::close(static_cast<int>(handle));
}

unsigned long FileLock::ProcessId() { return static_cast<unsigned long>(::getpid()); }

void FileLock::WriteText(const std::string& text) {
    const int fd = static_cast<int>(handle_);
    if (::ftruncate(fd, 0) != 0 || text.empty()) return;
    [[maybe_unused]] const ssize_t ignored = ::pwrite(fd, text.data(), text.size(), 0);
}

std::string FileLock::ReadText() const {
    char text[24];
    const ssize_t n = ::pread(static_cast<int>(handle_), text, sizeof text, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

}  // namespace autocut::support
