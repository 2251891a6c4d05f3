#ifndef AUTOCUT_TOOLS_SET_LOGO_COMMAND_H
#define AUTOCUT_TOOLS_SET_LOGO_COMMAND_H

#include <iterator>
#include <string>

#include "apply_command.h"
#include "config_fields.h"

namespace CLI {
class Option;
}

namespace autocut::tools {

// set-logo [--top KEYS] [--top-align ALIGN] [--top-lines N] [--bottom ...]
// [--extNN on|off] [--dry-run]: only the logo fields and extended items given
// change; all else stays.
class SetLogoCommand : public ApplyCommand {
public:
    void Finish() override;

protected:
    void AddArguments(CLI::App& app) override;

private:
    static constexpr size_t kLogos = std::size(kLogoFields);

    // The options as typed, and CLI11's options, which say whether each was
    // given (valid while the command line is parsed).
    std::string keys_[kLogos], align_[kLogos], lines_[kLogos];
    CLI::Option* keysOption_[kLogos] = {};
    CLI::Option* alignOption_[kLogos] = {};
    CLI::Option* linesOption_[kLogos] = {};
    std::string extended_[kExtendedCount];
    CLI::Option* extendedOption_[kExtendedCount] = {};
};

}  // namespace autocut::tools

#endif
