#ifndef AUTOCUT_TOOLS_OUTCOME_OUTPUT_H
#define AUTOCUT_TOOLS_OUTCOME_OUTPUT_H

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet_runner.h"
#include "printer_job.h"

namespace autocut::tools {

// The name of the tool's own failure for output ("PORT_UNAVAILABLE"); empty for None.
const char* FailureName(Failure failure);

// One JSON object per outcome of show, top and bottom: port and result
// always; code and message for a failure; what was read for a successful
// read, and for show the document `get` prints, under "configuration".
nlohmann::json OutcomeJson(const Outcome& outcome, Operation::Kind kind);

// The outcome for a person: several lines for one printer, or one line when
// there are several printers.
std::string OutcomeText(const Outcome& outcome, Operation::Kind kind, bool oneLine);

// Writes each outcome where it belongs: JSON lines on stdout; otherwise
// results on stdout, the failure of a lone printer on stderr, and nothing for
// a write that succeeded when asked to be quiet. get -o puts the document in
// its file instead. Each call is false when what it wrote did not get out.
class OutcomeWriter {
public:
    struct Style {
        bool json = false;
        bool quiet = false;
        bool several = false;    // more than one printer: a line each
        std::string outputPath;  // get -o
    };

    OutcomeWriter(const Operation& operation, Style style, std::FILE* out, std::FILE* err);
    bool Write(const Outcome& outcome) const;
    // After every outcome: the summary line of apply (and of the write
    // subcommands), and of get and diff on several printers.
    bool WriteSummary(const FleetSummary& summary) const;

private:
    bool WritePlanOutcome(const Outcome& outcome) const;
    bool Shown(std::FILE* stream) const;

    Operation operation_;
    Style style_;
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace autocut::tools

#endif
