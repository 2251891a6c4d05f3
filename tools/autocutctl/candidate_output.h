#ifndef AUTOCUT_TOOLS_CANDIDATE_OUTPUT_H
#define AUTOCUT_TOOLS_CANDIDATE_OUTPUT_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "candidate.h"

namespace autocut::tools {

// What discover prints of the candidates it found: a JSON object each
// (docs/json-output.md), a table for a person, or a ports file.

// schema, port, kind, name, then the kind's own object (usb, serial or
// tcp), then probe when they were probed.
nlohmann::ordered_json CandidateJson(const Candidate& candidate, bool probed);

// A line a candidate under a head: ADDRESS, KIND, NAME, FOUND (what is known
// of it, in words), the columns as wide as their widest entry; each line
// ends in a newline.
std::string CandidateTable(const std::vector<Candidate>& candidates);

// What is known of a candidate, in words: "04B8:0202, serial A1, EPSON
// TM-T88V", "/dev/ttyUSB0, FTDI FT232R USB UART", "accepts connections";
// with "; setting 100: 66" after it once probed.
std::string CandidateFacts(const Candidate& candidate);

// A ports file of the candidates: a line each, `NAME ADDRESS  # FACTS`,
// under a line that says what wrote it.
std::string CandidatePortsFile(const std::vector<Candidate>& candidates);

}  // namespace autocut::tools

#endif
