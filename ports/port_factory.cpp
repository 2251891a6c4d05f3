#include "port_factory.h"

#include "serial_port.h"
#include "sim_host_port.h"
#include "tcp_port.h"
#ifndef _WIN32
#include "file_stream_port.h"
#endif

namespace autocut::ports {

std::unique_ptr<HostPort> MakePort(const PortAddress& address, const PortOptions& options, std::string* error) {
    switch (address.kind) {
        case PortAddress::Kind::Tcp:
            return std::make_unique<TcpPort>(address.host, address.port, options);
        case PortAddress::Kind::Serial:
            return std::make_unique<SerialPort>(address.path, address.baud, options);
        case PortAddress::Kind::Usb:
#ifdef _WIN32
            *error = "usb: ports are printer-class device files, found on Linux only";
            return nullptr;
#else
            return std::make_unique<FileStreamPort>("usb", address.path, options);
#endif
        case PortAddress::Kind::Sim: {
            auto port = std::make_unique<SimHostPort>(address.path, address.faults);
            if (!port->Load(error)) return nullptr;
            return port;
        }
    }
    *error = "unknown port kind";
    return nullptr;
}

}  // namespace autocut::ports
