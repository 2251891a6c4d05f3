#include "diff_command.h"

#include "plan_output.h"
#include "plan_runner.h"
#include "planner.h"
#include "report_output.h"

namespace autocut::tools {

void DiffCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    const ConfigurationDocument* desired = file_.PerPrinter() ? file_.For(report.port) : &desired_;
    if (desired == nullptr) {
        report.status = PrinterStatus::Skipped;
        report.result = RESULT_OK;
        report.message = file_.Skipped(report.port);
        return;
    }
    Configuration current;
    report.result = ReadConfiguration(session.library, session.engine, &current);
    if (report.result != RESULT_OK) return;
    Plan plan;
    if (!MakePlan(current, *desired, &plan, &report.message)) {
        report.failure = Failure::NotApplicable;
        return;
    }
    report.status = plan.Empty() ? PrinterStatus::Unchanged : PrinterStatus::Differs;
    report.found = std::move(plan);
}

nlohmann::ordered_json DiffCommand::ReportJson(const PrinterReport& report) const {
    nlohmann::ordered_json j = ReportHead(report);
    if (report.status == PrinterStatus::Skipped) {
        j["outcome"] = "skipped";
        j["message"] = report.message;
        return j;
    }
    AddCause(j, CauseOf(report));
    if (HasFound<Plan>(report)) {
        config::AddDifferences(j, FoundIn<Plan>(report));
    }
    return j;
}

std::string DiffCommand::ReportText(const PrinterReport& report, bool /*several*/) const {
    if (report.status == PrinterStatus::Skipped) return Label(report) + ": skipped: " + report.message;
    if (const std::optional<Cause> cause = CauseOf(report)) return NotEndedHead(report) + CauseText(*cause);
    const Plan& plan = FoundIn<Plan>(report);
    if (plan.Empty()) return Label(report) + ": no differences";
    return Label(report) + ": differs" + ChangeLines("  ", PlannedChanges(plan));
}

nlohmann::ordered_json DiffCommand::SummaryCounts(const FleetSummary& summary) const {
    return {{"same", summary.unchanged}, {"differ", summary.differs}};
}

}  // namespace autocut::tools
