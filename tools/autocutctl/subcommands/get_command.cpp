#include "get_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>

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
    app.add_option("--output-dir", outputDir_, "write each printer's document to DIR/NAME.json")
        ->type_name("DIR");
    backupOption_ = app.add_option("--backup", backupWord_,
                                   "keep a file replaced: numbered, existing (the default), simple or none")
                        ->type_name("[=CONTROL]")
                        ->expected(0, 1);
    app.add_option("-S,--suffix", suffix_, "the simple backup's suffix (~)")->type_name("SUFFIX");
}

void GetCommand::Finish() {
    using command_line::Require;
    if (outputPath_ == "-") outputPath_.clear();  // standard output, where get prints without -o
    std::string file;
    std::string error;
    Require(outputPath_.empty() || outputDir_.empty(), "get: -o and --output-dir: give one of them", Name());
    Require(outputPath_.empty() || OutputFile(outputPath_, &file, &error), error, Name());
    if (!outputDir_.empty()) {
        // A folder not there yet is made with the first document written,
        // in a folder that is there: nothing is made for a run that fails first.
        std::filesystem::path folder(outputDir_);
        if (!folder.has_filename()) folder = folder.parent_path();
        const std::filesystem::path parent = folder.has_parent_path() ? folder.parent_path() : ".";
        std::error_code failed;
        const bool exists = std::filesystem::exists(folder, failed);
        Require(exists ? std::filesystem::is_directory(folder, failed) : std::filesystem::is_directory(parent, failed),
                "get --output-dir " + outputDir_ + (exists ? ": not a folder" : ": no such folder, nor one to make it in"),
                Name());
    }
    const bool backup = backupOption_ != nullptr && backupOption_->count() > 0;
    Require(!backup || !(outputPath_.empty() && outputDir_.empty()),
            "get --backup keeps a file that -o or --output-dir replaces: give one of them", Name());
    Require(suffix_.empty() || backup, "get --suffix names a backup: give --backup too", Name());
    // As cp takes them: the environment's control and suffix where the command line gives none.
    const char* const versionControl = std::getenv("VERSION_CONTROL");
    const char* const simpleSuffix = std::getenv("SIMPLE_BACKUP_SUFFIX");
    FileBackup::Control control = FileBackup::Control::None;
    if (backup) {
        std::string word = backupWord_;
        if (word.empty() && versionControl != nullptr && *versionControl != '\0') {
            word = versionControl;
            const bool known = FileBackup::ParseControl(word, &control, &error);
            Require(known, known ? "" : "VERSION_CONTROL" + error.substr(error.find(':')), Name());
        }
        Require(FileBackup::ParseControl(word.empty() ? "existing" : word, &control, &error), error, Name());
    }
    std::string suffix = suffix_;
    if (suffix.empty() && simpleSuffix != nullptr) suffix = simpleSuffix;
    Require(suffix.find_first_of("/\\") == std::string::npos,
            "get --suffix " + suffix + ": a suffix holds no folder", Name());
    backup_ = FileBackup(control, suffix.empty() ? "~" : suffix);
}

void GetCommand::CheckPrinters(const std::vector<PrinterEntry>& printers) {
    command_line::Require(outputPath_.empty() || printers.size() == 1,
                          "get -o writes one printer's document: name one printer, or leave out -o", Name());
    if (!outputDir_.empty()) files_.emplace(outputDir_, printers, Name());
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

bool GetCommand::Keep(const PrinterReport& report, std::string* error, std::string* notice) const {
    const std::string path = files_ ? files_->PathOf(report.port) : outputPath_;
    if (path.empty()) return true;
    if (files_) {
        std::error_code failed;
        if (!std::filesystem::create_directory(outputDir_, failed) && failed) {
            *error = "cannot make the folder " + outputDir_ + ": " + failed.message();
            return false;
        }
    }
    // Looked at again: something else may have been put there meanwhile.
    std::string file;
    if (!OutputFile(path, &file, error)) return false;
    std::error_code failed;
    const bool replacing = std::filesystem::exists(file, failed);
    std::string kept;
    if (replacing && !backup_.Keep(file, &kept, error)) return false;
    if (!WriteFileAtomically(file, ConfigurationDocument::Text(FoundIn<Configuration>(report)), error)) return false;
    if (replacing) *notice = "replaced " + path + (kept.empty() ? "" : " (the old one kept as " + kept + ")");
    return true;
}

}  // namespace autocut::tools
