#ifndef AUTOCUT_CONFIG_APPLY_OUTCOME_H
#define AUTOCUT_CONFIG_APPLY_OUTCOME_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "configuration.h"
#include "configuration_diff.h"
#include "configuration_document.h"
#include "plan_runner.h"
#include "planner.h"
#include "result_cause.h"

namespace autocut::config {

// How a printer ended, as autocutctl's summary counts it and apply names it.
enum class PrinterStatus {
    Unchanged,    // read, or already as desired: nothing written
    Changed,      // written, read back and as desired
    Differs,      // diff, apply --dry-run: not as desired, nothing written
    Failed,       // not read, not written as planned, or not confirmed
    Interrupted,  // stopped before the printer reached the desired state
    Skipped,      // given no document of its own (apply, diff --from-dir): not read, nothing sent
};

// apply's word for how a printer ended: unchanged, changed, failed,
// interrupted, skipped, or planned (a dry run with something to write; "differs"
// otherwise).
const char* OutcomeName(PrinterStatus status, bool dryRun);

// What apply finds on one printer: what it held, the plan from there to the
// document, and how the plan's run went.
struct ApplyFindings {
    Configuration current;
    std::optional<Plan> plan;      // none: the document cannot be applied to `current`
    std::optional<RunReport> run;  // none: nothing was sent
};

// What a plan's run comes to on one printer.
struct RunAccount {
    PrinterStatus status = PrinterStatus::Failed;
    ResultCode result = RESULT_OK;  // the failed step's result, else the read back's
    bool notConfirmed = false;      // failed with every result RESULT_OK: the printer reads back otherwise
    std::string interruption;       // where an interrupted run stopped; empty unless interrupted
};
RunAccount AccountOf(const Plan& plan, const RunReport& run);

// "not confirmed: every write was taken, but the printer reads back otherwise in FIELDS".
std::string NotConfirmedText(const std::vector<FieldChange>& unmet);

// What apply tells of one printer after the head of the object: "outcome",
// the cause ("result", "code", "message", "detail"), "changes", "unmet",
// "cleared", "atRisk", "mayBeInSettingMode", "plan" for a dry run, and
// "configuration" when the printer's state is known. `read`: the printer
// was read before planning.
void AddApplyOutcome(nlohmann::ordered_json& j, const ApplyFindings& found, bool read, bool dryRun,
                     const ConfigurationDocument& desired, const std::string& outcome,
                     const std::optional<Cause>& cause);

}  // namespace autocut::config

#endif
