#include "get_command.h"

#include <CLI/CLI.hpp>

#include "atomic_file.h"
#include "configuration_document.h"
#include "plan_output.h"
#include "plan_runner.h"
#include "report_output.h"
#include "usage_error.h"

namespace autocut::tools {

void GetCommand::AddArguments(CLI::App& app) {
    app.add_option("-o,--output", outputPath_, "write the document to FILE instead (one printer)")->type_name("FILE");
}

void GetCommand::CheckPrinterCount(size_t printers) const {
    command_line::Require(outputPath_.empty() || printers == 1,
                          "get -o writes one printer's document: name one printer, or leave out -o", Name());
}

void GetCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    Configuration current;
    report.result = ReadConfiguration(session.library, session.engine, &current);
    if (report.result != RESULT_OK) return;
    report.found = current;
    report.status = PrinterStatus::Unchanged;
}

nlohmann::ordered_json GetCommand::ReportJson(const PrinterReport& report) const {
    nlohmann::ordered_json j = ReportHead(report);
    AddCause(j, CauseOf(report));
    if (HasFound<Configuration>(report)) j["configuration"] = DocumentJson(FoundIn<Configuration>(report));
    return j;
}

std::string GetCommand::ReportText(const PrinterReport& report, bool several) const {
    if (const std::optional<Cause> cause = CauseOf(report)) return NotEndedHead(report) + CauseText(*cause);
    const nlohmann::ordered_json document = DocumentJson(FoundIn<Configuration>(report));
    return several ? Label(report) + ": " + JsonLine(document) : document.dump(2);
}

bool GetCommand::Keep(const PrinterReport& report, std::string* error) const {
    if (outputPath_.empty()) return true;
    return WriteFileAtomically(outputPath_, ConfigurationDocument::Text(FoundIn<Configuration>(report)), error);
}

}  // namespace autocut::tools
