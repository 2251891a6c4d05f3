#include "report_output.h"

#include <cerrno>

#include "closed_output.h"

namespace autocut::tools {

using nlohmann::ordered_json;

std::string Label(const std::string& port, const std::string& name) {
    return name.empty() ? port : name + " (" + port + ")";
}

std::string NotEndedHead(const PrinterReport& report) {
    return Label(report) + (report.status == PrinterStatus::Interrupted ? ": interrupted: " : ": failed: ");
}

std::string JsonLine(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json ReportHead(const PrinterReport& report) {
    ordered_json j = {{"schema", kJsonSchema}, {"port", report.port}};
    if (!report.name.empty()) j["name"] = report.name;
    return j;
}

ordered_json SummaryJson(const FleetSummary& s, const Subcommand& subcommand) {
    ordered_json counts = {{"printers", s.printers}};
    const ordered_json own = subcommand.SummaryCounts(s);
    for (const auto& [name, count] : own.items()) counts[name] = count;
    counts["failed"] = s.failed;
    counts["interrupted"] = s.interrupted;
    if (s.skipped > 0) counts["skipped"] = s.skipped;
    return {{"schema", kJsonSchema}, {"summary", counts}};
}

std::string SummaryText(const FleetSummary& s, const Subcommand& subcommand) {
    const ordered_json counts = SummaryJson(s, subcommand).at("summary");
    std::string text = std::to_string(s.printers) + (s.printers == 1 ? " printer:" : " printers:");
    bool first = true;
    for (const auto& [name, count] : counts.items()) {
        if (name == "printers" || (name == "interrupted" && count == 0)) continue;
        text += std::string(first ? " " : ", ") + std::to_string(count.get<size_t>()) + " " + name;
        first = false;
    }
    return text;
}

ReportWriter::ReportWriter(const Subcommand& subcommand, Style style, std::FILE* out, std::FILE* err)
    : subcommand_(subcommand), style_(style), out_(out), err_(err) {}

bool ReportWriter::Shown(std::FILE* stream) const {
    // A closed pipe or a full disk: the caller stops starting new work.
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return true;
    if (command_line::ClosedOutput::Is(errno)) closed_ = true;
    return false;
}

bool ReportWriter::Write(const PrinterReport& report) const {
    const bool ended = report.Ended();
    bool kept = true;
    if (ended) {
        std::string error;
        std::string notice;
        kept = subcommand_.Keep(report, &error, &notice);
        if (!notice.empty()) std::fprintf(err_, "autocutctl: %s\n", notice.c_str());
        if (!kept) std::fprintf(err_, "autocutctl: %s\n", error.c_str());
    }
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonLine(subcommand_.ReportJson(report)).c_str());
    } else {
        const std::string text = subcommand_.ReportText(report, style_.several);
        if (!ended && !style_.several) {
            std::fprintf(err_, "autocutctl: %s\n", text.c_str());
        } else if (!ended || ((!subcommand_.Writes() || !style_.quiet) && subcommand_.TextToOutput())) {
            std::fprintf(out_, "%s\n", text.c_str());
        }
    }
    return kept && Shown(out_) && Shown(err_);
}

bool ReportWriter::WriteSummary(const FleetSummary& summary) const {
    if (!subcommand_.Summarised(style_.several)) return true;
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonLine(SummaryJson(summary, subcommand_)).c_str());
    } else if (!style_.quiet || summary.failed > 0 || summary.interrupted > 0) {
        std::fprintf(out_, "%s\n", SummaryText(summary, subcommand_).c_str());
    }
    return Shown(out_);
}

}  // namespace autocut::tools
