#ifndef AUTOCUT_TOOLS_CLEAR_LOGO_COMMAND_H
#define AUTOCUT_TOOLS_CLEAR_LOGO_COMMAND_H

#include <string>

#include "apply_command.h"

namespace autocut::tools {

// clear-logo top|bottom|both [--dry-run]: the logos named cleared; setting 100 stays.
class ClearLogoCommand : public ApplyCommand {
public:
    void Finish() override;

protected:
    void AddArguments(CLI::App& app) override;

private:
    std::string which_;
};

}  // namespace autocut::tools

#endif
