#ifndef AUTOCUT_TOOLS_APPLY_COMMAND_H
#define AUTOCUT_TOOLS_APPLY_COMMAND_H

#include <optional>

#include "apply_outcome.h"
#include "configuration.h"
#include "configuration_document.h"
#include "document_argument.h"
#include "plan_runner.h"
#include "planner.h"
#include "subcommand.h"

namespace autocut::tools {

// apply FILE [--dry-run]: writes only what differs from a document, then
// reads back; with --dry-run, plans and prints the plan alone. The write
// subcommands are applies of a partial document made of their arguments:
// each derives from this and fills in the document.
class ApplyCommand : public Subcommand {
public:
    explicit ApplyCommand(ConfigurationDocument desired = {}, bool dryRun = false)
        : desired_(std::move(desired)), dryRun_(dryRun) {}

    const ConfigurationDocument& Desired() const { return desired_; }
    bool DryRun() const { return dryRun_; }

    bool ReadsStandardInput() const override { return file_.FromStandardInput(); }
    void Finish() override { desired_ = file_.Read(Name()); }
    void CheckPrinters(const std::vector<PrinterEntry>& printers) override { file_.Bind(printers, Name()); }
    std::string SkipReason(const std::string& port) const override { return file_.Skipped(port); }
    bool Writes() const override { return !dryRun_; }
    void Run(const PrinterSession& session, PrinterReport& report) const override;
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    std::string ReportText(const PrinterReport& report, bool several) const override;
    bool Summarised(bool /*several*/) const override { return true; }
    nlohmann::ordered_json SummaryCounts(const FleetSummary& summary) const override;

    // apply's word for how a printer ended: unchanged, changed, failed,
    // interrupted, or planned (--dry-run, something to write).
    std::string OutcomeName(const PrinterReport& report) const;
    // The document for the printer at `port`: its own where each has one,
    // null when it has none (it is skipped).
    const ConfigurationDocument* DesiredFor(const std::string& port) const;

protected:
    void AddArguments(CLI::App& app) override;
    // Every write can be planned alone: the writes it would send are printed, none sent.
    void AddDryRun(CLI::App& app);

    ConfigurationDocument desired_;

private:
    // Runs the plan unless it is empty or only planned; `run` receives how it went.
    void RunPlan(const PrinterSession& session, const Plan& plan, std::optional<RunReport>& run,
                 PrinterReport& report) const;

    DocumentArgument file_;
    bool dryRun_ = false;
};

}  // namespace autocut::tools

#endif
