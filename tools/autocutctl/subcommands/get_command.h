#ifndef AUTOCUT_TOOLS_GET_COMMAND_H
#define AUTOCUT_TOOLS_GET_COMMAND_H

#include <optional>
#include <string>

#include "configuration.h"
#include "file_backup.h"
#include "printer_files.h"
#include "subcommand.h"

namespace CLI {
class Option;
}

namespace autocut::tools {

// get [-o FILE | --output-dir DIR] [--backup[=CONTROL]] [-S SUFFIX]: the
// printer's configuration as a document, on standard output, in FILE (a
// regular file, or a new one; links are followed, and - is standard
// output), or each printer's in DIR/NAME.json (PrinterFiles). A file
// replaced is said on standard error, and kept as --backup says. What it
// finds is the Configuration read.
class GetCommand : public Subcommand {
public:
    explicit GetCommand(std::string outputPath = "") : outputPath_(std::move(outputPath)) {}

    // Refuses a FILE that is not a regular file (a device, a FIFO, a folder).
    void Finish() override;
    void CheckPrinters(const std::vector<PrinterEntry>& printers) override;
    void Run(const PrinterSession& session, PrinterReport& report) const override;
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    // One printer's document alone, or `PORT: {document}` a line each when several.
    std::string ReportText(const PrinterReport& report, bool several) const override;
    // -o, --output-dir: the document, saved safely (a temporary file renamed
    // over FILE, or over the file its links lead to), once FILE is checked
    // again; the old one kept first when --backup asks.
    bool Keep(const PrinterReport& report, std::string* error, std::string* notice) const override;
    bool TextToOutput() const override { return outputPath_.empty() && outputDir_.empty(); }
    bool Summarised(bool several) const override { return several; }

protected:
    void AddArguments(CLI::App& app) override;

private:
    std::string outputPath_;
    std::string outputDir_;
    std::string backupWord_;
    std::string suffix_;
    CLI::Option* backupOption_ = nullptr;
    FileBackup backup_;
    std::optional<PrinterFiles> files_;  // --output-dir's, once the printers are known
};

}  // namespace autocut::tools

#endif
