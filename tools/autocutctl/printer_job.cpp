#include "printer_job.h"

#include "layer_names.h"

namespace autocut::tools {

namespace {

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    (*static_cast<const PrinterJob::Progress*>(context))(percent);
    return 0;
}

}  // namespace

PrinterJob::PrinterJob(const AutocutLibrary& library, std::string address, ports::PortOptions options, PortWrapper wrap)
    : library_(library), address_(std::move(address)), options_(std::move(options)), wrap_(std::move(wrap)) {}

PrinterReport PrinterJob::Run(const Subcommand& subcommand, const Progress& progress, const std::atomic<bool>& stop,
                              const std::atomic<bool>& stopAtOnce) const {
    PrinterReport report;
    report.port = address_;
    report.message = subcommand.SkipReason(address_);
    if (!report.message.empty()) {
        report.status = PrinterStatus::Skipped;
        report.result = RESULT_OK;
        return report;
    }
    ports::PortOptions options = options_;
    options.stop = &stopAtOnce;
    std::unique_ptr<ports::HostPort> port = ports::OpenPort(address_, options, &report.message);
    if (!port) {
        report.failure = Failure::PortUnavailable;
        return report;
    }
    if (wrap_) port = wrap_(std::move(port));

    EngineHandle engine = library_.Initialize(port.get());
    if (engine == nullptr) {
        report.result = ERR_NO_MEMORY;
        return report;
    }
    // The bar follows the read, or for a write the plan's steps.
    if (progress && !subcommand.Writes()) {
        library_.RegisterCallback(engine, OnProgress, const_cast<Progress*>(&progress));
    }
    subcommand.Run({library_, engine, *port, progress, stop, stopAtOnce}, report);
    library_.Finalize(&engine);
    if (report.result != RESULT_OK && report.detail.empty()) report.detail = port->LastError();
    // Nothing found: the read was cut short by the stop, most likely, and nothing was written.
    if (stopAtOnce.load() && report.status == PrinterStatus::Failed && report.failure == Failure::None &&
        !report.found.has_value()) {
        report.status = PrinterStatus::Interrupted;
        report.failure = Failure::Interrupted;
        report.message = "stopped at once by a second interrupt while the printer was read: nothing was written";
    }
    return report;
}

}  // namespace autocut::tools
