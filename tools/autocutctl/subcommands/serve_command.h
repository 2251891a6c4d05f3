#ifndef AUTOCUT_TOOLS_SERVE_COMMAND_H
#define AUTOCUT_TOOLS_SERVE_COMMAND_H

#include <string>

#include "listen_address.h"
#include "subcommand.h"

namespace autocut::tools {

// serve [--listen HOST:PORT] [--open]: the set-up page and its JSON API
// (docs/http-api.md) for the printers given, until interrupted. It prints
// one line, the URL with a fresh token, and works on the printers only when
// a request asks.
class ServeCommand : public Subcommand {
public:
    void Finish() override;
    bool RunsFleet() const override { return true; }
    int RunFleet(const FleetAccess& fleet) const override;

    // Never run once per printer: RunFleet is its run.
    void Run(const PrinterSession& session, PrinterReport& report) const override;
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    std::string ReportText(const PrinterReport& report, bool several) const override;

protected:
    void AddArguments(CLI::App& app) override;

private:
    std::string listenText_ = serve::ListenAddress::kDefault;
    serve::ListenAddress listen_;
    bool open_ = false;
};

}  // namespace autocut::tools

#endif
