#include "output_bound.h"

#include <string>

#include "config_fields.h"
#include "configuration.h"
#include "configuration_diff.h"
#include "output_buffer.h"
#include "plan_json.h"
#include "planner.h"

namespace autocut::config {

namespace {

using nlohmann::ordered_json;

// A text of `bytes` bytes as long as JSON can make it: each byte a \u escape.
std::string Widest(size_t bytes) { return std::string(bytes, '\x01'); }

// Every field at its widest: numbers at their most digits, logos present
// with every member, extended items false.
Configuration WidestConfiguration() {
    Configuration c;
    c.cutSetting = 65535;
    for (const LogoField& field : kLogoFields) {
        LogoSettingValue& logo = c.logos.*field.member;
        logo.keyCode1 = 255;
        logo.keyCode2 = 255;
        logo.alignment = 2;
        logo.lineCount = 255;
    }
    return c;
}

// Every change a diff can name, each from and to its widest value: the
// members of each logo and each logo as a whole.
std::vector<FieldChange> WidestChanges() {
    const Configuration widest = WidestConfiguration();
    Configuration other;
    other.cutSetting = 1;
    for (const LogoField& field : kLogoFields) (other.logos.*field.member) = LogoSettingValue{1, 1, {}, 1, 1, {}};
    for (const ExtendedField& item : kExtendedFields) other.logos.*item.member = 1;
    std::vector<FieldChange> changes = DiffConfigurations(widest, other);
    const ordered_json document = DocumentJson(widest);
    for (FieldChange& change : changes) {
        const size_t dot = change.field.find('.');
        change.from = change.to = dot == std::string::npos ? document.at(change.field)
                                                           : document.at(change.field.substr(0, dot))
                                                                 .at(change.field.substr(dot + 1));
        if (change.from.is_boolean()) change.from = change.to = false;
    }
    for (const LogoField& field : kLogoFields) {
        changes.push_back({field.name, document.at(field.name), document.at(field.name)});
    }
    return changes;
}

// The widest plan: its most steps, each changing every field with every side effect.
ordered_json WidestPlan() {
    Plan plan;
    PlanStep step;
    step.operation = WriteOperation::ClearLogoSetting;  // the longest export name
    step.changes = WidestChanges();
    for (const char* effect : kSideEffects) step.sideEffects.push_back(effect);
    step.unit = 999;
    plan.steps.assign(kMostSteps, step);
    return PlanJson(plan);
}

// The head and the widest cause of a failure.
ordered_json WidestFailure(const ordered_json& head) {
    ordered_json j = head;
    j["outcome"] = "interrupted";
    j["result"] = "UNKNOWN_RESULT_OF_ANY_NAME";
    j["code"] = -2147483647 - 1;
    j["message"] = Widest(kMessageMost);
    j["detail"] = Widest(kDetailMost);
    return j;
}

uint32_t Size(const ordered_json& j) { return static_cast<uint32_t>(OutputBuffer::Text(j).size() + 1); }

}  // namespace

uint32_t DocumentBound(const ordered_json& head) {
    const ordered_json failure = WidestFailure(head);
    const uint32_t document = Size(DocumentJson(WidestConfiguration()));
    return std::max(document, Size(failure));
}

uint32_t DiffBound(const ordered_json& head) {
    ordered_json j = WidestFailure(head);
    j["differs"] = false;
    j["changes"] = ChangesJson(WidestChanges(), "current", "desired");
    j["plan"] = WidestPlan();
    return Size(j);
}

uint32_t ApplyBound(const ordered_json& head) {
    ordered_json j = WidestFailure(head);
    const std::vector<FieldChange> changes = WidestChanges();
    j["changes"] = ChangesJson(changes, "from", "to");
    j["unmet"] = FieldNames(changes);
    j["cleared"] = ChangesJson(changes, "from", "to");
    j["atRisk"] = FieldNames(changes);
    j["mayBeInSettingMode"] = false;
    j["plan"] = WidestPlan();
    j["configuration"] = DocumentJson(WidestConfiguration());
    return Size(j);
}

}  // namespace autocut::config
