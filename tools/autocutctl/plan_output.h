#ifndef AUTOCUT_TOOLS_PLAN_OUTPUT_H
#define AUTOCUT_TOOLS_PLAN_OUTPUT_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "layer_names.h"
#include "printer_report.h"

namespace autocut::tools {

// What get, diff and apply (and the write subcommands, which are applies)
// print alike in text, and the causes of the tool's own failures. Their JSON
// objects are made by the configuration model's plan_json.h and
// apply_outcome.h, which the C interface prints through too.

// The library's result or the tool's own failure in `report`; none when it succeeded.
std::optional<Cause> CauseOf(const PrinterReport& report);

// "the printer refused ...: PORT'S REASON (ERR_PRINTER, -50)".
std::string CauseText(const Cause& cause);

// A line "INDENTfield: from → to" for each change, each after a newline.
std::string ChangeLines(const std::string& indent, const std::vector<FieldChange>& changes);

// The plan's steps, each export with the fields it changes and its side effects, a unit of several under its head.
std::string PlanText(const Plan& plan);

}  // namespace autocut::tools

#endif
