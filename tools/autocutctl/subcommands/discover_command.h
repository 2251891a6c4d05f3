#ifndef AUTOCUT_TOOLS_DISCOVER_COMMAND_H
#define AUTOCUT_TOOLS_DISCOVER_COMMAND_H

#include <string>
#include <vector>

#include "candidate.h"
#include "network_range.h"
#include "subcommand.h"

namespace autocut::tools {

// discover: the printers this machine can reach. The USB printers and the
// serial lines attached, and with --network the hosts of a range that accept
// a raw-TCP connection; with --probe, only those that answer a read of
// setting 100 as this printer does (nothing is written). Printed as a table,
// as JSON lines, or with -o as a ports file. Its Run is the probe of one
// candidate, whose report finds the Configuration read (setting 100 alone).
class DiscoverCommand : public Subcommand {
public:
    void Finish() override;
    bool TakesPrinters() const override { return false; }
    int RunAlone(const StandaloneRun& run) const override;

    void Run(const PrinterSession& session, PrinterReport& report) const override;
    // For a probe: schema, port, result and code, then value (setting 100)
    // when it answered, or message and detail when it did not.
    nlohmann::ordered_json ReportJson(const PrinterReport& report) const override;
    // "ADDRESS: setting 100: 66", or "ADDRESS: failed: WHY".
    std::string ReportText(const PrinterReport& report, bool several) const override;

protected:
    void AddArguments(CLI::App& app) override;

private:
    // The candidates of the kinds asked for; false when a listing failed
    // (said on run.err), those of the others kept.
    bool Gather(const StandaloneRun& run, std::vector<Candidate>* candidates) const;
    // Keeps the candidates that answer; returns how many were dropped, or
    // -1 when the library could not be loaded (said on run.err).
    long Probe(const StandaloneRun& run, std::vector<Candidate>* candidates) const;

    // As typed.
    std::vector<std::string> networkTexts_;
    std::vector<std::string> kindTexts_;
    std::string connectTimeoutText_ = "1s";
    bool largeRange_ = false;
    bool probe_ = false;
    std::string outputPath_;
    // Checked.
    std::vector<NetworkRange> networks_;
    bool usb_ = true;
    bool serial_ = true;
    bool tcp_ = false;
    int connectTimeoutMs_ = 1000;
};

}  // namespace autocut::tools

#endif
