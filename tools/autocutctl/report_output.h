#ifndef AUTOCUT_TOOLS_REPORT_OUTPUT_H
#define AUTOCUT_TOOLS_REPORT_OUTPUT_H

#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet_summary.h"
#include "printer_report.h"
#include "subcommand.h"

namespace autocut::tools {

// The version of the JSON output (docs/json-output.md); the same as the
// configuration document's.
inline constexpr int kJsonSchema = 1;

// The printer as every report names it: "kitchen (tcp://192.0.2.10)" when
// the ports file names it, else its address.
std::string Label(const std::string& port, const std::string& name);
inline std::string Label(const PrinterReport& report) { return Label(report.port, report.name); }

// "LABEL: failed: ", or "LABEL: interrupted: " for a printer a signal
// stopped (or did not let start): what a report that did not end as asked
// starts with.
std::string NotEndedHead(const PrinterReport& report);

// A JSON value as one line of output. Text from a port, a file or the
// system need not be UTF-8: what is not is replaced, never thrown over.
std::string JsonLine(const nlohmann::ordered_json& value);

// What every report's JSON object starts with: schema, port, and name when
// the ports file names the printer.
nlohmann::ordered_json ReportHead(const PrinterReport& report);

// The fleet's summary: {"summary": {"printers": 3, ...}} and
// "3 printers: 1 unchanged, 1 changed, 1 failed", in the words of the
// subcommand (diff: same, differ; get: read).
nlohmann::ordered_json SummaryJson(const FleetSummary& summary, const Subcommand& subcommand);
std::string SummaryText(const FleetSummary& summary, const Subcommand& subcommand);

// Writes each report where it belongs, in the subcommand's words: JSON
// lines on stdout; otherwise text on stdout, the failure of a lone printer on
// stderr, and nothing for a write that succeeded when asked to be quiet.
// Each call is false when what it wrote did not get out; OutputClosed tells
// whether that was because the reader had gone (a closed pipe).
class ReportWriter {
public:
    struct Style {
        bool json = false;
        bool quiet = false;
        bool several = false;  // more than one printer: as few lines each as can be
    };

    ReportWriter(const Subcommand& subcommand, Style style, std::FILE* out, std::FILE* err);
    bool Write(const PrinterReport& report) const;
    // After every report, where the subcommand has one: the summary line.
    bool WriteSummary(const FleetSummary& summary) const;
    bool OutputClosed() const { return closed_; }

private:
    bool Shown(std::FILE* stream) const;

    const Subcommand& subcommand_;
    Style style_;
    std::FILE* out_;
    std::FILE* err_;
    mutable std::atomic<bool> closed_{false};
};

}  // namespace autocut::tools

#endif
