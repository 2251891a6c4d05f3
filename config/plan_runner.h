#ifndef AUTOCUT_CONFIG_PLAN_RUNNER_H
#define AUTOCUT_CONFIG_PLAN_RUNNER_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autocut_library.h"
#include "configuration.h"
#include "configuration_diff.h"
#include "planner.h"

namespace autocut::config {

// Reads setting 100 and every logo and extended item; *out is written only
// when every part was read.
ResultCode ReadConfiguration(const support::AutocutLibrary& library, EngineHandle engine, Configuration* out);

// When a run stops before its end, at the caller's request; either may be
// set from another thread (a signal handler's flag, a host's stop flag).
struct RunStop {
    using Asked = std::function<bool()>;
    // Flags read as they are at each look.
    RunStop(const std::atomic<bool>& afterUnitFlag, const std::atomic<bool>& atOnceFlag)
        : afterUnit([&afterUnitFlag] { return afterUnitFlag.load(); }),
          atOnce([&atOnceFlag] { return atOnceFlag.load(); }) {}
    // A stop between units alone, asked by `afterUnitAsked`.
    explicit RunStop(Asked afterUnitAsked) : afterUnit(std::move(afterUnitAsked)), atOnce([] { return false; }) {}

    // Looked at before each unit: the unit under way always runs to its end,
    // so that nothing it cleared is left so.
    Asked afterUnit;
    // Looked at before each step, inside a unit too, and when a step fails:
    // the printer is then not read back (the port's waits end with this
    // request as well, so a read would fail).
    Asked atOnce;
};

// How a plan's run ended on one printer.
struct RunReport {
    enum class Outcome {
        Unchanged,    // nothing to do: no write, no read
        Changed,      // every step ran and the printer read back as expected
        Failed,       // a step failed, the read back failed, or it differs from what was expected
        Interrupted,  // stopped at the caller's request before the printer reached the desired state
    };
    Outcome outcome = Outcome::Unchanged;
    size_t stepsRun = 0;               // steps whose export returned RESULT_OK, from the first
    std::optional<size_t> failedStep;  // the step that failed, or that a stop at once cut short
    ResultCode result = RESULT_OK;     // the failed step's result, else the read back's
    bool stoppedAtOnce = false;        // RunStop::atOnce stopped it once something was sent: not read back
    // What the printer holds: read back once anything was sent, or the state
    // planned from when nothing was. When it was not read back (the read
    // failed: readResult; or stoppedAtOnce), what was changed is not known
    // and is not guessed: heldKnown is false, `changed` stays empty, and
    // `atRisk` names what the writes sent may have changed.
    bool heldKnown = false;
    ResultCode readResult = RESULT_OK;
    Configuration held;
    std::vector<FieldChange> changed;  // plan.current to held: what the run changed
    // held to plan.expected: what is still not as desired; not read back,
    // every change of the plan, as none is known to be made.
    std::vector<FieldChange> unmet;
    // The fields the run left cleared for a step that did not run to put
    // back (FieldsLeftBetween, from the value before the run to the desired
    // one): read back, or, not read back, those that may be so.
    std::vector<FieldChange> cleared;
    std::vector<std::string> atRisk;  // not read back: the fields the writes sent may have changed
    // A step that writes setting 100 failed once the enter command may have
    // reached the printer and before the exit command was sent: after the
    // printer acknowledged setting mode, or when neither its refusal nor its
    // acknowledgement came back (or the library's progress could not be
    // followed). The printer may then still be in setting mode until it is
    // written again or switched off and on.
    bool mayBeInSettingMode = false;
};

// Runs a plan on one engine, one export per step, then reads back.
class PlanRunner {
public:
    // (step index, percent as the export reports it)
    using Progress = std::function<void(size_t, int32_t)>;

    PlanRunner(const support::AutocutLibrary& library, EngineHandle engine) : library_(library), engine_(engine) {}

    // An export always runs to its end once called; `stop` says before which
    // step the run ends (see RunStop). The runner registers its own progress
    // callback on the engine for the run (forwarding to `progress`, whose
    // exceptions are dropped) and removes it after.
    RunReport Run(const Plan& plan, const RunStop& stop, const Progress& progress = {}) const;
    // The same, stopped only between units by `interrupted`.
    RunReport Run(const Plan& plan, const std::atomic<bool>& interrupted, const Progress& progress = {}) const;

private:
    ResultCode RunStep(const PlanStep& step) const;

    const support::AutocutLibrary& library_;
    EngineHandle engine_;
};

}  // namespace autocut::config

#endif
