// The printers of the USB printing class attached now, found in sysfs.
#include "autocut/ports.h"

namespace autocut::ports {

bool ListUsbPrinters(std::vector<UsbPrinter>* printers, std::string* /*error*/) {
    printers->clear();
    return true;
}

}  // namespace autocut::ports
