#include "state_file.h"

#include "atomic_file.h"
#include "file_lock.h"
#include "file_target.h"

namespace autocut::sim {

StateFile::StateFile(std::string path, std::unique_ptr<support::FileLock> lock, bool missing)
    : path_(std::move(path)), lock_(std::move(lock)), missing_(missing) {}

StateFile::~StateFile() = default;

std::unique_ptr<StateFile> StateFile::Open(const std::string& path, std::string* error,
                                           std::chrono::milliseconds lockWait, const Waiting& waiting) {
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
    const std::string lockPath = resolved + ".lock";
    std::string reason;
    std::unique_ptr<support::FileLock> lock = support::FileLock::Open(lockPath, &reason);
    if (!lock) {
        *error = path + ": cannot be written (creating " + lockPath + ": " + reason + ")";
        return nullptr;
    }
    support::FileLock::Waiting told;
    if (waiting) told = [&](const std::string& holder) { waiting("waiting for " + path + ", held by " + holder); };
    switch (lock->Take(lockWait, &reason, told)) {
        case support::FileLock::Outcome::kTaken:
            break;
        case support::FileLock::Outcome::kBusy:
            *error = path + ": in use by " + lock->HolderName() + " (its lock " + lockPath +
                     (lockWait.count() > 0 ? " was still held after " + std::to_string(lockWait.count()) + " ms)"
                                           : " is held)");
            return nullptr;
        case support::FileLock::Outcome::kFailed:
            *error = path + ": cannot lock " + lockPath + ": " + reason;
            return nullptr;
    }
    // Looked at again under the lock: another holder may have made it meanwhile.
    const support::FileTarget now = support::FileTarget::Of(resolved);
    if (!now.Writable()) {
        *error = path + ": not a regular file (" + now.Description() + ")";
        return nullptr;
    }
    return std::unique_ptr<StateFile>(
        new StateFile(resolved, std::move(lock), now.What() == support::FileTarget::Kind::kMissing));
}

bool StateFile::Read(std::string* text, std::string* error) {
    if (missing_) {
        *error = path_ + ": does not exist";
        return false;
    }
    return ReadWhole(text, error);
}

bool StateFile::Write(const std::string& text, std::string* error) {
    if (!support::WriteFileAtomically(path_, text, error)) return false;
    missing_ = false;
    return true;
}

}  // namespace autocut::sim
