#ifndef AUTOCUT_CONFIG_PRINTER_CALL_H
#define AUTOCUT_CONFIG_PRINTER_CALL_H

#include <nlohmann/json.hpp>
#include <string>

#include "autocut/ports.h"
#include "autocut_library.h"

namespace autocut::config {

// One call's printer: the host's port, an engine of the call's own around
// it, and what the call's objects say of the port.
class PrinterCall {
public:
    explicit PrinterCall(PrinterPort* port);
    ~PrinterCall();
    PrinterCall(const PrinterCall&) = delete;
    PrinterCall& operator=(const PrinterCall&) = delete;

    // Makes the engine; false when there is no memory for it.
    bool Start();
    EngineHandle Engine() const { return engine_; }
    const support::AutocutLibrary& Library() const { return library_; }

    // {"schema": 1}, with "port" for a port OpenPrinterPort made.
    const nlohmann::ordered_json& Head() const { return head_; }
    // The port's own account of the last failure, for "detail"; empty for
    // a port the host made, which has none to give.
    std::string Detail() const;
    // Keeps what the printer now holds where an opened port keeps it (a
    // virtual printer's file); false with the reason when that failed.
    bool Save(std::string* error) const;

private:
    const support::AutocutLibrary& library_;
    PrinterPort* port_;
    ports::HostPort* opened_;  // the port as OpenPrinterPort made it, or null
    EngineHandle engine_ = nullptr;
    nlohmann::ordered_json head_;
};

}  // namespace autocut::config

#endif
