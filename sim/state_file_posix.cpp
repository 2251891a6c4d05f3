#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "state_file.h"
#include "system_message.h"

namespace autocut::sim {

namespace {

std::string Reason() { return support::SystemMessage(errno); }

}  // namespace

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

}  // namespace autocut::sim
