#include "plan_output.h"

#include "layer_names.h"
#include "report_output.h"

namespace autocut::tools {

using nlohmann::ordered_json;

std::optional<Cause> CauseOf(const PrinterReport& o) {
    const bool library = o.result != RESULT_OK && (o.failure == Failure::None || o.failure == Failure::NotSaved);
    // A failure to keep the settings that came on top of another is told after it.
    const std::string more = o.message.empty() ? "" : "; " + o.message;
    if (library) {
        return config::ResultCause(o.result, o.detail, more);
    }
    if (o.failure != Failure::None) return Cause{FailureName(o.failure), std::nullopt, o.message, "", ""};
    return std::nullopt;
}

std::string CauseText(const Cause& cause) {
    const std::string words = (cause.detail.empty() ? cause.words : cause.words + ": " + cause.detail) + cause.more;
    return words + " (" + cause.name + (cause.code ? ", " + std::to_string(*cause.code) : "") + ")";
}

std::string ChangeLines(const std::string& indent, const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& change : changes) {
        text += "\n" + indent + change.field + ": " + JsonLine(change.from) + " \u2192 " + JsonLine(change.to);
    }
    return text;
}

std::string PlanText(const Plan& plan) {
    std::string text = "\n  plan:";
    const size_t count = plan.steps.size();
    for (size_t i = 0; i < count; ++i) {
        const PlanStep& step = plan.steps[i];
        const bool alone = plan.StartsUnit(i) && (i + 1 == count || plan.StartsUnit(i + 1));
        if (plan.StartsUnit(i) && !alone) {
            // The steps of a unit of several stand under it, indented.
            size_t last = i + 1;
            while (last + 1 < count && !plan.StartsUnit(last + 1)) ++last;
            text += "\n    steps " + std::to_string(i + 1) + (last == i + 1 ? " and " : " to ") +
                    std::to_string(last + 1) +
                    ", one unit (an interrupt lets it finish: a later step writes back what an earlier one clears):";
        }
        text += std::string(alone ? "\n    " : "\n      ") + std::to_string(i + 1) + ". " + ExportName(step.operation) +
                " (" + FieldList(step.changes) + ")";
        for (const std::string& effect : step.sideEffects) text += "; " + effect;
    }
    return text;
}

}  // namespace autocut::tools
