// The printers of the USB printing class attached now, found in sysfs, each
// with the IEEE 1284 device ID it reports.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "autocut/ports.h"
#include "guarded_call.h"
#include "permission_hint.h"
#include "usb_printer_tree.h"

namespace autocut::ports {

namespace {

// The printer class's request for the device ID (LPIOC_GET_DEVICE_ID of
// <linux/lp.h>, which needs the kernel's own headers): the ID as the printer
// sent it, after two bytes of its length, big-endian, those two included.
constexpr size_t kIdCapacity = 1024;
constexpr unsigned long kGetDeviceId = _IOC(_IOC_READ, 'P', 1, kIdCapacity);

// Reads the ID from the device file, opened for reading only and without
// waiting: nothing is ever written to the printer here. False with why not.
bool ReadDeviceIdFromDevice(const std::string& path, std::string* id, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        *why = std::string(cause == EACCES || cause == EPERM ? "no permission to open " : "cannot open ") + path +
               ": " + std::strerror(cause);
        if (cause == EACCES || cause == EPERM) *why += PermissionHint(path);
        return false;
    }
    unsigned char buffer[kIdCapacity] = {};
    const int result = ::ioctl(fd, kGetDeviceId, buffer);
    const int cause = errno;
    ::close(fd);
    if (result < 0) {
        *why = "cannot read the device ID of " + path + ": " + std::strerror(cause);
        return false;
    }
    const size_t length = std::min<size_t>((size_t{buffer[0]} << 8) | buffer[1], kIdCapacity);
    if (length <= 2) {
        *why = path + " reports no device ID";
        return false;
    }
    *id = std::string(reinterpret_cast<const char*>(buffer) + 2, length - 2);
    return true;
}

// The copy the printer driver keeps in sysfs, without the length.
std::string DeviceIdAttribute(const std::string& interface) {
    std::ifstream in(interface + "/ieee1284_id", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string id = text.str();
    while (!id.empty() && (id.back() == '\n' || id.back() == '\0')) id.pop_back();
    return id;
}

}  // namespace

bool ListUsbPrinters(std::vector<UsbPrinter>* printers, std::string* error) {
    return GuardedCall(false, error, [&] {
        std::vector<UsbPrinterNode> nodes;
        std::string why;
        if (!FindUsbPrinters(&nodes, &why)) {
            if (error != nullptr) *error = why;
            return false;
        }
        printers->clear();
        for (UsbPrinterNode& node : nodes) {
            UsbPrinter& p = node.printer;
            std::string problem;
            if (!ReadDeviceIdFromDevice(p.path, &p.deviceId, &problem)) {
                p.deviceId = DeviceIdAttribute(node.interface);
                if (p.deviceId.empty()) p.problem = problem;
            }
            printers->push_back(p);
        }
        return true;
    });
}

}  // namespace autocut::ports
