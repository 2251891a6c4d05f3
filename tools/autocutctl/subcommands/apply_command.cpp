#include "apply_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "autocut/result_names.h"
#include "plan_output.h"
#include "report_output.h"

namespace autocut::tools {

namespace {

using nlohmann::ordered_json;

// Why the printer did not end as asked, a write that reads back otherwise among it.
std::optional<Cause> ApplyCause(const PrinterReport& o, const ApplyFindings& found) {
    if (o.failure != Failure::NotConfirmed) return CauseOf(o);
    const std::vector<FieldChange> unmet = found.run ? found.run->unmet : std::vector<FieldChange>{};
    const std::string more = o.message.empty() ? "" : "; " + o.message;
    return Cause{"NOT_CONFIRMED", std::nullopt, config::NotConfirmedText(unmet) + more, "", ""};
}

std::vector<FieldChange> Planned(const ApplyFindings& found) {
    return found.plan ? PlannedChanges(*found.plan) : std::vector<FieldChange>{};
}

// "cutSetting, top".
std::string NameList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What the run left on the printer, read back, or why that is not known.
std::string RunText(const Plan& plan, const RunReport& r) {
    std::string text;
    if (r.failedStep) {
        text += "\n  at step " + std::to_string(*r.failedStep + 1) + " of " + std::to_string(plan.steps.size()) + ": " +
                ExportName(plan.steps[*r.failedStep].operation);
    }
    if (!r.heldKnown) {
        text += r.stoppedAtOnce
                    ? std::string("\n  what was changed is not known: not read back, as the run was stopped at once")
                    : std::string("\n  what was changed is not known: reading back failed (") +
                          AutocutResultName(r.readResult) + ", " + std::to_string(r.readResult) + ")";
        if (!r.atRisk.empty()) text += "\n  may have been changed: " + NameList(r.atRisk);
    } else if (r.changed.empty()) {
        text += "\n  nothing was changed (read back)";
    } else {
        text += "\n  changed (read back):" + ChangeLines("    ", r.changed);
    }
    if (!r.cleared.empty()) {
        text += std::string(r.heldKnown ? "\n  left cleared" : "\n  may have been left cleared") +
                ", to be written again (before \u2192 desired):" + ChangeLines("    ", r.cleared);
    }
    if (r.heldKnown && !r.unmet.empty()) {
        text += "\n  still not as desired (now \u2192 desired):" + ChangeLines("    ", r.unmet);
    }
    if (r.mayBeInSettingMode) text += "\n  the printer may still be in setting mode";
    return text;
}

}  // namespace

void ApplyCommand::AddArguments(CLI::App& app) {
    file_.AddTo(app);
    AddDryRun(app);
}

void ApplyCommand::AddDryRun(CLI::App& app) {
    app.add_flag("--dry-run", dryRun_, "print the plan of writes and send none");
}

const ConfigurationDocument* ApplyCommand::DesiredFor(const std::string& port) const {
    return file_.PerPrinter() ? file_.For(port) : &desired_;
}

void ApplyCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    const ConfigurationDocument* desired = DesiredFor(report.port);
    if (desired == nullptr) {
        report.status = PrinterStatus::Skipped;
        report.result = RESULT_OK;
        report.message = file_.Skipped(report.port);
        return;
    }
    ApplyFindings found;
    report.result = ReadConfiguration(session.library, session.engine, &found.current);
    if (report.result != RESULT_OK) return;
    Plan plan;
    if (MakePlan(found.current, *desired, &plan, &report.message)) {
        found.plan = std::move(plan);
        RunPlan(session, *found.plan, found.run, report);
    } else {
        report.failure = Failure::NotApplicable;
    }
    report.found = std::move(found);
}

void ApplyCommand::RunPlan(const PrinterSession& session, const Plan& plan, std::optional<RunReport>& run,
                           PrinterReport& report) const {
    if (!Writes() || plan.Empty()) {
        report.status = plan.Empty() ? PrinterStatus::Unchanged : PrinterStatus::Differs;
        return;
    }
    PlanRunner::Progress stepProgress;
    if (session.progress) {
        const size_t steps = std::max<size_t>(plan.steps.size(), 1);
        stepProgress = [&progress = session.progress, steps](size_t step, int32_t percent) {
            progress(static_cast<int32_t>((step * 100 + static_cast<size_t>(std::clamp(percent, 0, 100))) / steps));
        };
    }
    const RunReport& r = run.emplace(
        PlanRunner(session.library, session.engine).Run(plan, RunStop{session.stop, session.stopAtOnce}, stepProgress));
    const config::RunAccount account = config::AccountOf(plan, r);
    report.status = account.status;
    report.result = account.result;
    if (report.result != RESULT_OK) report.detail = session.port.LastError();
    if (account.notConfirmed) report.failure = Failure::NotConfirmed;
    if (account.status == PrinterStatus::Interrupted) {
        report.failure = Failure::Interrupted;
        report.message = account.interruption;
    }

    // Whatever reached the printer stays there, failure or not: the port keeps it too.
    std::string error;
    if ((r.stepsRun > 0 || r.failedStep) && !session.port.Save(&error)) {
        if (report.failure == Failure::None) report.failure = Failure::NotSaved;
        report.message = "the printer took the change, but its settings were not kept: " + error;
        report.status = PrinterStatus::Failed;
    }
}

std::string ApplyCommand::OutcomeName(const PrinterReport& report) const {
    return config::OutcomeName(report.status, dryRun_);
}

ordered_json ApplyCommand::ReportJson(const PrinterReport& o) const {
    const ApplyFindings& found = FoundIn<ApplyFindings>(o);
    ordered_json j = ReportHead(o);
    const ConfigurationDocument* desired = DesiredFor(o.port);
    if (desired == nullptr) {
        j["outcome"] = "skipped";
        j["message"] = o.message;
        return j;
    }
    config::AddApplyOutcome(j, found, HasFound<ApplyFindings>(o), dryRun_, *desired, OutcomeName(o),
                            ApplyCause(o, found));
    return j;
}

std::string ApplyCommand::ReportText(const PrinterReport& o, bool /*several*/) const {
    const ApplyFindings& found = FoundIn<ApplyFindings>(o);
    const std::string name = OutcomeName(o);
    const std::optional<Cause> cause = ApplyCause(o, found);
    std::string text = Label(o) + ": " + name;
    if (o.failure == Failure::NotStarted || o.status == PrinterStatus::Skipped) return text + ": " + o.message;
    if (cause) text += ": " + CauseText(*cause);
    if (name == "planned" || (dryRun_ && name == "unchanged")) {
        const bool steps = found.plan && !found.plan->Empty();
        return text + ChangeLines("  ", Planned(found)) + (steps ? PlanText(*found.plan) : "");
    }
    if (!found.run) return text;
    if (o.status == PrinterStatus::Changed) return text + ChangeLines("  ", found.run->changed);
    return text + RunText(*found.plan, *found.run);
}

ordered_json ApplyCommand::SummaryCounts(const FleetSummary& s) const {
    ordered_json counts = {{"unchanged", s.unchanged}};
    counts[dryRun_ ? "planned" : "changed"] = dryRun_ ? s.differs : s.changed;
    return counts;
}

}  // namespace autocut::tools
