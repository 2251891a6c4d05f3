#ifndef AUTOCUT_TOOLS_DISABLE_COMMAND_H
#define AUTOCUT_TOOLS_DISABLE_COMMAND_H

#include "apply_command.h"

namespace autocut::tools {

// disable [--dry-run]: setting 100 written with 0, which is no cut; all else stays.
class DisableCommand : public ApplyCommand {
public:
    void Finish() override { desired_.cutSetting = 0; }

protected:
    void AddArguments(CLI::App& app) override { AddDryRun(app); }
};

}  // namespace autocut::tools

#endif
