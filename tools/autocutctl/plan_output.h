#ifndef AUTOCUT_TOOLS_PLAN_OUTPUT_H
#define AUTOCUT_TOOLS_PLAN_OUTPUT_H

#include <nlohmann/json.hpp>
#include <string>

#include "fleet_runner.h"
#include "printer_job.h"

namespace autocut::tools {

// What get, diff and apply (and the write subcommands, which are applies)
// print for one printer and for the fleet. Every JSON object carries
// "schema": 1; the fields are those of autocutctl's --help and README.

// apply's word for how a printer ended: unchanged, changed, failed,
// interrupted, or planned (--dry-run, something to write).
const char* ApplyOutcomeName(const Outcome& outcome, const Operation& operation);

// One JSON object for one printer's outcome.
nlohmann::ordered_json PlanOutcomeJson(const Outcome& outcome, const Operation& operation);

// The outcome for a person, one or more lines without the last newline.
// get prints one printer's document alone, and `PORT: {document}` when there
// are several.
std::string PlanOutcomeText(const Outcome& outcome, const Operation& operation, bool several);

// The fleet's summary: {"summary": {"printers": 3, ...}} and
// "3 printers: 1 unchanged, 1 changed, 1 failed", in the words of the
// subcommand (diff: same, differ; get: read).
nlohmann::ordered_json SummaryJson(const FleetSummary& summary, const Operation& operation);
std::string SummaryText(const FleetSummary& summary, const Operation& operation);

}  // namespace autocut::tools

#endif
