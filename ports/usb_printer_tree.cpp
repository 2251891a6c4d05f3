#include "usb_printer_tree.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "usb_address.h"

namespace autocut::ports {

namespace {

constexpr const char kClass[] = "/sys/class/usbmisc";

std::string ReadAttribute(const std::string& path, bool* found = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (found != nullptr) *found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A folder path with its "." and ".." taken out; sysfs links are relative
// and name no further links on their way.
std::string Normalized(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string joined;
    for (const std::string& part : parts) joined += "/" + part;
    return joined.empty() ? "/" : joined;
}

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Where the class entry leads: the lpN folder under the printer's interface.
std::string DeviceFolder(const std::string& entry) {
    char target[4096];
    const ssize_t n = ::readlink(entry.c_str(), target, sizeof target - 1);
    if (n <= 0) return entry;
    target[n] = '\0';
    return Normalized(target[0] == '/' ? std::string(target) : Parent(entry) + "/" + target);
}

bool ReadId(const std::string& path, unsigned* id) {
    const std::string text = ReadAttribute(path);
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    *id = static_cast<unsigned>(std::stoul(text, nullptr, 16));
    return true;
}

// The device file the kernel named in the uevent, else the usual place.
std::string DevicePath(const std::string& folder, const std::string& name) {
    std::istringstream uevent(ReadAttribute(folder + "/uevent"));
    for (std::string line; std::getline(uevent, line);) {
        if (line.rfind("DEVNAME=", 0) == 0 && line.size() > 8) {
            const std::string devname = line.substr(8);
            return devname[0] == '/' ? devname : "/dev/" + devname;
        }
    }
    return "/dev/usb/" + name;
}

bool IsPrinterEntry(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "lp") == 0 &&
           name.find_first_not_of("0123456789", 2) == std::string::npos;
}

// Filled from the folders above lpN: the first that has idVendor is the USB
// device, the one below it its interface. False when there is none, as for a
// printer unplugged while it is read.
bool ReadNode(const std::string& name, UsbPrinterNode* node) {
    const std::string folder = DeviceFolder(std::string(kClass) + "/" + name);
    std::string below = folder;
    for (std::string up = Parent(folder); up != "/" && up != "/sys"; below = up, up = Parent(up)) {
        if (!Exists(up + "/idVendor")) continue;
        UsbPrinter& p = node->printer;
        if (!ReadId(up + "/idVendor", &p.vendorId) || !ReadId(up + "/idProduct", &p.productId)) return false;
        p.serial = ReadAttribute(up + "/serial");
        p.path = DevicePath(folder, name);
        UsbAddress byName;
        std::string ignored;
        // A serial number no address can hold (a control character in it) names nothing.
        if (!UsbAddress::Parse(UsbAddress::NameOf(p.vendorId, p.productId, p.serial), &byName, &ignored)) {
            p.serial.clear();
        }
        p.address = UsbAddress::NameOf(p.vendorId, p.productId, p.serial);
        node->interface = below;
        return true;
    }
    return false;
}

}  // namespace

bool FindUsbPrinters(std::vector<UsbPrinterNode>* nodes, std::string* error) {
    nodes->clear();
    DIR* folder = ::opendir(kClass);
    if (folder == nullptr) {
        // No printer driver loaded: no printer.
        if (errno == ENOENT) return true;
        *error = std::string("cannot read ") + kClass + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        if (IsPrinterEntry(entry->d_name)) names.push_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        UsbPrinterNode node;
        if (ReadNode(name, &node)) nodes->push_back(node);
    }
    // lp2 before lp10.
    std::sort(nodes->begin(), nodes->end(), [](const UsbPrinterNode& a, const UsbPrinterNode& b) {
        const std::string& x = a.printer.path;
        const std::string& y = b.printer.path;
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return true;
}

bool FindUsbPrinters(std::vector<UsbPrinter>* printers, std::string* error) {
    std::vector<UsbPrinterNode> nodes;
    if (!FindUsbPrinters(&nodes, error)) return false;
    printers->clear();
    for (const UsbPrinterNode& node : nodes) printers->push_back(node.printer);
    return true;
}

}  // namespace autocut::ports
