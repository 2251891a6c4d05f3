#include "subcommand.h"

#include <CLI/CLI.hpp>

#include "exit_code.h"

namespace autocut::tools {

void Subcommand::AddTo(CLI::App& app) {
    name_ = app.get_name();
    AddArguments(app);
}

// Only those that take no printers are run alone, and each says how.
int Subcommand::RunAlone(const StandaloneRun& run) const {
    std::fprintf(run.err, "autocutctl: %s works on the printers given\n", Name().c_str());
    return command_line::kExitFailed;
}

bool Subcommand::Keep(const PrinterReport&, std::string*, std::string*) const { return true; }

nlohmann::ordered_json Subcommand::SummaryCounts(const FleetSummary& summary) const {
    return {{"read", summary.unchanged}};
}

}  // namespace autocut::tools
