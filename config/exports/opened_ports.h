#ifndef AUTOCUT_CONFIG_OPENED_PORTS_H
#define AUTOCUT_CONFIG_OPENED_PORTS_H

#include <map>
#include <memory>
#include <mutex>

#include "autocut/ports.h"
#include "realigned_port.h"

namespace autocut::config {

// The ports OpenPrinterPort made, so that only those are ever closed (a
// pointer the host made itself, or closed already, is left alone) and the
// calls know a port of their own: its address for "port", its account of a
// failure for "detail", its Save after a write.
class OpenedPorts {
public:
    static OpenedPorts& Instance();

    // Keeps `port`; the pointer a host hands back, which stands for it
    // (RealignedPort).
    PrinterPort* Add(std::unique_ptr<ports::HostPort> port);
    // Closes a port Add kept; false, nothing done, for any other pointer.
    bool Close(PrinterPort* port);
    // The port Add kept under `port`, or null. It stays valid until closed,
    // which the host does only once no call uses it.
    ports::HostPort* Find(PrinterPort* port) const;

private:
    OpenedPorts() = default;

    mutable std::mutex mutex_;
    std::map<PrinterPort*, std::unique_ptr<RealignedPort>> ports_;
};

}  // namespace autocut::config

#endif
