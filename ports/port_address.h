#ifndef AUTOCUT_PORTS_PORT_ADDRESS_H
#define AUTOCUT_PORTS_PORT_ADDRESS_H

#include <string>

#include "serial_line.h"
#include "usb_address.h"

namespace autocut::ports {

// An address of a built-in scheme:
//   tcp://HOST[:PORT]        raw TCP, port 9100 unless given; [V6] for IPv6
//   serial:DEVICE[?OPTIONS]  a serial line, 38400 8N1 without flow control
//                            unless OPTIONS say otherwise (see SerialLine)
//   usb:[VID:PID[/SERIAL]|PATH]  a USB printer by name, or its device (see UsbAddress)
struct PortAddress {
    enum class Kind { Tcp, Serial, Usb };
    Kind kind = Kind::Tcp;
    std::string host;
    int port = 9100;
    std::string path;  // serial device, or usb device when given by path
    SerialLine serial;
    UsbAddress usb;

    // false with a reason when the text is not such an address.
    static bool Parse(const std::string& text, PortAddress* address, std::string* error);
};

}  // namespace autocut::ports

#endif
