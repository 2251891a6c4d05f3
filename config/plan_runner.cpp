#include "plan_runner.h"

#include <algorithm>
#include <set>
#include <string>

#include "config_fields.h"
#include "configuration_document.h"
#include "engine/setting_mode_progress.h"
#include "stack_realignment.h"

namespace autocut::config {

namespace {

// Follows the reports of one export to tell where its setting-mode
// transaction stands. The transaction reports its phases after the export's
// own reports: its reset is the first report lower than the one before it
// (after 66, or after 80), then comes the printer's acknowledgement of
// setting mode, and last the exit command.
struct StepWatch {
    const PlanRunner::Progress* forward = nullptr;
    size_t step = 0;
    int32_t last = -1;
    bool started = false;       // the enter command is about to be sent
    bool acknowledged = false;  // the printer is in setting mode
    bool finished = false;      // the exit command was sent

    void Start(size_t index) { *this = StepWatch{forward, index}; }

    // Whether the printer may still be in setting mode after the step failed
    // with `result`.
    bool MayBeInSettingMode(ResultCode result) const {
        if (!started || finished) return false;
        // A reply without the acknowledgement (or a port that refused the
        // enter command): the printer is not in setting mode, and the exit
        // command followed anyway.
        if (!acknowledged && result == ERR_PRINTER) return false;
        return true;  // the enter may have got through, and the exit may not
    }
};

// The library calls it, from code built apart from this.
AUTOCUT_REALIGN_STACK int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    StepWatch& watch = *static_cast<StepWatch*>(context);
    namespace phase = setting_mode_progress;
    if (percent < watch.last && percent == phase::kReset) watch.started = true;
    if (percent == phase::kAcknowledged && watch.started) watch.acknowledged = true;
    if (percent == phase::kLeft && watch.acknowledged) watch.finished = true;
    watch.last = percent;
    if (watch.forward && *watch.forward) {
        // Nothing may unwind through the library's frames.
        try {
            (*watch.forward)(watch.step, percent);
        } catch (...) {
        }
    }
    return 0;
}

// "top" for "top.alignment": the field of the document a change is in.
std::string TopLevel(const std::string& field) { return field.substr(0, field.find('.')); }

// The account of a run whose printer was not read back: the fields the
// steps sent (those that returned, and the one that failed or was cut short)
// may have changed, none is known to be as desired, and what the last step
// known to have run, or the one cut short, leaves cleared may be so.
void TellWhatMayHaveChanged(const Plan& plan, RunReport& report) {
    const size_t sent = report.stepsRun + (report.failedStep ? 1 : 0);
    std::set<std::string> touched;
    for (size_t i = 0; i < sent; ++i) {
        for (const FieldChange& change : plan.steps[i].changes) touched.insert(TopLevel(change.field));
    }
    const Configuration& known = report.stepsRun > 0 ? plan.steps[report.stepsRun - 1].after : plan.current;
    std::vector<FieldChange> mayBeCleared = FieldsLeftBetween(plan.current, known, plan.expected);
    if (report.failedStep) {
        const std::vector<FieldChange> cut =
            FieldsLeftBetween(plan.current, plan.steps[*report.failedStep].after, plan.expected);
        mayBeCleared.insert(mayBeCleared.end(), cut.begin(), cut.end());
    }
    // In the document's order, each once.
    const nlohmann::ordered_json document = ConfigurationDocument::Of(plan.current).ToJson();
    for (const auto& [field, value] : document.items()) {
        if (touched.count(field) > 0) report.atRisk.push_back(field);
        const auto found = std::find_if(mayBeCleared.begin(), mayBeCleared.end(),
                                        [&field = field](const FieldChange& c) { return c.field == field; });
        if (found != mayBeCleared.end()) report.cleared.push_back(*found);
    }
    report.unmet = DiffConfigurations(plan.current, plan.expected);
}

}  // namespace

ResultCode ReadConfiguration(const support::AutocutLibrary& library, EngineHandle engine, Configuration* out) {
    Configuration read;
    read.logos.selectMask = kSelectAll;
    const ResultCode result = library.GetAutomaticPaperCutSetting(engine, &read.logos, &read.cutSetting);
    if (result == RESULT_OK) *out = read.Normalised();
    return result;
}

