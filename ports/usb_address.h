#ifndef AUTOCUT_PORTS_USB_ADDRESS_H
#define AUTOCUT_PORTS_USB_ADDRESS_H

#include <string>

namespace autocut::ports {

// A usb: address, one of
//   usb:                  the one printer of the USB printing class attached
//   usb:VID:PID           the one printer of that vendor and product (four hex
//                         digits each, either case)
//   usb:VID:PID/SERIAL    the printer of that vendor, product and serial number
//   usb:PATH              one device: an absolute path on Linux (/dev/usb/lp0),
//                         a device interface path on Windows (\\?\usb#... or \\.\...)
// The first three are names, resolved to a device when the port connects.
struct UsbAddress {
    enum class Form { OnlyOne, ByName, Path };
    // How device paths are written: each system's parse takes its own.
    enum class Paths { Posix, Windows };
#ifdef _WIN32
    static constexpr Paths kNativePaths = Paths::Windows;
#else
    static constexpr Paths kNativePaths = Paths::Posix;
#endif

    Form form = Form::OnlyOne;
    unsigned vendorId = 0;   // ByName
    unsigned productId = 0;  // ByName
    std::string serial;      // ByName; empty: any serial number
    std::string path;        // Path

    // Whether a printer of this vendor, product and serial number is one the
    // address names. A path names no printer by these.
    bool Names(unsigned vendor, unsigned product, const std::string& serialNumber) const;

    // The address as written canonically: "usb:", "usb:04B8:0202/A1", "usb:/dev/usb/lp0".
    std::string ToString() const;

    // The name of a printer: "usb:04B8:0202/A1", or "usb:04B8:0202" without a serial number.
    static std::string NameOf(unsigned vendor, unsigned product, const std::string& serialNumber);

    // Reads a whole address, "usb:" included. False with the reason,
    // *address unchanged, for anything else.
    static bool Parse(const std::string& text, UsbAddress* address, std::string* error, Paths paths = kNativePaths);
};

}  // namespace autocut::ports

#endif
