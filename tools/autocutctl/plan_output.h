#ifndef AUTOCUT_TOOLS_PLAN_OUTPUT_H
#define AUTOCUT_TOOLS_PLAN_OUTPUT_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "configuration.h"
#include "configuration_diff.h"
#include "planner.h"
#include "printer_report.h"

namespace autocut::tools {

// What get, diff and apply (and the write subcommands, which are applies)
// print alike. Every JSON object carries "schema": 1; the fields are those
// of autocutctl's --help and README.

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

// The library's result or the tool's own failure in `report`; none when it succeeded.
std::optional<Cause> CauseOf(const PrinterReport& report);

// "the printer refused ...: PORT'S REASON (ERR_PRINTER, -50)".
std::string CauseText(const Cause& cause);

// "result": "RESULT_OK" and "code": 1 without a cause; else its name, code, message and detail.
void AddCause(nlohmann::ordered_json& j, const std::optional<Cause>& cause);

// The configuration as its document.
nlohmann::ordered_json DocumentJson(const Configuration& configuration);

// What a plan changes, from the configuration it starts from to the one it leads to.
std::vector<FieldChange> PlannedChanges(const Plan& plan);

// "cutSetting, top".
std::string FieldList(const std::vector<FieldChange>& changes);
// ["cutSetting", "top"].
nlohmann::ordered_json FieldNames(const std::vector<FieldChange>& changes);
// A line "INDENTfield: from → to" for each change, each after a newline.
std::string ChangeLines(const std::string& indent, const std::vector<FieldChange>& changes);
// [{"field": ..., FROM: ..., TO: ...}]: diff says current and desired, apply from and to.
nlohmann::ordered_json ChangesJson(const std::vector<FieldChange>& changes, const char* from, const char* to);

// The plan's steps: each export with the fields it changes and its side effects.
nlohmann::ordered_json PlanJson(const Plan& plan);
std::string PlanText(const Plan& plan);

}  // namespace autocut::tools

#endif
