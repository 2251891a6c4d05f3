#ifndef AUTOCUT_PORTS_USB_PRINTER_TREE_H
#define AUTOCUT_PORTS_USB_PRINTER_TREE_H

#include <string>
#include <vector>

#include "autocut/ports.h"

namespace autocut::ports {

// A printer of the USB printing class as sysfs shows it: each usbmisc lpN
// device that the printer driver made, the USB device it belongs to and the
// device file (/dev/usb/lpN).
struct UsbPrinterNode {
    UsbPrinter printer;     // address, path, vendor, product and serial; no device ID
    std::string interface;  // the sysfs folder of its USB interface, which holds ieee1284_id
};

// Every such printer attached now, by path, read from sysfs alone: nothing is
// opened. True with none (no printer, or no printer driver loaded); false with
// the reason when sysfs cannot be read.
bool FindUsbPrinters(std::vector<UsbPrinterNode>* nodes, std::string* error);

// The printers alone, as FindUsbPrinters finds them.
bool FindUsbPrinters(std::vector<UsbPrinter>* printers, std::string* error);

}  // namespace autocut::ports

#endif
