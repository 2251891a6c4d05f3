#ifndef AUTOCUT_TOOLS_GET_COMMAND_H
#define AUTOCUT_TOOLS_GET_COMMAND_H

#include <string>

#include "configuration.h"
#include "subcommand.h"

namespace autocut::tools {

// get [-o FILE]: the printer's configuration as a document, on standard
// output or in FILE (a regular file, or a new one; links are followed, and
// - is standard output). What it finds is the Configuration read.
class GetCommand : public Subcommand {
public:
    explicit GetCommand(std::string outputPath = "") : outputPath_(std::move(outputPath)) {}

    // Refuses a FILE that is not a regular file (a device, a FIFO, a folder).
    void Finish() override;
    void CheckPrinterCount(size_t printers) const override;
    void Run(const PrinterSession& session, PrinterReport& report) const override;
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    // One printer's document alone, or `PORT: {document}` a line each when several.
    std::string ReportText(const PrinterReport& report, bool several) const override;
    // -o: the document, saved safely (a temporary file renamed over FILE,
    // or over the file its links lead to), once FILE is checked again.
    bool Keep(const PrinterReport& report, std::string* error) const override;
    bool TextToOutput() const override { return outputPath_.empty(); }
    bool Summarised(bool several) const override { return several; }

protected:
    void AddArguments(CLI::App& app) override;

private:
    std::string outputPath_;
};

}  // namespace autocut::tools

#endif
