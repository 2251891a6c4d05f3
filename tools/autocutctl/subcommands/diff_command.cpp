#include "diff_command.h"

#include "plan_output.h"
#include "plan_runner.h"
#include "planner.h"
#include "report_output.h"

namespace autocut::tools {

void DiffCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    Configuration current;
    report.result = ReadConfiguration(session.library, session.engine, &current);
    if (report.result != RESULT_OK) return;
    Plan plan;
    if (!MakePlan(current, desired_, &plan, &report.message)) {
        report.failure = Failure::NotApplicable;
        return;
    }
    report.status = plan.Empty() ? PrinterStatus::Unchanged : PrinterStatus::Differs;
    report.found = std::move(plan);
}

nlohmann::ordered_json DiffCommand::ReportJson(const PrinterReport& report) const {
    nlohmann::ordered_json j = ReportHead(report);
    AddCause(j, CauseOf(report));
    if (HasFound<Plan>(report)) {
        config::AddDifferences(j, FoundIn<Plan>(report));
    }
    return j;
}

std::string DiffCommand::ReportText(const PrinterReport& report, bool /*several*/) const {
    if (const std::optional<Cause> cause = CauseOf(report)) return NotEndedHead(report) + CauseText(*cause);
    const Plan& plan = FoundIn<Plan>(report);
    if (plan.Empty()) return Label(report) + ": no differences";
    return Label(report) + ": differs" + ChangeLines("  ", PlannedChanges(plan));
}

nlohmann::ordered_json DiffCommand::SummaryCounts(const FleetSummary& summary) const {
    return {{"same", summary.unchanged}, {"differ", summary.differs}};
}

}  // namespace autocut::tools
