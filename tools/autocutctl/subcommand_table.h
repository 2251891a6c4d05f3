#ifndef AUTOCUT_TOOLS_SUBCOMMAND_TABLE_H
#define AUTOCUT_TOOLS_SUBCOMMAND_TABLE_H

#include <memory>
#include <vector>

#include "subcommand.h"

namespace autocut::tools {

// A subcommand as the command line lists it: its name, its line in the
// help, and what makes it (with its arguments unset until parsed).
struct SubcommandRow {
    const char* name;
    const char* summary;
    std::unique_ptr<Subcommand> (*make)();
};

// Every subcommand of autocutctl, a row each, in the order of the help.
const std::vector<SubcommandRow>& SubcommandTable();

}  // namespace autocut::tools

#endif