ResultCode PlanRunner::RunStep(const PlanStep& step) const {
    switch (step.operation) {
        case WriteOperation::SetCutSetting:
            return library_.SetCloserToAutoCutSetting(engine_, &step.value);
        case WriteOperation::DisableCutSetting:
            return library_.SetNotUseThisFunctionSetting(engine_);
        case WriteOperation::SetLogoSetting:
            return library_.SetPaperCutPrintLogoSetting(engine_, &step.record);
        case WriteOperation::ClearLogoSetting:
            return library_.SetClearPaperCutPrintLogoSetting(engine_, step.selector);
    }
    return ERR_PARAM;
}

RunReport PlanRunner::Run(const Plan& plan, const std::atomic<bool>& interrupted, const Progress& progress) const {
    return Run(plan, RunStop([&interrupted] { return interrupted.load(); }), progress);
}

RunReport PlanRunner::Run(const Plan& plan, const RunStop& stop, const Progress& progress) const {
    RunReport report;
    if (plan.Empty()) return report;

    StepWatch watch;
    watch.forward = &progress;
    const bool watching = library_.RegisterCallback(engine_, OnProgress, &watch) == RESULT_OK;

    report.outcome = RunReport::Outcome::Changed;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const bool atOnce = stop.atOnce();
        if (atOnce || (plan.StartsUnit(i) && stop.afterUnit())) {
            report.outcome = RunReport::Outcome::Interrupted;
            report.stoppedAtOnce = atOnce;
            break;
        }
        watch.Start(i);
        const ResultCode result = RunStep(plan.steps[i]);
        if (result != RESULT_OK) {
            // A failure once stopping at once was asked for is the stop's doing: the port's waits end with it.
            const bool stopped = stop.atOnce();
            report.outcome = stopped ? RunReport::Outcome::Interrupted : RunReport::Outcome::Failed;
            report.stoppedAtOnce = stopped;
            report.failedStep = i;
            report.result = result;
            // Unsure whenever the reports could not be followed.
            report.mayBeInSettingMode = plan.steps[i].settingMode && (!watching || watch.MayBeInSettingMode(result));
            break;
        }
        ++report.stepsRun;
    }
    if (watching) library_.UnregisterCallback(engine_);

    if (report.stepsRun == 0 && !report.failedStep) {
        // Stopped before the first step: nothing was sent, so nothing changed.
        report.stoppedAtOnce = false;
        report.heldKnown = true;
        report.held = plan.current;
        report.unmet = DiffConfigurations(plan.current, plan.expected);
        return report;
    }
    if (!report.stoppedAtOnce) {
        report.readResult = ReadConfiguration(library_, engine_, &report.held);
        if (report.readResult != RESULT_OK && stop.atOnce()) {
            // The stop cut the read back short.
            report.stoppedAtOnce = true;
            if (report.outcome != RunReport::Outcome::Failed) report.outcome = RunReport::Outcome::Interrupted;
        }
    }
    if (report.stoppedAtOnce || report.readResult != RESULT_OK) {
        if (report.outcome == RunReport::Outcome::Changed) {
            report.outcome = RunReport::Outcome::Failed;
            report.result = report.readResult;
        }
        TellWhatMayHaveChanged(plan, report);
        return report;
    }
    report.heldKnown = true;
    report.changed = DiffConfigurations(plan.current, report.held);
    report.unmet = DiffConfigurations(report.held, plan.expected);
    report.cleared = FieldsLeftBetween(plan.current, report.held, plan.expected);
    // Every step ran, or the run stopped between units: the read back tells
    // whether the printer is as desired. A stopped run that is needs nothing more.
    if (report.outcome == RunReport::Outcome::Changed && !report.unmet.empty()) {
        report.outcome = RunReport::Outcome::Failed;
    }
    if (report.outcome == RunReport::Outcome::Interrupted && report.unmet.empty()) {
        report.outcome = RunReport::Outcome::Changed;
    }
    return report;
}

}  // namespace autocut::config
