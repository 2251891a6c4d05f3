#include "state_file.h"

#include <algorithm>
#include <thread>

#include "file_target.h"

namespace autocut::sim {

StateFile::StateFile(std::string path, Handle lock, bool missing)
    : path_(std::move(path)), lock_(lock), missing_(missing) {}

StateFile::~StateFile() { CloseLock(lock_); }

std::unique_ptr<StateFile> StateFile::Open(const std::string& path, std::string* error,
                                           std::chrono::milliseconds lockWait) {
    if (path.empty()) {
        *error = "no state file named";
        return nullptr;
    }
    // The file the links lead to, so that replacing it keeps the links, and
    // every name of it takes the same lock.
    const support::FileTarget target = support::FileTarget::Of(path);
    if (!target.Writable()) {
        *error = path + ": not a regular file (" + target.Description() + ")";
        return nullptr;
    }
    const std::string& resolved = target.Path();
    const Handle lock = OpenLock(resolved, error);
    if (lock == -1) return nullptr;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + lockWait;
    std::chrono::milliseconds pause{1};
    for (;;) {
        const Attempt attempt = TryLock(lock, error);
        if (attempt == Attempt::kTaken) break;
        const Clock::time_point now = Clock::now();
        if (attempt == Attempt::kFailed || now >= deadline) {
            if (attempt == Attempt::kBusy) {
                *error = path + ": in use by another process (its lock " + resolved + ".lock was still held after " +
                         std::to_string(lockWait.count()) + " ms)";
            }
            CloseLock(lock);
            return nullptr;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
    // Looked at again under the lock: another holder may have made it meanwhile.
    const support::FileTarget now = support::FileTarget::Of(resolved);
    if (!now.Writable()) {
        *error = path + ": not a regular file (" + now.Description() + ")";
        CloseLock(lock);
        return nullptr;
    }
    return std::unique_ptr<StateFile>(new StateFile(resolved, lock, now.What() == support::FileTarget::Kind::kMissing));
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
