#include "plan_output.h"

#include "layer_names.h"
#include "autocut/result_names.h"
#include "configuration_document.h"
#include "report_output.h"

namespace autocut::tools {

using nlohmann::ordered_json;

std::optional<Cause> CauseOf(const PrinterReport& o) {
    const bool library = o.result != RESULT_OK && (o.failure == Failure::None || o.failure == Failure::NotSaved);
    // A failure to keep the settings that came on top of another is told after it.
    const std::string more = o.message.empty() ? "" : "; " + o.message;
    if (library) {
        return Cause{AutocutResultName(o.result), o.result, AutocutResultMeaning(o.result), o.detail, more};
    }
    if (o.failure != Failure::None) return Cause{FailureName(o.failure), std::nullopt, o.message, "", ""};
    return std::nullopt;
}

std::string CauseText(const Cause& cause) {
    const std::string words = (cause.detail.empty() ? cause.words : cause.words + ": " + cause.detail) + cause.more;
    return words + " (" + cause.name + (cause.code ? ", " + std::to_string(*cause.code) : "") + ")";
}

void AddCause(ordered_json& j, const std::optional<Cause>& cause) {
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

ordered_json DocumentJson(const Configuration& configuration) {
    return ConfigurationDocument::Of(configuration).ToJson();
}

std::vector<FieldChange> PlannedChanges(const Plan& plan) { return DiffConfigurations(plan.current, plan.expected); }

std::string FieldList(const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& change : changes) text += (text.empty() ? "" : ", ") + change.field;
    return text;
}

ordered_json FieldNames(const std::vector<FieldChange>& changes) {
    ordered_json names = ordered_json::array();
    for (const FieldChange& change : changes) names.push_back(change.field);
    return names;
}

std::string ChangeLines(const std::string& indent, const std::vector<FieldChange>& changes) {
    std::string text;
    for (const FieldChange& change : changes) {
        text += "\n" + indent + change.field + ": " + JsonLine(change.from) + " \u2192 " + JsonLine(change.to);
    }
    return text;
}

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
        text += "\n    " + std::to_string(i + 1) + ". " + ExportName(step.operation) + " (" + FieldList(step.changes) +
                ")";
        for (const std::string& effect : step.sideEffects) text += "; " + effect;
    }
    return text;
}

}  // namespace autocut::tools
