#ifndef AUTOCUT_CONFIG_PLAN_RUNNER_H
#define AUTOCUT_CONFIG_PLAN_RUNNER_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "autocut_library.h"
#include "configuration.h"
#include "configuration_diff.h"
#include "planner.h"

namespace autocut::config {

// Reads setting 100 and every logo and extended item; *out is written only
// when every part was read.
ResultCode ReadConfiguration(const support::AutocutLibrary& library, EngineHandle engine, Configuration* out);

// How a plan's run ended on one printer.
struct RunReport {
    enum class Outcome {
        Unchanged,    // nothing to do: no write, no read
        Changed,      // every step ran and the printer read back as expected
        Failed,       // a step failed, the read back failed, or it differs from what was expected
        Interrupted,  // stopped between two steps at the caller's request
    };
    Outcome outcome = Outcome::Unchanged;
    size_t stepsRun = 0;               // steps whose export returned RESULT_OK, from the first
    std::optional<size_t> failedStep;  // the step that failed
    ResultCode result = RESULT_OK;     // the failed step's result, else the read back's
    // What the printer holds: read back once anything was sent, or the state
    // planned from when nothing was. When the read back fails (readResult),
    // what was changed is not known and is not guessed: heldKnown is false
    // and `changed` and `unmet` stay empty.
    bool heldKnown = false;
    ResultCode readResult = RESULT_OK;
    Configuration held;
    std::vector<FieldChange> changed;  // plan.current to held: what the run changed
    std::vector<FieldChange> unmet;    // held to plan.expected: what is still not as desired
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

    // `interrupted` is looked at before each step, never during one: an
    // export always runs to its end, so a setting-mode transaction is never
    // cut in half. The runner registers its own progress callback on the
    // engine for the run (forwarding to `progress`, whose exceptions are
    // dropped) and removes it after.
    RunReport Run(const Plan& plan, const std::atomic<bool>& interrupted, const Progress& progress = {}) const;

private:
    ResultCode RunStep(const PlanStep& step) const;

    const support::AutocutLibrary& library_;
    EngineHandle engine_;
};

}  // namespace autocut::config

#endif
