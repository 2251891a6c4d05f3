#include "file_lock.h"

#include <algorithm>
#include <thread>

namespace autocut::support {

std::unique_ptr<FileLock> FileLock::Open(const std::string& path, std::string* error) {
    const Handle handle = OpenHandle(path, error);
    if (handle == -1) return nullptr;
    return std::unique_ptr<FileLock>(new FileLock(handle));
}

FileLock::~FileLock() { CloseLockFile(handle_); }

FileLock::Outcome FileLock::Take(std::chrono::milliseconds wait, std::string* error) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    // Short pauses first, since most holders are quick; then no more than 50 ms late.
    std::chrono::milliseconds pause{1};
    for (;;) {
        const Outcome outcome = TryOnce(error);
        const Clock::time_point now = Clock::now();
        if (outcome != Outcome::kBusy || now >= deadline) return outcome;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
}

}  // namespace autocut::support
