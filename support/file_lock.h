#ifndef AUTOCUT_SUPPORT_FILE_LOCK_H
#define AUTOCUT_SUPPORT_FILE_LOCK_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace autocut::support {

// An exclusive advisory lock on a file of its own (flock, or LockFileEx on
// Windows), held from a successful Take for as long as this object lives.
// The lock file is made if missing and left in place afterwards: removing it
// would let a process that had just opened it lock a name that nobody else
// sees any more.
class FileLock {
public:
    enum class Outcome {
        kTaken,
        kBusy,    // another holder still had it when the wait ran out
        kFailed,  // the system refused; *error says why
    };

    // Opens, or makes, the lock file; null with the system's reason in *error.
    static std::unique_ptr<FileLock> Open(const std::string& path, std::string* error);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, trying again for up to `wait` while another holder has it.
    Outcome Take(std::chrono::milliseconds wait, std::string* error);

private:
    using Handle = intptr_t;
    explicit FileLock(Handle handle) : handle_(handle) {}

    // Implemented once for each system. OpenHandle returns -1 on failure.
    static Handle OpenHandle(const std::string& path, std::string* error);
    Outcome TryOnce(std::string* error);
    static void CloseLockFile(Handle handle);  // and with it the lock

    Handle handle_;
};

}  // namespace autocut::support

#endif
