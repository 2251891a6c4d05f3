#ifndef AUTOCUT_TOOLS_OUTCOME_OUTPUT_H
#define AUTOCUT_TOOLS_OUTCOME_OUTPUT_H

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "printer_job.h"

namespace autocut::tools {

// The version of the JSON output (docs/json-output.md); the same as the
// configuration document's.
inline constexpr int kJsonSchema = 1;

// The printer as every outcome names it: "kitchen (tcp://192.0.2.10)" when
// the ports file names it, else its address.
std::string Label(const std::string& port, const std::string& name);
inline std::string Label(const Outcome& outcome) { return Label(outcome.port, outcome.name); }

// Why a printer failed, in words first and the code after:
// "the printer sent nothing back (ERR_NO_RESPONSE, -64)", the port's own
// account in place of the code's meaning when the port has one.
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
// a write that succeeded when asked to be quiet.
class OutcomeWriter {
public:
    struct Style {
        bool json = false;
        bool quiet = false;
        bool several = false;  // more than one printer: a line each
    };

    OutcomeWriter(const Operation& operation, Style style, std::FILE* out, std::FILE* err);
    void Write(const Outcome& outcome) const;

private:
    Operation::Kind kind_;
    bool writes_;
    Style style_;
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace autocut::tools

#endif
