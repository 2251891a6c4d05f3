#ifndef AUTOCUT_TOOLS_LINE_PACER_H
#define AUTOCUT_TOOLS_LINE_PACER_H

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace autocut::sim {

// Paces bytes at the rate of a serial line, 8N1: ten bits a byte. A byte is
// handed on once it would have arrived whole at the far end, and a line that
// has been idle earns no credit for it. The caller asks when the next byte is
// due and waits until then; the pacer itself never sleeps.
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr uint32_t kMaxBaud = 4000000;

    // 0: no pacing, every byte is due at once.
    explicit LinePacer(uint32_t baud = 0) : baud_(baud) {}

    bool Paced() const { return baud_ > 0; }
    // Bytes are waiting from `now` on (call when the queue stops being empty).
    void Start(Clock::time_point now);
    // How many more bytes have crossed the line by `now`.
    size_t Due(Clock::time_point now) const;
    void Sent(size_t count);
    // When the next byte will have crossed.
    Clock::time_point NextAt() const;

private:
    Clock::time_point CrossedAt(uint64_t bytes) const;

    uint32_t baud_;
    Clock::time_point burstStart_{};
    uint64_t sent_ = 0;  // bytes handed on since burstStart_
};

}  // namespace autocut::sim

#endif
