#include "usb_printer_port.h"

#include "usb_printer_choice.h"
#include "usb_printer_tree.h"

namespace autocut::ports {

UsbPrinterPort::UsbPrinterPort(UsbAddress address, PortOptions options)
    : FileStreamPort("usb", "", std::move(options)), address_(std::move(address)) {}

std::string UsbPrinterPort::Describe() const {
    const std::string name = address_.ToString();
    return Path().empty() ? name : name + " (" + Path() + ")";
}

bool UsbPrinterPort::Connect(int timeoutMs, std::string* error) {
    std::vector<UsbPrinter> attached;
    UsbPrinter chosen;
    if (!FindUsbPrinters(&attached, error) || !ChooseUsbPrinter(address_, attached, &chosen, error)) return false;
    SetPath(chosen.path);
    if (FileStreamPort::Connect(timeoutMs, error)) return true;
    *error = address_.ToString() + " is " + chosen.path + ": " + *error;
    return false;
}

}  // namespace autocut::ports
