#ifndef AUTOCUT_TOOLS_OUTCOME_OUTPUT_H
#define AUTOCUT_TOOLS_OUTCOME_OUTPUT_H

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "printer_job.h"

namespace autocut::tools {

// One JSON object per outcome: port and result always; code and message for
// a failure; what was read for a successful read.
nlohmann::json OutcomeJson(const Outcome& outcome, Operation::Kind kind);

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
