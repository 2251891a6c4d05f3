#include "configuration_calls.h"

#include <optional>
#include <string>

#include "apply_outcome.h"
#include "autocut/result_names.h"
#include "configuration_document.h"
#include "output_bound.h"
#include "plan_json.h"
#include "plan_runner.h"
#include "planner.h"
#include "result_cause.h"
#include "utf8_cut.h"

namespace autocut::config {

namespace {

using nlohmann::ordered_json;

// The cause with its texts cut to what the bounds allow.
Cause Bounded(Cause cause) {
    cause.words = CutUtf8(cause.words + cause.more, kMessageMost);
    cause.more.clear();
    cause.detail = CutUtf8(cause.detail, kDetailMost);
    return cause;
}

// One of this library's own results, with its words.
Cause OwnCause(ResultCode result, std::string words) {
    return Cause{AutocutResultName(result), result, std::move(words), "", ""};
}

ResultCode WriteCause(const ordered_json& head, const Cause& cause, const OutputBuffer& out) {
    ordered_json j = head;
    AddCause(j, Bounded(cause));
    return out.Write(j, *cause.code);
}

// Reads the desired document; the refusal's object when it is none.
bool ReadDesired(const char* desired, const ordered_json& head, ConfigurationDocument* document,
                 const OutputBuffer& out, ResultCode* refused) {
    std::string error;
    if (ConfigurationDocument::Parse(desired, "desired", document, &error)) return true;
    *refused = WriteCause(head, OwnCause(ERR_DOCUMENT, error), out);
    return false;
}

// Reads the printer on a call's own engine.
ResultCode Read(PrinterCall& call, Configuration* current) {
    if (!call.Start()) return ERR_NO_MEMORY;
    return ReadConfiguration(call.Library(), call.Engine(), current);
}

std::optional<Cause> LibraryCause(const PrinterCall& call, ResultCode result) {
    if (result == RESULT_OK) return std::nullopt;
    return ResultCause(result, call.Detail());
}

}  // namespace

ResultCode WriteFailure(const ordered_json& head, ResultCode result, const std::string& message,
                        const OutputBuffer& out) {
    return WriteCause(head, OwnCause(result, message), out);
}

ResultCode GetDocument(PrinterCall& call, const OutputBuffer& out) {
    const uint32_t bound = DocumentBound(call.Head());
    if (!out.Holds(bound)) return out.Refuse(bound);
    Configuration current;
    const ResultCode result = Read(call, &current);
    if (result != RESULT_OK) return WriteCause(call.Head(), *LibraryCause(call, result), out);
    return out.Write(DocumentJson(current), RESULT_OK);
}

ResultCode DiffDocument(PrinterCall& call, const char* desired, const OutputBuffer& out) {
    ConfigurationDocument document;
    ResultCode refused = ERR_DOCUMENT;
    if (!ReadDesired(desired, call.Head(), &document, out, &refused)) return refused;
    const uint32_t bound = DiffBound(call.Head());
    if (!out.Holds(bound)) return out.Refuse(bound);

    Configuration current;
    const ResultCode result = Read(call, &current);
    if (result != RESULT_OK) return WriteCause(call.Head(), *LibraryCause(call, result), out);
    Plan plan;
    std::string error;
    if (!MakePlan(current, document, &plan, &error)) {
        return WriteCause(call.Head(), OwnCause(ERR_NOT_APPLICABLE, error), out);
    }
    ordered_json j = call.Head();
    AddCause(j, std::nullopt);
    AddDifferences(j, plan);
    return out.Write(j, RESULT_OK);
}

ResultCode ApplyDocument(PrinterCall& call, const char* desired, bool dryRun, ApplyProgress& progress,
                         const volatile int32_t* stop, const OutputBuffer& out) {
    ConfigurationDocument document;
    ResultCode refused = ERR_DOCUMENT;
    if (!ReadDesired(desired, call.Head(), &document, out, &refused)) return refused;
    const uint32_t bound = ApplyBound(call.Head());
    if (!out.Holds(bound)) return out.Refuse(bound);

    progress.Begin();
    ApplyFindings found;
    PrinterStatus status = PrinterStatus::Failed;
    ResultCode result = Read(call, &found.current);
    const bool read = result == RESULT_OK;
    std::optional<Cause> cause = LibraryCause(call, result);
    Plan plan;
    std::string error;
    if (read && !MakePlan(found.current, document, &plan, &error)) {
        result = ERR_NOT_APPLICABLE;
        cause = OwnCause(result, error);
    } else if (read) {
        found.plan = std::move(plan);
        status = found.plan->Empty() ? PrinterStatus::Unchanged : PrinterStatus::Differs;
    }
    if (found.plan && !dryRun && !found.plan->Empty()) {
        const Plan& planned = *found.plan;
        progress.Plan(planned.steps.size());
        const RunStop halt([stop] { return stop != nullptr && *stop != 0; });
        const RunReport& run = found.run.emplace(PlanRunner(call.Library(), call.Engine())
                                                     .Run(planned, halt, [&progress](size_t step, int32_t percent) {
                                                         progress.Step(step, percent);
                                                     }));
        const RunAccount account = AccountOf(planned, run);
        status = account.status;
        result = account.result;
        cause = LibraryCause(call, result);
        if (account.notConfirmed) {
            result = ERR_NOT_CONFIRMED;
            cause = OwnCause(result, NotConfirmedText(run.unmet));
        } else if (status == PrinterStatus::Interrupted) {
            result = ERR_INTERRUPTED;
            cause = OwnCause(result, account.interruption);
        }
        // Whatever reached the printer stays there, failure or not: the port keeps it too.
        std::string unsaved;
        if ((run.stepsRun > 0 || run.failedStep) && !call.Save(&unsaved)) {
            const std::string words = "the printer took the change, but its settings were not kept: " + unsaved;
            if (cause) {
                cause->more = "; " + words;
            } else {
                result = ERR_UNKNOWN;
                cause = OwnCause(result, words);
            }
            status = PrinterStatus::Failed;
        }
    }
    progress.End();

    ordered_json j = call.Head();
    AddApplyOutcome(j, found, read, dryRun, document, OutcomeName(status, dryRun),
                    cause ? std::optional<Cause>(Bounded(*cause)) : std::nullopt);
    return out.Write(j, result);
}

}  // namespace autocut::config
