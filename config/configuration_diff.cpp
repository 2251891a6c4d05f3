#include "configuration_diff.h"

#include "configuration_document.h"

namespace autocut::config {

std::vector<FieldChange> DiffConfigurations(const Configuration& from, const Configuration& to) {
    // Both sides as whole documents, so the names and values are the ones `get` prints.
    const nlohmann::ordered_json a = ConfigurationDocument::Of(from).ToJson();
    const nlohmann::ordered_json b = ConfigurationDocument::Of(to).ToJson();
    std::vector<FieldChange> changes;
    for (const auto& [field, before] : a.items()) {
        const nlohmann::ordered_json& after = b.at(field);
        if (before == after) continue;
        if (before.is_object() && after.is_object()) {
            for (const auto& [member, value] : before.items()) {
                if (value != after.at(member)) changes.push_back({field + "." + member, value, after.at(member)});
            }
        } else {
            changes.push_back({field, before, after});
        }
    }
    return changes;
}

nlohmann::ordered_json DiffJson(const std::vector<FieldChange>& changes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FieldChange& change : changes) {
        list.push_back({{"field", change.field}, {"from", change.from}, {"to", change.to}});
    }
    return list;
}

}  // namespace autocut::config
