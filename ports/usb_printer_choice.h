#ifndef AUTOCUT_PORTS_USB_PRINTER_CHOICE_H
#define AUTOCUT_PORTS_USB_PRINTER_CHOICE_H

#include <string>
#include <vector>

#include "autocut/ports.h"
#include "usb_address.h"

namespace autocut::ports {

// The one printer, of those attached now, that a usb: address reaches: by
// name it must be exactly one, by path the one there. False when none or
// several are, with the reason naming what is attached, so that the user can
// name the one meant.
bool ChooseUsbPrinter(const UsbAddress& address, const std::vector<UsbPrinter>& attached, UsbPrinter* chosen,
                      std::string* error);

}  // namespace autocut::ports

#endif
