#ifndef AUTOCUT_PORTS_PORT_FACTORY_H
#define AUTOCUT_PORTS_PORT_FACTORY_H

#include <memory>
#include <string>

#include "host_port.h"
#include "port_address.h"

namespace autocut::ports {

// Makes the port an address names. Nothing is opened yet: connections are
// made by the first command. Null, with a reason, when the port cannot exist
// here (usb: off Linux, a sim state file that cannot be read).
std::unique_ptr<HostPort> MakePort(const PortAddress& address, const PortOptions& options, std::string* error);

}  // namespace autocut::ports

#endif
