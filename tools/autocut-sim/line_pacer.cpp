#include "line_pacer.h"

#include <algorithm>

namespace autocut::sim {

namespace {

constexpr int64_t kBitsPerByte = 10;  // start bit, eight data bits, stop bit
constexpr int64_t kNanosecondsPerSecond = 1000000000;
// Beyond this much lateness every waiting byte is due anyway; the cap keeps
// the products below in range.
constexpr std::chrono::seconds kMostLateness{1000};

}  // namespace

void LinePacer::Start(Clock::time_point now) {
    if (baud_ == 0 || now < CrossedAt(sent_)) return;  // still sending: the burst goes on
    burstStart_ = now;
    sent_ = 0;
}

size_t LinePacer::Due(Clock::time_point now) const {
    if (baud_ == 0) return SIZE_MAX;
    if (now <= burstStart_) return 0;
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::min<Clock::duration>(now - burstStart_, kMostLateness))
            .count();
    const uint64_t crossed = static_cast<uint64_t>(elapsed * baud_ / (kBitsPerByte * kNanosecondsPerSecond));
    return crossed > sent_ ? static_cast<size_t>(crossed - sent_) : 0;
}

void LinePacer::Sent(size_t count) {
    if (baud_ == 0) return;
    sent_ += count;
    // Every `baud` bytes take exactly ten seconds: moving the start on by
    // that keeps the numbers small on a line that never rests.
    while (sent_ >= baud_) {
        sent_ -= baud_;
        burstStart_ += std::chrono::seconds(kBitsPerByte);
    }
}

LinePacer::Clock::time_point LinePacer::NextAt() const {
    return baud_ == 0 ? Clock::time_point::min() : CrossedAt(sent_ + 1);
}

LinePacer::Clock::time_point LinePacer::CrossedAt(uint64_t bytes) const {
    // Rounded up, so that a byte is never handed on early.
    const uint64_t bits = bytes * kBitsPerByte * kNanosecondsPerSecond;
    return burstStart_ + std::chrono::nanoseconds((bits + baud_ - 1) / baud_);
}

}  // namespace autocut::sim
