#include "plan_output.h"

#include <optional>
#include <vector>

#include "autocut/result_names.h"
#include "configuration_diff.h"
#include "configuration_document.h"
#include "outcome_output.h"

namespace autocut::tools {

using config::FieldChange;
using config::PlanStep;

namespace {

using nlohmann::ordered_json;

// Why a printer did not end as asked: a name for scripts ("ERR_PRINTER",
// "NOT_CONFIRMED"), the library's code when it was the library's result, and
// the cause in words.
struct Cause {
    std::string name;
    std::optional<ResultCode> code;
    std::string words;
    std::string detail;  // the port's own account of a result of the library: after the words in text, apart in JSON
    std::string more;    // a failure on top of the first one, told after it
};

std::string Joined(const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& change : changes) text += (text.empty() ? "" : ", ") + change.field;
    return text;
}

std::optional<Cause> CauseOf(const Outcome& o) {
    const bool library = o.result != RESULT_OK && (o.failure == Failure::None || o.failure == Failure::NotSaved);
    // A failure to keep the settings that came on top of another is told after it.
    const std::string more = o.message.empty() ? "" : "; " + o.message;
    if (library) {
        return Cause{AutocutResultName(o.result), o.result, AutocutResultMeaning(o.result), o.detail, more};
    }
    if (o.failure == Failure::NotConfirmed) {
        return Cause{"NOT_CONFIRMED", std::nullopt,
                     "not confirmed: every write was taken, but the printer reads back otherwise in " +
                         Joined(o.report.unmet) + more};
    }
    if (o.failure != Failure::None) return Cause{FailureName(o.failure), std::nullopt, o.message};
    return std::nullopt;
}

std::string ChangeLine(const std::string& indent, const FieldChange& change) {
    return "\n" + indent + change.field + ": " + JsonLine(change.from) + " \u2192 " + JsonLine(change.to);
}

std::string ChangeLines(const std::string& indent, const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& change : changes) text += ChangeLine(indent, change);
    return text;
}

ordered_json FieldNames(const std::vector<FieldChange>& changes) {
    ordered_json names = ordered_json::array();
    for (const FieldChange& change : changes) names.push_back(change.field);
    return names;
}

// [{"field": ..., <from>: ..., <to>: ...}]: diff says current and desired, apply from and to.
ordered_json ChangesJson(const std::vector<FieldChange>& changes, const char* from, const char* to) {
    ordered_json list = ordered_json::array();
    for (const FieldChange& change : changes) {
        list.push_back({{"field", change.field}, {from, change.from}, {to, change.to}});
    }
    return list;
}

ordered_json PlanJson(const Plan& plan) {
    ordered_json steps = ordered_json::array();
    for (const PlanStep& step : plan.steps) {
        steps.push_back({{"operation", ExportName(step.operation)},
                         {"changes", FieldNames(step.changes)},
                         {"sideEffects", step.sideEffects},
                         {"settingMode", step.settingMode}});
    }
    return steps;
}

std::string PlanText(const Plan& plan) {
    std::string text = "\n  plan:";
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const PlanStep& step = plan.steps[i];
        text += "\n    " + std::to_string(i + 1) + ". " + ExportName(step.operation) + " (" + Joined(step.changes) + ")";
        for (const std::string& effect : step.sideEffects) text += "; " + effect;
    }
    return text;
}

std::vector<FieldChange> Planned(const Outcome& o) { return DiffConfigurations(o.plan.current, o.plan.expected); }

ordered_json Head(const Outcome& o) {
    ordered_json j = {{"schema", kJsonSchema}, {"port", o.port}};
    if (!o.name.empty()) j["name"] = o.name;
    return j;
}

void AddResult(ordered_json& j, const Outcome& o) {
    const std::optional<Cause> cause = CauseOf(o);
    if (!cause) {
        j["result"] = "OK";
        j["code"] = RESULT_OK;
        return;
    }
    j["result"] = cause->name;
    if (cause->code) j["code"] = *cause->code;
    j["message"] = cause->words + cause->more;
    if (!cause->detail.empty()) j["detail"] = cause->detail;
}

ordered_json Document(const Configuration& configuration) { return ConfigurationDocument::Of(configuration).ToJson(); }

// What the run left on the printer, read back, or why that is not known.
std::string RunText(const Outcome& o) {
    const RunReport& r = o.report;
    std::string text;
    if (r.failedStep) {
        text += "\n  at step " + std::to_string(*r.failedStep + 1) + " of " + std::to_string(o.plan.steps.size()) +
                ": " + ExportName(o.plan.steps[*r.failedStep].operation);
    }
    if (!r.heldKnown) {
        text += std::string("\n  what was changed is not known: reading back failed (") +
                AutocutResultName(r.readResult) + ", " + std::to_string(r.readResult) + ")";
    } else if (r.changed.empty()) {
        text += "\n  nothing was changed (read back)";
    } else {
        text += "\n  changed (read back):" + ChangeLines("    ", r.changed);
    }
    if (r.heldKnown && !r.unmet.empty()) text += "\n  still not as desired (now \u2192 desired):" + ChangeLines("    ", r.unmet);
    if (r.mayBeInSettingMode) text += "\n  the printer may still be in setting mode";
    return text;
}

