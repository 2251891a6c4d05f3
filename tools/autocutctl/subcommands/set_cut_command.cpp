#include "set_cut_command.h"

#include <CLI/CLI.hpp>

#include "argument_parsers.h"
#include "usage_error.h"

namespace autocut::tools {

void SetCutCommand::AddArguments(CLI::App& app) {
    app.add_option("VALUE", value_, "0 to 65535: decimal (010 is ten), or hex after 0x")->type_name("")->required();
    AddDryRun(app);
}

void SetCutCommand::Finish() {
    std::string error;
    uint32_t number = 0;
    const bool valid = ParseNumberArgument(Name() + " VALUE", value_, 0, 65535, &number, &error);
    command_line::Require(valid, error, Name());
    desired_.cutSetting = static_cast<uint16_t>(number);
}

}  // namespace autocut::tools
