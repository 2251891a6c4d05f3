#include "apply_progress.h"

#include <algorithm>

namespace autocut::config {

void ApplyProgress::Begin() { Tell(0); }

void ApplyProgress::Step(size_t step, int32_t percent) {
    const size_t whole = step * 100 + static_cast<size_t>(std::clamp(percent, 0, 100));
    // 100 is the end's alone: the read back is still to come.
    Tell(std::min<int32_t>(static_cast<int32_t>(whole / steps_), 99));
}

void ApplyProgress::End() { Tell(100); }

void ApplyProgress::Tell(int32_t percent) {
    if (percent <= told_) return;
    told_ = percent;
    if (callback_ != nullptr) callback_(percent, context_);
}

}  // namespace autocut::config