std::string CauseText(const Cause& cause) {
    const std::string words = (cause.detail.empty() ? cause.words : cause.words + ": " + cause.detail) + cause.more;
    return words + " (" + cause.name + (cause.code ? ", " + std::to_string(*cause.code) : "") + ")";
}

std::string ApplyText(const Outcome& o, const Operation& operation) {
    const std::string name = ApplyOutcomeName(o, operation);
    const std::optional<Cause> cause = CauseOf(o);
    std::string text = Label(o) + ": " + name;
    if (o.failure == Failure::NotStarted) return text + ": " + o.message;
    if (cause && o.verdict != Verdict::Interrupted) text += ": " + CauseText(*cause);
    if (name == "planned" || (operation.dryRun && name == "unchanged")) {
        return text + ChangeLines("  ", Planned(o)) + (o.plan.Empty() ? "" : PlanText(o.plan));
    }
    if (!o.ran) return text;
    if (o.verdict == Verdict::Changed) return text + ChangeLines("  ", o.report.changed);
    return text + RunText(o);
}

}  // namespace

const char* ApplyOutcomeName(const Outcome& o, const Operation& operation) {
    switch (o.verdict) {
        case Verdict::Unchanged:
            return "unchanged";
        case Verdict::Changed:
            return "changed";
        case Verdict::Differs:
            return operation.dryRun ? "planned" : "differs";
        case Verdict::Interrupted:
            return "interrupted";
        case Verdict::Failed:
            break;
    }
    return "failed";
}

ordered_json PlanOutcomeJson(const Outcome& o, const Operation& operation) {
    ordered_json j = Head(o);
    if (operation.kind == Operation::Kind::Apply) j["outcome"] = ApplyOutcomeName(o, operation);
    AddResult(j, o);
    switch (operation.kind) {
        case Operation::Kind::Get:
            if (o.read) j["configuration"] = Document(o.current);
            break;
        case Operation::Kind::Diff:
            if (o.read && o.failure == Failure::None) {
                j["differs"] = !o.plan.Empty();
                j["changes"] = ChangesJson(Planned(o), "current", "desired");
                j["plan"] = PlanJson(o.plan);
            }
            break;
        default: {
            const RunReport& r = o.report;
            const bool planned = o.read && o.failure != Failure::NotApplicable;
            if (operation.dryRun && planned) {
                j["plan"] = PlanJson(o.plan);
                j["changes"] = ChangesJson(Planned(o), "from", "to");
                j["unmet"] = FieldNames(Planned(o));
            } else if (!o.ran || r.heldKnown) {
                // Nothing was sent unless it ran; what it changed is known once read back.
                j["changes"] = ChangesJson(o.ran ? r.changed : std::vector<FieldChange>{}, "from", "to");
                if (o.ran) j["unmet"] = FieldNames(r.unmet);
                if (!o.ran && planned) j["unmet"] = ordered_json::array();
            }
            j["mayBeInSettingMode"] = o.ran && r.mayBeInSettingMode;
            if (o.ran ? r.heldKnown : o.read) j["configuration"] = Document(o.ran ? r.held : o.current);
            break;
        }
    }
    return j;
}

std::string PlanOutcomeText(const Outcome& o, const Operation& operation, bool several) {
    const std::optional<Cause> cause = CauseOf(o);
    switch (operation.kind) {
        case Operation::Kind::Get:
            if (cause) return Label(o) + ": failed: " + CauseText(*cause);
            if (several) return Label(o) + ": " + JsonLine(Document(o.current));
            return Document(o.current).dump(2);
        case Operation::Kind::Diff:
            if (cause) return Label(o) + ": failed: " + CauseText(*cause);
            if (o.plan.Empty()) return Label(o) + ": no differences";
            return Label(o) + ": differs" + ChangeLines("  ", Planned(o));
        default:
            return ApplyText(o, operation);
    }
}

ordered_json SummaryJson(const FleetSummary& s, const Operation& operation) {
    ordered_json counts = {{"printers", s.printers}};
    switch (operation.kind) {
        case Operation::Kind::Diff:
            counts["same"] = s.unchanged;
            counts["differ"] = s.differs;
            break;
        case Operation::Kind::Apply:
            counts["unchanged"] = s.unchanged;
            counts[operation.dryRun ? "planned" : "changed"] = operation.dryRun ? s.differs : s.changed;
            break;
        default:
            counts["read"] = s.unchanged;
            break;
    }
    counts["failed"] = s.failed;
    counts["interrupted"] = s.interrupted;
    return {{"schema", kJsonSchema}, {"summary", counts}};
}

std::string SummaryText(const FleetSummary& s, const Operation& operation) {
    const ordered_json counts = SummaryJson(s, operation).at("summary");
    std::string text = std::to_string(s.printers) + (s.printers == 1 ? " printer:" : " printers:");
    bool first = true;
    for (const auto& [name, count] : counts.items()) {
        if (name == "printers" || (name == "interrupted" && count == 0)) continue;
        text += std::string(first ? " " : ", ") + std::to_string(count.get<size_t>()) + " " + name;
        first = false;
    }
    return text;
}

}  // namespace autocut::tools
