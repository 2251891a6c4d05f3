#ifndef AUTOCUT_TOOLS_DIFF_COMMAND_H
#define AUTOCUT_TOOLS_DIFF_COMMAND_H

#include "configuration_document.h"
#include "document_argument.h"
#include "subcommand.h"

namespace autocut::tools {

// diff FILE: what differs between the printer and a document, field by
// field, and the plan of writes that would make it so; nothing is sent. What
// it finds is that Plan, from the configuration read.
class DiffCommand : public Subcommand {
public:
    explicit DiffCommand(ConfigurationDocument desired = {}) : desired_(std::move(desired)) {}

    const ConfigurationDocument& Desired() const { return desired_; }

    bool ReadsStandardInput() const override { return file_.FromStandardInput(); }
    void Finish() override { desired_ = file_.Read(Name()); }
    void CheckPrinters(const std::vector<PrinterEntry>& printers) override { file_.Bind(printers, Name()); }
    std::string SkipReason(const std::string& port) const override { return file_.Skipped(port); }
    void Run(const PrinterSession& session, PrinterReport& report) const override;
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    std::string ReportText(const PrinterReport& report, bool several) const override;
    bool Summarised(bool several) const override { return several; }
    nlohmann::ordered_json SummaryCounts(const FleetSummary& summary) const override;

protected:
    void AddArguments(CLI::App& app) override { file_.AddTo(app); }

private:
    DocumentArgument file_;
    ConfigurationDocument desired_;
};

}  // namespace autocut::tools

#endif
