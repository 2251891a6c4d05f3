#include "plan_runner.h"

#include "config_fields.h"
#include "engine/setting_mode_progress.h"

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

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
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
            report.mayBeInSettingMode = plan.steps[i].settingMode && (!watching || watch.MayBeInSettingMode(result));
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

}  // namespace autocut::config
