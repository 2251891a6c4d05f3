#ifndef AUTOCUT_PORTS_PORT_ADDRESS_H
#define AUTOCUT_PORTS_PORT_ADDRESS_H

#include <cstdint>
#include <string>

#include "sim_faults.h"

namespace autocut::ports {

// Where a printer is:
//   tcp://HOST[:PORT]        raw TCP, port 9100 unless given; [V6] for IPv6
//   serial:DEVICE[?baud=N]   a serial line, 8N1, 38400 baud unless given
//   usb:PATH                 a printer-class device file (/dev/usb/lp0)
//   sim[:STATEFILE][?FAULTS] the built-in virtual printer; faults as
//                            "stall=3,chunk=4" (see SimFaults)
struct PortAddress {
    enum class Kind { Tcp, Serial, Usb, Sim };
    Kind kind = Kind::Sim;
    std::string host;
    int port = 9100;
    std::string path;  // serial device, usb device, or sim state file
    uint32_t baud = 38400;
    sim::SimFaults faults;

    // false with a reason when the text is not an address.
    static bool Parse(const std::string& text, PortAddress* address, std::string* error);
};

}  // namespace autocut::ports

#endif
