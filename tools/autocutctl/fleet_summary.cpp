#include "fleet_summary.h"

#include "exit_code.h"

namespace autocut::tools {

void FleetSummary::Count(PrinterStatus status) {
    switch (status) {
        case PrinterStatus::Unchanged:
            ++unchanged;
            break;
        case PrinterStatus::Changed:
            ++changed;
            break;
        case PrinterStatus::Differs:
            ++differs;
            break;
        case PrinterStatus::Failed:
            ++failed;
            break;
        case PrinterStatus::Interrupted:
            ++interrupted;
            break;
        case PrinterStatus::Skipped:
            ++skipped;
            break;
    }
}

int FleetSummary::ExitCode() const {
    if (interrupted > 0) return command_line::kExitInterrupted;
    if (failed > 0 || outputFailed) return command_line::kExitFailed;
    if (differs > 0) return command_line::kExitDiffers;
    return command_line::kExitSucceeded;
}

}  // namespace autocut::tools
