#ifndef AUTOCUT_TOOLS_REPORT_OUTPUT_H
#define AUTOCUT_TOOLS_REPORT_OUTPUT_H

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet_runner.h"
#include "printer_job.h"

namespace autocut::tools {

// The version of the JSON output (docs/json-output.md); the same as the
// configuration document's.
inline constexpr int kJsonSchema = 1;

// The printer as every outcome names it: "kitchen (tcp://192.0.2.10)" when
// the ports file names it, else its address.
std::string Label(const std::string& port, const std::string& name);
inline std::string Label(const Outcome& outcome) { return Label(outcome.port, outcome.name); }

// The name of the tool's own failure for output ("PORT_UNAVAILABLE"); empty for None.
const char* FailureName(Failure failure);

// A result of the library in words first, then the port's own account of it
// when there is one, then its name and code:
// "the printer sent nothing back: PORT'S REASON (ERR_NO_RESPONSE, -64)".
std::string ResultText(ResultCode result, const std::string& detail);

// Why a printer failed: ResultText for the library's results, the tool's
// own message and FailureName for its own failures.
std::string FailureText(const Outcome& outcome);

// One JSON object per outcome (docs/json-output.md), its keys in a fixed
// order: schema, port, name (when named) and result always; code for
// results of the library; message (and detail) for a failure; what was read
// for a successful read, the configuration document among it.
nlohmann::ordered_json OutcomeJson(const Outcome& outcome, Operation::Kind kind);

// A JSON value as one line of output. Text from a port, a file or the
// system need not be UTF-8: what is not is replaced, never thrown over.
std::string JsonLine(const nlohmann::ordered_json& value);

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
