#include "subcommand.h"

#include <CLI/CLI.hpp>

namespace autocut::tools {

void Subcommand::AddTo(CLI::App& app) {
    name_ = app.get_name();
    AddArguments(app);
}

bool Subcommand::Keep(const PrinterReport&, std::string*, std::string*) const { return true; }

nlohmann::ordered_json Subcommand::SummaryCounts(const FleetSummary& summary) const {
    return {{"read", summary.unchanged}};
}

}  // namespace autocut::tools
