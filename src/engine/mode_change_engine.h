#ifndef AUTOCUT_ENGINE_MODE_CHANGE_ENGINE_H
#define AUTOCUT_ENGINE_MODE_CHANGE_ENGINE_H

#include "commands/rilo_custum_value.h"
#include "commands/rilo_prn_ctrl.h"
#include "engine/base_engine.h"

namespace autocut {

// The setting-mode transaction that brackets a settings write: print-mode
// reset, enter setting mode and check the acknowledgement, the prepared
// command, leave setting mode.
class CModeChangeEngine : public CBaseEngine {
public:
    static constexpr int32_t kAcknowledgementReads = 50;

    using CBaseEngine::CBaseEngine;

    // Builds a command of the customized-value set by key and transmits it.
    ResultCode SendCustomValueCommand(const CRiloCustumValue* commands, CommandKey key) noexcept;
    // Clears pending input, then sends printer-control key 20.
    ResultCode SendPrintModeReset(const CRiloPRNCtrl* control) noexcept;
    // Sends key 40 and checks the printer's acknowledgement.
    ResultCode EnterSettingMode(const CRiloCustumValue* commands) noexcept;
    // Sends key 41; reads nothing.
    ResultCode ExitSettingMode(const CRiloCustumValue* commands) noexcept;
    // Sends the caller's prepared command inside a setting-mode transaction,
    // reporting the phases of setting_mode_progress.h (10, 30, 80 and 100).
    ResultCode RunInSettingMode(const CRiloCustumValue* commands, const uint8_t* command, uint32_t length) noexcept;
};

}  // namespace autocut

#endif
