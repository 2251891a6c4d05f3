#ifndef AUTOCUT_ENGINE_SETTING_MODE_PROGRESS_H
#define AUTOCUT_ENGINE_SETTING_MODE_PROGRESS_H

#include <cstdint>

// What a setting-mode transaction (CModeChangeEngine::RunInSettingMode)
// reports as it goes, after the reports of the export around it. Hosts see
// these numbers, and autocutctl's plan runner follows them to tell whether a
// failed write may have left the printer in setting mode: they never change.
namespace autocut::setting_mode_progress {

inline constexpr int32_t kReset = 10;         // the print-mode reset is sent; the enter command is next
inline constexpr int32_t kAcknowledged = 30;  // the printer acknowledged setting mode
inline constexpr int32_t kCommandSent = 80;   // the prepared command is sent
inline constexpr int32_t kLeft = 100;         // the exit command is sent

}  // namespace autocut::setting_mode_progress

#endif
