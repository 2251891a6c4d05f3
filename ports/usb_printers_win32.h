#ifndef AUTOCUT_PORTS_USB_PRINTERS_WIN32_H
#define AUTOCUT_PORTS_USB_PRINTERS_WIN32_H

#include <string>
#include <vector>

#include "autocut/ports.h"

namespace autocut::ports {

// What the listing asks the system: the USB printing class's device
// interfaces, and each printer's device ID. SetupAPI answers in use; tests
// answer with recorded data.
class UsbInterfaceSource {
public:
    struct Interface {
        std::string path;  // \\?\usb#vid_04b8&pid_0202#serial#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}
        // The instance IDs of the interface's device and its parents, nearest
        // first: USBPRINT\..., USB\VID_04B8&PID_0202\SERIAL, ...
        std::vector<std::string> instanceIds;
    };
    virtual ~UsbInterfaceSource() = default;
    // The interfaces present now; false with the reason when the system
    // could not be asked.
    virtual bool Interfaces(std::vector<Interface>* found, std::string* error) = 0;
    // The IEEE 1284 device ID of the printer at `path`; false with the reason.
    virtual bool DeviceId(const std::string& path, std::string* id, std::string* error) = 0;
};

// The printers behind the interfaces `source` gives, by path: their vendor,
// product and serial number from the USB device's instance ID, else from
// the interface path. A serial number the system made up (one with an '&')
// is none.
bool ListUsbPrintersFrom(UsbInterfaceSource& source, std::vector<UsbPrinter>* printers, std::string* error);

}  // namespace autocut::ports

#endif
