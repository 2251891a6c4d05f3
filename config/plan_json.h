#ifndef AUTOCUT_CONFIG_PLAN_JSON_H
#define AUTOCUT_CONFIG_PLAN_JSON_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "configuration.h"
#include "configuration_diff.h"
#include "planner.h"

namespace autocut::config {

// The parts of the objects that get, diff and apply print for one printer
// (docs/json-output.md), alike for autocutctl and the C interface.

// The configuration as its document.
nlohmann::ordered_json DocumentJson(const Configuration& configuration);

// What a plan changes, from the configuration it starts from to the one it leads to.
std::vector<FieldChange> PlannedChanges(const Plan& plan);

// "cutSetting, top".
std::string FieldList(const std::vector<FieldChange>& changes);
// ["cutSetting", "top"].
nlohmann::ordered_json FieldNames(const std::vector<FieldChange>& changes);
// [{"field": ..., FROM: ..., TO: ...}]: diff says current and desired, apply from and to.
nlohmann::ordered_json ChangesJson(const std::vector<FieldChange>& changes, const char* from, const char* to);

// The plan's steps: each export with the fields it changes and its side effects.
nlohmann::ordered_json PlanJson(const Plan& plan);

// What diff adds for a printer it read and planned: "differs", "changes"
// (current and desired) and "plan".
void AddDifferences(nlohmann::ordered_json& j, const Plan& plan);

}  // namespace autocut::config

#endif
