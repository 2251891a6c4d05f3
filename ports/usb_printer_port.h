#ifndef AUTOCUT_PORTS_USB_PRINTER_PORT_H
#define AUTOCUT_PORTS_USB_PRINTER_PORT_H

#include "file_stream_port.h"
#include "usb_address.h"

namespace autocut::ports {

// A USB printer by name (usb:, usb:VID:PID[/SERIAL]): each connection finds
// the device file that has it now, so a printer plugged in later, or
// replugged between connections, is found where it went.
class UsbPrinterPort : public FileStreamPort {
public:
    UsbPrinterPort(UsbAddress address, PortOptions options);

    // The name, and the device it was last found at: "usb:04B8:0202/A1 (/dev/usb/lp1)".
    std::string Describe() const override;

protected:
    bool Connect(int timeoutMs, std::string* error) override;

private:
    UsbAddress address_;
};

}  // namespace autocut::ports

#endif
