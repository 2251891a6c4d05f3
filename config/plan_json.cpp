#include "plan_json.h"

#include "configuration_document.h"

namespace autocut::config {

using nlohmann::ordered_json;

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
                         {"settingMode", step.settingMode},
                         {"unit", step.unit + 1}});
    }
    return steps;
}

void AddDifferences(ordered_json& j, const Plan& plan) {
    j["differs"] = !plan.Empty();
    j["changes"] = ChangesJson(PlannedChanges(plan), "current", "desired");
    j["plan"] = PlanJson(plan);
}

}  // namespace autocut::config
