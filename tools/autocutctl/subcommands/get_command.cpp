#include "get_command.h"

#include <CLI/CLI.hpp>

#include "atomic_file.h"
#include "configuration_document.h"
#include "file_target.h"
#include "plan_output.h"
#include "plan_runner.h"
#include "report_output.h"
#include "usage_error.h"

namespace autocut::tools {

namespace {

// The file that get -o writes: a regular file or a new one, through any
// links. Anything else is refused: the safe save would replace a device or
// a FIFO with a file, and write to neither.
bool OutputFile(const std::string& path, std::string* file, std::string* error) {
    const support::FileTarget target = support::FileTarget::Of(path);
    if (!target.Writable()) {
        const std::string named = target.Path() == path ? path : path + " (a link to " + target.Path() + ")";
        *error = "get -o " + named + " is " + target.Description() +
                 ", not a regular file: -o writes a regular file, or - for standard output";
        return false;
    }
    *file = target.Path();
    return true;
}

}  // namespace

void GetCommand::AddArguments(CLI::App& app) {
    app.add_option("-o,--output", outputPath_, "write the document to FILE instead (one printer; - is stdout)")
        ->type_name("FILE");
}

void GetCommand::Finish() {
    if (outputPath_ == "-") outputPath_.clear();  // standard output, where get prints without -o
    std::string file;
    std::string error;
    command_line::Require(outputPath_.empty() || OutputFile(outputPath_, &file, &error), error, Name());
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
    if (const std::optional<Cause> cause = CauseOf(report)) return Label(report) + ": failed: " + CauseText(*cause);
    const nlohmann::ordered_json document = DocumentJson(FoundIn<Configuration>(report));
    return several ? Label(report) + ": " + JsonLine(document) : document.dump(2);
}

bool GetCommand::Keep(const PrinterReport& report, std::string* error) const {
    if (outputPath_.empty()) return true;
    // Looked at again: something else may have been put there meanwhile.
    std::string file;
    return OutputFile(outputPath_, &file, error) &&
           WriteFileAtomically(file, ConfigurationDocument::Text(FoundIn<Configuration>(report)), error);
}

}  // namespace autocut::tools
