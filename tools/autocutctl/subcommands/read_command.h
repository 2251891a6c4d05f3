#ifndef AUTOCUT_TOOLS_READ_COMMAND_H
#define AUTOCUT_TOOLS_READ_COMMAND_H

#include "configuration.h"
#include "subcommand.h"

namespace autocut::tools {

// show, top and bottom: the printer's configuration read and told in words,
// all of it or one logo. What it finds is the Configuration read (for top and
// bottom, only that logo of it).
class ReadCommand : public Subcommand {
public:
    enum class Part { All, Top, Bottom };

    explicit ReadCommand(Part part) : part_(part) {}

    void Run(const PrinterSession& session, PrinterReport& report) const override;
    // schema, port, name (when named) and result always; code for results of
    // the library; message (and detail) for a failure; what was read for a
    // successful read, the configuration document among it.
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    std::string ReportText(const PrinterReport& report, bool several) const override;

private:
    Part part_;
};

}  // namespace autocut::tools

#endif
