#include "file_lock.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace autocut::support {

std::unique_ptr<FileLock> FileLock::Open(const std::string& path, std::string* error) {
    const Handle handle = OpenHandle(path, error);
    if (handle == -1) return nullptr;
    return std::unique_ptr<FileLock>(new FileLock(handle));
}

FileLock::~FileLock() {
    if (taken_) WriteText("");
    CloseLockFile(handle_);
}

FileLock::Outcome FileLock::Take(std::chrono::milliseconds wait, std::string* error, const Waiting& waiting) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + wait;
    // Short pauses first, since most holders are quick; then no more than 50 ms late.
    std::chrono::milliseconds pause{1};
    bool told = !waiting || wait.count() <= 0;
    for (;;) {
        const Outcome outcome = TryOnce(error);
        if (outcome == Outcome::kTaken) {
            taken_ = true;
            WriteText(std::to_string(ProcessId()) + "\n");
            return outcome;
        }
        const Clock::time_point now = Clock::now();
        if (outcome != Outcome::kBusy || now >= deadline) return outcome;
        // Said at once, with the holder's id; a holder that has only just
        // taken the lock is given a moment to write it.
        if (!told && (Holder() != 0 || now - start >= std::chrono::milliseconds{50})) {
            waiting(HolderName());
            told = true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
}

unsigned long FileLock::Holder() const {
    const std::string text = ReadText();
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\n' ? id : 0;
}

std::string FileLock::HolderName() const {
    const unsigned long holder = Holder();
    return holder != 0 ? "process " + std::to_string(holder) : "another process";
}

}  // namespace autocut::support
