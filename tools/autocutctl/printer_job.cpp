#include "printer_job.h"

#include <algorithm>

#include "config_fields.h"

namespace autocut::tools {

using config::kSelectAll;
using config::PlanRunner;

namespace {

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    (*static_cast<const PrinterJob::Progress*>(context))(percent);
    return 0;
}

Verdict VerdictOf(RunReport::Outcome outcome) {
    switch (outcome) {
        case RunReport::Outcome::Unchanged:
            return Verdict::Unchanged;
        case RunReport::Outcome::Changed:
            return Verdict::Changed;
        case RunReport::Outcome::Interrupted:
            return Verdict::Interrupted;
        case RunReport::Outcome::Failed:
            break;
    }
    return Verdict::Failed;
}

}  // namespace

PrinterJob::PrinterJob(const AutocutLibrary& library, std::string address, int timeoutMs, PortWrapper wrap)
    : library_(library), address_(std::move(address)), timeoutMs_(timeoutMs), wrap_(std::move(wrap)) {}

Outcome PrinterJob::Run(const Operation& operation, const Progress& progress, const std::atomic<bool>& stop) const {
    Outcome outcome;
    outcome.port = address_;
    ports::PortOptions options;
    options.timeoutMs = timeoutMs_;
    std::unique_ptr<ports::HostPort> port = ports::OpenPort(address_, options, &outcome.message);
    if (!port) {
        outcome.failure = Failure::PortUnavailable;
        return outcome;
    }
    if (wrap_) port = wrap_(std::move(port));

    EngineHandle engine = library_.Initialize(port.get());
    if (engine == nullptr) {
        outcome.result = ERR_NO_MEMORY;
        return outcome;
    }
    const bool readsOnly = operation.kind == Operation::Kind::Show || operation.kind == Operation::Kind::Top ||
                           operation.kind == Operation::Kind::Bottom;
    // The bar follows the read, or for a write the plan's steps.
    if (progress && !operation.Writes()) {
        library_.RegisterCallback(engine, OnProgress, const_cast<Progress*>(&progress));
    }
    if (readsOnly) {
        RunRead(operation, engine, outcome);
    } else {
        RunPlan(operation, engine, *port, progress, stop, outcome);
    }
    library_.Finalize(&engine);
    if (outcome.result != RESULT_OK && outcome.detail.empty()) outcome.detail = port->LastError();
    return outcome;
}

void PrinterJob::RunRead(const Operation& operation, EngineHandle engine, Outcome& outcome) const {
    switch (operation.kind) {
        case Operation::Kind::Show:
            outcome.setting.selectMask = kSelectAll;
            outcome.result = library_.GetAutomaticPaperCutSetting(engine, &outcome.setting, &outcome.value);
            break;
        case Operation::Kind::Top:
            outcome.result = library_.GetAutoCutTopLogoSettingValue(engine, &outcome.logo);
            break;
        case Operation::Kind::Bottom:
            outcome.result = library_.GetAutoCutBottomLogoSettingValue(engine, &outcome.logo);
            break;
        default:
            outcome.result = ERR_PARAM;
            break;
    }
    outcome.verdict = outcome.result == RESULT_OK ? Verdict::Unchanged : Verdict::Failed;
}

void PrinterJob::RunPlan(const Operation& operation, EngineHandle engine, ports::HostPort& port,
                         const Progress& progress, const std::atomic<bool>& stop, Outcome& outcome) const {
    outcome.result = ReadConfiguration(library_, engine, &outcome.current);
    if (outcome.result != RESULT_OK) return;
    outcome.read = true;
    if (operation.kind == Operation::Kind::Get) {
        outcome.verdict = Verdict::Unchanged;
        return;
    }
    if (!MakePlan(outcome.current, operation.document, &outcome.plan, &outcome.message)) {
        outcome.failure = Failure::NotApplicable;
        return;
    }
    if (!operation.Writes() || outcome.plan.Empty()) {
        outcome.verdict = outcome.plan.Empty() ? Verdict::Unchanged : Verdict::Differs;
        return;
    }

    PlanRunner::Progress stepProgress;
    if (progress) {
        const size_t steps = std::max<size_t>(outcome.plan.steps.size(), 1);
        stepProgress = [&progress, steps](size_t step, int32_t percent) {
            progress(static_cast<int32_t>((step * 100 + static_cast<size_t>(std::clamp(percent, 0, 100))) / steps));
        };
    }
    outcome.report = PlanRunner(library_, engine).Run(outcome.plan, stop, stepProgress);
    outcome.ran = true;
    const RunReport& report = outcome.report;
    outcome.verdict = VerdictOf(report.outcome);
    outcome.result = report.failedStep ? report.result : report.readResult;
    if (outcome.result != RESULT_OK) outcome.detail = port.LastError();
    if (report.outcome == RunReport::Outcome::Failed && outcome.result == RESULT_OK) {
        outcome.failure = Failure::NotConfirmed;
    }

    // Whatever reached the printer stays there, failure or not: the port keeps it too.
    std::string error;
    if ((report.stepsRun > 0 || report.failedStep) && !port.Save(&error)) {
        if (outcome.failure == Failure::None) outcome.failure = Failure::NotSaved;
        outcome.message = "the printer took the change, but its settings were not kept: " + error;
        outcome.verdict = Verdict::Failed;
    }
}

}  // namespace autocut::tools
