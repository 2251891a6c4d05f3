#include "plan_runner.h"

#include "config_fields.h"

namespace autocut::tools {

namespace {

// Follows the reports of one export to tell where a setting-mode transaction
// stands: its 30 comes once the printer acknowledged setting mode, and the
// first 100 after it once the exit command was sent. No other report of the
// write exports is 30.
struct StepWatch {
    const PlanRunner::Progress* forward = nullptr;
    size_t step = 0;
    bool acknowledged = false;
    bool finished = false;

    void Start(size_t index) {
        step = index;
        acknowledged = false;
        finished = false;
    }
};

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    StepWatch& watch = *static_cast<StepWatch*>(context);
    if (percent == 30) watch.acknowledged = true;
    if (percent == 100 && watch.acknowledged) watch.finished = true;
    if (watch.forward && *watch.forward) (*watch.forward)(watch.step, percent);
    return 0;
}

}  // namespace

ResultCode ReadConfiguration(const AutocutLibrary& library, EngineHandle engine, Configuration* out) {
    Configuration read;
    read.logos.selectMask = kSelectAll;
    const ResultCode result = library.GetAutomaticPaperCutSetting(engine, &read.logos, &read.cutSetting);
    if (result == RESULT_OK) *out = read.Normalised();
    return result;
}

ResultCode PlanRunner::RunStep(const PlanStep& step) const {
    switch (step.operation) {
        case WriteOperation::SetCutSetting: return library_.SetCloserToAutoCutSetting(engine_, &step.value);
        case WriteOperation::DisableCutSetting: return library_.SetNotUseThisFunctionSetting(engine_);
        case WriteOperation::SetLogoSetting: return library_.SetPaperCutPrintLogoSetting(engine_, &step.record);
        case WriteOperation::ClearLogoSetting: return library_.SetClearPaperCutPrintLogoSetting(engine_, step.selector);
    }
    return ERR_PARAM;
}

RunReport PlanRunner::Run(const Plan& plan, const std::atomic<bool>& interrupted, const Progress& progress) const {
    RunReport report;
    if (plan.Empty()) return report;

    StepWatch watch;
    watch.forward = &progress;
    const bool watching = library_.RegisterCallback(engine_, OnProgress, &watch) == RESULT_OK;

    report.outcome = RunReport::Outcome::Changed;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        if (interrupted.load()) {
            report.outcome = RunReport::Outcome::Interrupted;
            break;
        }
        watch.Start(i);
        const ResultCode result = RunStep(plan.steps[i]);
        if (result != RESULT_OK) {
            report.outcome = RunReport::Outcome::Failed;
            report.failedStep = i;
            report.result = result;
            // Unsure whenever the reports could not be followed.
            report.mayBeInSettingMode =
                plan.steps[i].settingMode && (!watching || (watch.acknowledged && !watch.finished));
            break;
        }
        ++report.stepsRun;
    }
    if (watching) library_.UnregisterCallback(engine_);

    if (report.stepsRun == 0 && !report.failedStep) {
        // Interrupted before the first step: nothing was sent, so nothing changed.
        report.heldKnown = true;
        report.held = plan.current;
        return report;
    }
    report.readResult = ReadConfiguration(library_, engine_, &report.held);
    if (report.readResult != RESULT_OK) {
        if (report.outcome == RunReport::Outcome::Changed) {
            report.outcome = RunReport::Outcome::Failed;
            report.result = report.readResult;
        }
        return report;
    }
    report.heldKnown = true;
    report.changed = DiffConfigurations(plan.current, report.held);
    report.unmet = DiffConfigurations(report.held, plan.expected);
    if (report.outcome == RunReport::Outcome::Changed && !report.unmet.empty()) {
        report.outcome = RunReport::Outcome::Failed;
    }
    return report;
}

}  // namespace autocut::tools
