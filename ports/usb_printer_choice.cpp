#include "usb_printer_choice.h"

#include <set>

namespace autocut::ports {

namespace {

std::string Count(size_t n) {
    static const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    return n < sizeof kWords / sizeof kWords[0] ? kWords[n] : std::to_string(n);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// How to tell the printers apart: their names while those differ, else
// their devices, which always do.
std::string OneOf(const std::vector<UsbPrinter>& printers) {
    std::vector<std::string> names, paths;
    for (const UsbPrinter& p : printers) {
        names.push_back(p.address);
        paths.push_back("usb:" + p.path);
    }
    if (std::set<std::string>(names.begin(), names.end()).size() == names.size()) return Joined(names);
    return "give the device: " + Joined(paths);
}

std::string Attached(const std::vector<UsbPrinter>& attached) {
    std::vector<std::string> names;
    for (const UsbPrinter& p : attached) names.push_back(p.address + " (" + p.path + ")");
    return Joined(names);
}

}  // namespace

bool ChooseUsbPrinter(const UsbAddress& address, const std::vector<UsbPrinter>& attached, UsbPrinter* chosen,
                      std::string* error) {
    std::vector<UsbPrinter> named;
    for (const UsbPrinter& p : attached) {
        const bool hit = address.form == UsbAddress::Form::Path ? p.path == address.path
                                                                : address.Names(p.vendorId, p.productId, p.serial);
        if (hit) named.push_back(p);
    }
    if (named.size() == 1) {
        *chosen = named.front();
        return true;
    }
    if (attached.empty()) {
        *error = "no USB printer is attached";
    } else if (named.empty()) {
        *error = "no USB printer attached is " + address.ToString() + "; attached: " + Attached(attached);
    } else if (address.form == UsbAddress::Form::OnlyOne) {
        const std::string list = OneOf(named);
        *error = Count(named.size()) + " USB printers are attached: name one" +
                 (list.rfind("give", 0) == 0 ? ", or " : ": ") + list;
    } else {
        const std::string list = OneOf(named);
        const bool bySerial = address.serial.empty() && list.rfind("give", 0) != 0;
        *error = Count(named.size()) + " USB printers are " + address.ToString().substr(4) + ": " +
                 (bySerial ? "name one by its serial number: " : "") + list;
    }
    return false;
}

}  // namespace autocut::ports
