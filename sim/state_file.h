#ifndef AUTOCUT_SIM_STATE_FILE_H
#define AUTOCUT_SIM_STATE_FILE_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace autocut::support {
class FileLock;
}

namespace autocut::sim {

// A file that keeps a printer's settings, held for as long as this object
// lives. An exclusive advisory lock on PATH.lock (support::FileLock), which
// stays put while the file itself is replaced, keeps other processes from
// reading or writing it meanwhile; the holder's process id is in PATH.lock,
// so that whoever waits can say for whom. A write never leaves a
// half-written file (support::WriteFileAtomically): the text goes to a
// temporary file in the same folder, is flushed to the disk, renamed over
// PATH, and the folder is flushed too.
class StateFile {
public:
    // A state file is a few hundred bytes; anything near this is not one.
    static constexpr size_t kMaxSize = size_t{4} << 20;
    // Another holder is waited for this long unless the caller says
    // otherwise: long enough for a queue of short runs of the tools.
    static constexpr std::chrono::milliseconds kLockWait{10000};
    // Told once when the lock is found held and is waited for:
    // "waiting for PATH, held by process N".
    using Waiting = std::function<void(const std::string& notice)>;

    // Takes the lock, waiting up to lockWait for another holder. Refused,
    // with a message naming the file: a folder that cannot be written, a path
    // that is not a regular file, a lock still held at the end of the wait.
    static std::unique_ptr<StateFile> Open(const std::string& path, std::string* error,
                                           std::chrono::milliseconds lockWait = kLockWait, const Waiting& waiting = {});
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    const std::string& Path() const { return path_; }
    // No file there yet (a new printer): nothing to read.
    bool Missing() const { return missing_; }
    // The whole file; refused when it is missing or larger than kMaxSize.
    bool Read(std::string* text, std::string* error);
    // Replaces the file with text; on failure the old file is left whole.
    bool Write(const std::string& text, std::string* error);

private:
    StateFile(std::string path, std::unique_ptr<support::FileLock> lock, bool missing);

    // Implemented once for each system.
    bool ReadWhole(std::string* text, std::string* error) const;

    std::string path_;
    std::unique_ptr<support::FileLock> lock_;
    bool missing_;
};

}  // namespace autocut::sim

#endif
