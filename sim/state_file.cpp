#include "state_file.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace autocut::sim {

StateFile::StateFile(std::string path, Handle lock, bool missing)
    : path_(std::move(path)), lock_(lock), missing_(missing) {}

StateFile::~StateFile() {
    WriteLockText(lock_, "");
    CloseLock(lock_);
}

unsigned long StateFile::Holder(Handle lock) {
    const std::string text = ReadLockText(lock);
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\n' ? id : 0;
}

std::string StateFile::HolderName(Handle lock) {
    const unsigned long holder = Holder(lock);
    return holder != 0 ? "process " + std::to_string(holder) : "another process";
}

std::unique_ptr<StateFile> StateFile::Open(const std::string& path, std::string* error,
                                           std::chrono::milliseconds lockWait, const Waiting& waiting) {
    if (path.empty()) {
        *error = "no state file named";
        return nullptr;
    }
    const std::string resolved = Resolve(path);
    if (Probe(resolved) == Kind::kOther) {
        *error = path + ": not a regular file";
        return nullptr;
    }
    const Handle lock = OpenLock(resolved, error);
    if (lock == -1) return nullptr;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + lockWait;
    std::chrono::milliseconds pause{1};
    bool told = !waiting || lockWait.count() <= 0;
    for (;;) {
        const Attempt attempt = TryLock(lock, error);
        if (attempt == Attempt::kTaken) break;
        const Clock::time_point now = Clock::now();
        if (attempt == Attempt::kFailed || now >= deadline) {
            if (attempt == Attempt::kBusy) {
                const std::string lockPath = resolved + ".lock";
                *error = path + ": in use by " + HolderName(lock) + " (its lock " + lockPath +
                         (lockWait.count() > 0 ? " was still held after " + std::to_string(lockWait.count()) + " ms)"
                                               : " is held)");
            }
            CloseLock(lock);
            return nullptr;
        }
        // Said at once, with the holder's id; a holder that has only just
        // taken the lock is given a moment to write it.
        if (!told && (Holder(lock) != 0 || now - start >= std::chrono::milliseconds{50})) {
            waiting("waiting for " + path + ", held by " + HolderName(lock));
            told = true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
    // Looked at again under the lock: another holder may have made it meanwhile.
    const Kind kind = Probe(resolved);
    if (kind == Kind::kOther) {
        *error = path + ": not a regular file";
        CloseLock(lock);
        return nullptr;
    }
    WriteLockText(lock, std::to_string(ProcessId()) + "\n");
    return std::unique_ptr<StateFile>(new StateFile(resolved, lock, kind == Kind::kMissing));
}

bool StateFile::Read(std::string* text, std::string* error) {
    if (missing_) {
        *error = path_ + ": does not exist";
        return false;
    }
    return ReadWhole(text, error);
}

bool StateFile::Write(const std::string& text, std::string* error) {
    if (!Replace(text, error)) return false;
    missing_ = false;
    return true;
}

}  // namespace autocut::sim
