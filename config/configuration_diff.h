#ifndef AUTOCUT_CONFIG_CONFIGURATION_DIFF_H
#define AUTOCUT_CONFIG_CONFIGURATION_DIFF_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "configuration.h"

namespace autocut::config {

// One field that differs, under the document's names: "cutSetting",
// "extended41", "top.alignment" when both sides have a top logo, or "top"
// as a whole when one side has none (its value then null).
struct FieldChange {
    std::string field;
    nlohmann::ordered_json from;
    nlohmann::ordered_json to;

    bool operator==(const FieldChange& other) const {
        return field == other.field && from == other.from && to == other.to;
    }
};

// The fields in which `to` differs from `from`, in the document's order.
std::vector<FieldChange> DiffConfigurations(const Configuration& from, const Configuration& to);

// [{"field": ..., "from": ..., "to": ...}, ...] for --json output.
nlohmann::ordered_json DiffJson(const std::vector<FieldChange>& changes);

}  // namespace autocut::config

#endif
