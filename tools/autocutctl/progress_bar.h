#ifndef AUTOCUT_TOOLS_PROGRESS_BAR_H
#define AUTOCUT_TOOLS_PROGRESS_BAR_H

#include <cstdint>
#include <cstdio>

namespace autocut::tools {

// A bar on a terminal, fed by the progress callback. Nested steps report
// from 10 again; the bar shows the furthest point reached, never less.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* terminal) : terminal_(terminal) {}
    ~ProgressBar();
    void Update(int32_t percent);

private:
    std::FILE* terminal_;
    int32_t shown_ = -1;
};

}  // namespace autocut::tools

#endif
