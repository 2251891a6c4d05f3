#include "progress_bar.h"

#include <string>

namespace autocut::tools {

void ProgressBar::Update(int32_t percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    if (percent <= shown_) return;
    shown_ = percent;
    constexpr int kWidth = 30;
    const int filled = percent * kWidth / 100;
    std::fprintf(terminal_, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), percent);
    std::fflush(terminal_);
}

ProgressBar::~ProgressBar() {
    if (shown_ >= 0) std::fprintf(terminal_, "\n");
}

}  // namespace autocut::tools
