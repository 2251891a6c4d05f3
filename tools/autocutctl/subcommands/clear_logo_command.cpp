#include "clear_logo_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "near_miss.h"
#include "usage_error.h"

namespace autocut::tools {

void ClearLogoCommand::AddArguments(CLI::App& app) {
    app.add_option("WHICH", which_, "top, bottom or both")->required();
    AddDryRun(app);
}

void ClearLogoCommand::Finish() {
    const std::vector<std::string> names = {"both", "top", "bottom"};
    command_line::Require(std::find(names.begin(), names.end(), which_) != names.end(),
                          Name() + ": " + command_line::Quoted(which_) + " is not top, bottom or both" +
                              support::DidYouMean(which_, names),
                          Name());
    LogoRequest none;
    none.none = true;
    if (which_ != "bottom") desired_.Top() = none;
    if (which_ != "top") desired_.Bottom() = none;
}

}  // namespace autocut::tools
