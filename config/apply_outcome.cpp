#include "apply_outcome.h"

#include "plan_json.h"

namespace autocut::config {

namespace {

using nlohmann::ordered_json;

PrinterStatus StatusOf(RunReport::Outcome outcome) {
    switch (outcome) {
        case RunReport::Outcome::Unchanged:
            return PrinterStatus::Unchanged;
        case RunReport::Outcome::Changed:
            return PrinterStatus::Changed;
        case RunReport::Outcome::Interrupted:
            return PrinterStatus::Interrupted;
        case RunReport::Outcome::Failed:
            break;
    }
    return PrinterStatus::Failed;
}

// Where the run stopped, for an interrupted printer's message.
std::string InterruptionText(const Plan& plan, const RunReport& r) {
    const std::string of = " of " + std::to_string(plan.steps.size());
    if (r.stoppedAtOnce && r.failedStep) {
        return "stopped at once by a second interrupt during step " + std::to_string(*r.failedStep + 1) + of +
               "; not read back";
    }
    if (r.stoppedAtOnce && r.stepsRun == plan.steps.size()) {
        return "stopped at once by a second interrupt while the printer was read back, after every step had run";
    }
    if (r.stoppedAtOnce) {
        return "stopped at once by a second interrupt before step " + std::to_string(r.stepsRun + 1) + of +
               "; not read back";
    }
    if (r.stepsRun == 0) return "stopped before the first write: nothing was sent";
    return "stopped between two units of writes: " + std::to_string(r.stepsRun) + of +
           " steps ran, the rest of the plan was not started";
}

// The fields a document asks for, by their top-level names: what is not
// known to be as desired where the printer was not read or not planned.
std::vector<FieldChange> AskedFor(const ConfigurationDocument& document) {
    std::vector<FieldChange> fields;
    const ordered_json asked = document.ToJson();
    for (const auto& [field, value] : asked.items()) {
        if (field != "schema") fields.push_back({field, nullptr, value});
    }
    return fields;
}

}  // namespace

const char* OutcomeName(PrinterStatus status, bool dryRun) {
    switch (status) {
        case PrinterStatus::Unchanged:
            return "unchanged";
        case PrinterStatus::Changed:
            return "changed";
        case PrinterStatus::Differs:
            return dryRun ? "planned" : "differs";
        case PrinterStatus::Interrupted:
            return "interrupted";
        case PrinterStatus::Skipped:
            return "skipped";
        case PrinterStatus::Failed:
            break;
    }
    return "failed";
}

RunAccount AccountOf(const Plan& plan, const RunReport& run) {
    RunAccount account;
    account.status = StatusOf(run.outcome);
    account.result = run.failedStep ? run.result : run.readResult;
    account.notConfirmed = run.outcome == RunReport::Outcome::Failed && account.result == RESULT_OK;
    // The runner calls a stopped run that still reads back as desired changed: an interrupted one is not.
    if (run.outcome == RunReport::Outcome::Interrupted) account.interruption = InterruptionText(plan, run);
    return account;
}

std::string NotConfirmedText(const std::vector<FieldChange>& unmet) {
    return "not confirmed: every write was taken, but the printer reads back otherwise in " + FieldList(unmet);
}

void AddApplyOutcome(ordered_json& j, const ApplyFindings& found, bool read, bool dryRun,
                     const ConfigurationDocument& desired, const std::string& outcome,
                     const std::optional<Cause>& cause) {
    const RunReport* run = found.run ? &*found.run : nullptr;
    // Every write outcome has every list, empty or not. Nothing was sent
    // unless it ran; not read, or not planned, every field the document asks
    // for is not known to be as desired.
    std::vector<FieldChange> changes;
    std::vector<FieldChange> unmet;
    if (dryRun && found.plan) {
        changes = unmet = PlannedChanges(*found.plan);
    } else if (run) {
        changes = run->changed;
        unmet = run->unmet;
    } else if (!found.plan) {
        unmet = AskedFor(desired);
    }
    j["outcome"] = outcome;
    AddCause(j, cause);
    j["changes"] = ChangesJson(changes, "from", "to");
    j["unmet"] = FieldNames(unmet);
    j["cleared"] = ChangesJson(run ? run->cleared : std::vector<FieldChange>{}, "from", "to");
    j["atRisk"] = run ? run->atRisk : std::vector<std::string>{};
    j["mayBeInSettingMode"] = run && run->mayBeInSettingMode;
    if (dryRun && found.plan) j["plan"] = PlanJson(*found.plan);
    if (run ? run->heldKnown : read) j["configuration"] = DocumentJson(run ? run->held : found.current);
}

}  // namespace autocut::config
