#ifndef AUTOCUT_TOOLS_SET_CUT_COMMAND_H
#define AUTOCUT_TOOLS_SET_CUT_COMMAND_H

#include <string>

#include "apply_command.h"

namespace autocut::tools {

// set-cut VALUE [--dry-run]: setting 100 written with VALUE; all else stays.
class SetCutCommand : public ApplyCommand {
public:
    void Finish() override;

protected:
    void AddArguments(CLI::App& app) override;

private:
    std::string value_;
};

}  // namespace autocut::tools

#endif
