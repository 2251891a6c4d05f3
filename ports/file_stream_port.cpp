#include "file_stream_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "permission_hint.h"

namespace autocut::ports {

FileStreamPort::FileStreamPort(std::string scheme, std::string path, PortOptions options)
    : StreamPort(options), scheme_(std::move(scheme)), path_(std::move(path)) {}

FileStreamPort::~FileStreamPort() { Disconnect(); }

bool FileStreamPort::Configure(int, std::string*) { return true; }

std::string FileStreamPort::ErrorText(int error) const { return std::string(std::strerror(error)) + " on " + path_; }

bool FileStreamPort::Connect(int, std::string* error) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int cause = errno;
        *error = "cannot open " + path_ + ": " + std::strerror(cause);
        if (cause == EACCES || cause == EPERM) *error += PermissionHint(path_);
        return false;
    }
    // Printers and serial lines are character devices. A regular file would
    // have its first bytes overwritten by commands, and a FIFO would hand
    // the commands back as replies. Checked on the open descriptor, before
    // anything is written, so the path cannot change in between.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISCHR(info.st_mode)) {
        *error = path_ + " is not a character device (a printer or serial line is)";
        Disconnect();
        return false;
    }
    if (!Configure(fd_, error)) {
        Disconnect();
        return false;
    }
    return true;
}

void FileStreamPort::Disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileStreamPort::WaitFor(short events, int timeoutMs) {
    return WaitUnlessStopped(timeoutMs, [this, events](int ms) {
        pollfd p{fd_, events, 0};
        for (;;) {
            const int n = ::poll(&p, 1, ms);
            if (n < 0 && errno == EINTR) continue;
            // A hung-up line is ready: the read or write that follows says so.
            return n > 0;
        }
    });
}

StreamPort::IoResult FileStreamPort::ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) {
    if (!WaitFor(POLLIN, timeoutMs)) return {Io::Timeout, 0};
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0) return {Io::Done, static_cast<size_t>(n)};
        if (n == 0) return {Io::Closed, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {Io::Timeout, 0};
        return {Io::Failed, 0, errno};
    }
}

StreamPort::IoResult FileStreamPort::WriteSome(const uint8_t* data, size_t length, int timeoutMs) {
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, data + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(POLLOUT, timeoutMs)) continue;
            return {Io::Timeout, written};
        }
        // The bytes already written may still reach the printer: the count says so.
        return {Io::Failed, written, n < 0 ? errno : EIO};
    }
    return {Io::Done, written};
}

}  // namespace autocut::ports
