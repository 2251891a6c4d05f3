#ifndef AUTOCUT_PORTS_PORT_ADDRESS_H
#define AUTOCUT_PORTS_PORT_ADDRESS_H

#include <cstdint>
#include <string>

namespace autocut::ports {

// An address of a built-in scheme:
//   tcp://HOST[:PORT]        raw TCP, port 9100 unless given; [V6] for IPv6
//   serial:DEVICE[?baud=N]   a serial line, 8N1, 38400 baud unless given
//   usb:PATH                 a printer-class device file (/dev/usb/lp0)
struct PortAddress {
    enum class Kind { Tcp, Serial, Usb };
    Kind kind = Kind::Tcp;
    std::string host;
    int port = 9100;
    std::string path;  // serial or usb device
    uint32_t baud = 38400;

    // false with a reason when the text is not such an address.
    static bool Parse(const std::string& text, PortAddress* address, std::string* error);
};

}  // namespace autocut::ports

#endif
