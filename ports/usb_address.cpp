#include "usb_address.h"

#include <cstdio>

#include "control_character.h"

namespace autocut::ports {

namespace {

constexpr const char kExpected[] = "expected usb:, usb:VID:PID[/SERIAL] or usb:PATH";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool AllHexDigits(const std::string& text) {
    for (char c : text) {
        if (!IsHexDigit(c)) return false;
    }
    return true;
}

bool ReadId(const std::string& text, unsigned* id) {
    if (text.size() != 4 || !AllHexDigits(text)) return false;
    *id = static_cast<unsigned>(std::stoul(text, nullptr, 16));
    return true;
}

std::string Hex4(unsigned id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id & 0xFFFFu);
    return text;
}

}  // namespace

bool UsbAddress::Names(unsigned vendor, unsigned product, const std::string& serialNumber) const {
    switch (form) {
        case Form::OnlyOne:
            return true;
        case Form::ByName:
            return vendor == vendorId && product == productId && (serial.empty() || serial == serialNumber);
        case Form::Path:
            break;
    }
    return false;
}

std::string UsbAddress::NameOf(unsigned vendor, unsigned product, const std::string& serialNumber) {
    std::string name = "usb:" + Hex4(vendor) + ":" + Hex4(product);
    if (!serialNumber.empty()) name += "/" + serialNumber;
    return name;
}

std::string UsbAddress::ToString() const {
    switch (form) {
        case Form::OnlyOne:
            return "usb:";
        case Form::ByName:
            return NameOf(vendorId, productId, serial);
        case Form::Path:
            break;
    }
    return "usb:" + path;
}

bool UsbAddress::Parse(const std::string& text, UsbAddress* address, std::string* error, Paths paths) {
    auto fail = [error](const std::string& why) {
        *error = std::string(kExpected) + ": " + why;
        return false;
    };
    if (text.compare(0, 4, "usb:") != 0) return fail("not a usb: address");
    const std::string rest = text.substr(4);
    UsbAddress a;
    const bool pathLike = !rest.empty() && (rest[0] == '/' || rest[0] == '\\');
    if (rest.empty()) {
        a.form = Form::OnlyOne;
    } else if (!pathLike && (rest.find(':') != std::string::npos || AllHexDigits(rest))) {
        // VID:PID[/SERIAL]; the serial number may hold anything printable, '/' and ':' too.
        a.form = Form::ByName;
        const size_t colon = rest.find(':');
        if (colon == std::string::npos) return fail("\"" + rest + "\" has no product ID: VID:PID");
        const std::string vendor = rest.substr(0, colon);
        if (!ReadId(vendor, &a.vendorId)) return fail("the vendor ID \"" + vendor + "\" is not four hex digits");
        const size_t slash = rest.find('/', colon + 1);
        const std::string product = rest.substr(colon + 1, slash == std::string::npos ? slash : slash - colon - 1);
        if (!ReadId(product, &a.productId)) return fail("the product ID \"" + product + "\" is not four hex digits");
        if (slash != std::string::npos) {
            a.serial = rest.substr(slash + 1);
            if (a.serial.empty()) return fail("no serial number after \"/\"");
            const std::string control = support::ControlCharacterIn(a.serial);
            if (!control.empty()) return fail("the serial number holds a control character (" + control + ")");
        }
    } else {
        a.form = Form::Path;
        a.path = rest;
        if (paths == Paths::Windows) {
            if (rest.compare(0, 4, "\\\\?\\") != 0 && rest.compare(0, 4, "\\\\.\\") != 0) {
                return fail("\"" + rest + "\" is not a device path (\\\\?\\... or \\\\.\\...)");
            }
            if (rest.size() == 4) return fail("no device after \"" + rest + "\"");
        } else if (rest[0] != '/') {
            return fail("\"" + rest + "\" is not an absolute path (/dev/usb/lp0)");
        }
    }
    *address = a;
    return true;
}

}  // namespace autocut::ports
