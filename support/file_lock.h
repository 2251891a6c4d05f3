#ifndef AUTOCUT_SUPPORT_FILE_LOCK_H
#define AUTOCUT_SUPPORT_FILE_LOCK_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace autocut::support {

// An exclusive advisory lock on a file of its own (flock, or LockFileEx on
// Windows), held from a successful Take for as long as this object lives.
// The holder writes its process id and a line break into the lock file, so
// that whoever waits can say for whom, and takes it away before it lets go.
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
    // Told once, when the lock is found held and is waited for, who holds
    // it: HolderName()'s words.
    using Waiting = std::function<void(const std::string& holder)>;

    // Opens, or makes, the lock file; null with the system's reason in *error.
    static std::unique_ptr<FileLock> Open(const std::string& path, std::string* error);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, trying again for up to `wait` while another holder has
    // it, and telling `waiting` (unless empty, or there is no wait) once the
    // wait begins.
    Outcome Take(std::chrono::milliseconds wait, std::string* error, const Waiting& waiting = {});

    // The process id the holder wrote; 0 when none is there (yet).
    unsigned long Holder() const;
    // "process N", or "another process" when N is not known.
    std::string HolderName() const;

private:
    using Handle = intptr_t;
    explicit FileLock(Handle handle) : handle_(handle) {}

    // Implemented once for each system. OpenHandle returns -1 on failure.
    static Handle OpenHandle(const std::string& path, std::string* error);
    Outcome TryOnce(std::string* error);
    static void CloseLockFile(Handle handle);  // and with it the lock
    // The lock file's text. A failure only costs a message its id: it is let be.
    static unsigned long ProcessId();
    void WriteText(const std::string& text);
    std::string ReadText() const;

    Handle handle_;
    bool taken_ = false;
};

}  // namespace autocut::support

#endif
