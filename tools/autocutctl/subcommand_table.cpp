#include "subcommand_table.h"

#include "apply_command.h"
#include "clear_logo_command.h"
#include "diff_command.h"
#include "disable_command.h"
#include "discover_command.h"
#include "get_command.h"
#include "read_command.h"
#include "serve_command.h"
#include "set_cut_command.h"
#include "set_logo_command.h"

namespace autocut::tools {

namespace {

template <typename Command>
std::unique_ptr<Subcommand> Make() {
    return std::make_unique<Command>();
}

template <ReadCommand::Part part>
std::unique_ptr<Subcommand> MakeRead() {
    return std::make_unique<ReadCommand>(part);
}

}  // namespace

const std::vector<SubcommandRow>& SubcommandTable() {
    static const std::vector<SubcommandRow> table = {
        {"show", "read all: setting 100, both logos, extended items", MakeRead<ReadCommand::Part::All>},
        {"top", "read the top logo", MakeRead<ReadCommand::Part::Top>},
        {"bottom", "read the bottom logo", MakeRead<ReadCommand::Part::Bottom>},
        {"get", "print the configuration as a document (JSON)", Make<GetCommand>},
        {"diff", "show what differs from a document, field by field", Make<DiffCommand>},
        {"apply", "write what differs from a document, then read back", Make<ApplyCommand>},
        {"set-cut", "write VALUE to setting 100; all else stays", Make<SetCutCommand>},
        {"disable", "write 0 to setting 100 (no cut); all else stays", Make<DisableCommand>},
        {"set-logo", "change only the logo fields and extended items given", Make<SetLogoCommand>},
        {"clear-logo", "clear the top logo, the bottom logo or both", Make<ClearLogoCommand>},
        {"discover", "list the printers on USB, serial lines and (--network) TCP", Make<DiscoverCommand>},
        {"serve", "serve a set-up page and its JSON API for the printers, on loopback", Make<ServeCommand>},
    };
    return table;
}

}  // namespace autocut::tools
