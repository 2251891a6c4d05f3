#ifndef AUTOCUT_CONFIG_APPLY_PROGRESS_H
#define AUTOCUT_CONFIG_APPLY_PROGRESS_H

#include <cstddef>
#include <cstdint>

#include "autocut/autocut.h"

namespace autocut::config {

// The host's progress over a whole plan: 0 first, then each step's own
// percent scaled into its equal share, never backwards (a setting-mode
// transaction reports lower again after its reset), and 100 once, at the
// end. Each value is told once.
class ApplyProgress {
public:
    ApplyProgress(ProgressCallback callback, void* context) : callback_(callback), context_(context) {}

    // Tells 0.
    void Begin();
    // The plan has `steps` steps, each an equal share.
    void Plan(size_t steps) { steps_ = steps > 0 ? steps : 1; }
    // Step `step` (from 0) at `percent` of its own.
    void Step(size_t step, int32_t percent);
    void End();

private:
    void Tell(int32_t percent);

    ProgressCallback callback_;
    void* context_;
    size_t steps_ = 1;
    int32_t told_ = -1;
};

}  // namespace autocut::config

#endif
