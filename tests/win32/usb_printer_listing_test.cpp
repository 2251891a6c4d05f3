// The USB printer listing from recorded interface data: vendor, product and
// serial number from the instance IDs or the path, made-up serial numbers
// dropped, the order by path, and device IDs that could not be read. Then
// the system's own list, which under Wine holds no printer.
#include "usb_printers_win32.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using autocut::ports::ListUsbPrintersFrom;
using autocut::ports::UsbInterfaceSource;
using autocut::ports::UsbPrinter;

constexpr const char* kGuid = "{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

class RecordedInterfaces : public UsbInterfaceSource {
public:
    std::vector<Interface> interfaces;
    std::map<std::string, std::string> deviceIds;  // by path; a path missing has none
    bool answers = true;

    bool Interfaces(std::vector<Interface>* found, std::string* error) override {
        if (!answers) {
            *error = "cannot list the USB printers: recorded refusal";
            return false;
        }
        *found = interfaces;
        return true;
    }
    bool DeviceId(const std::string& path, std::string* id, std::string* error) override {
        const auto it = deviceIds.find(path);
        if (it == deviceIds.end()) {
            *error = "cannot open " + path + ": Access denied (error 5)";
            return false;
        }
        *id = it->second;
        return true;
    }
};

std::string PathOf(const std::string& ids, const std::string& instance) {
    return "\\\\?\\usb#" + ids + "#" + instance + "#" + kGuid;
}

TEST(UsbPrinterListing, TakesTheNamesFromTheInstanceIdsOrThePath) {
    struct Case {
        const char* what;
        std::vector<std::string> instanceIds;
        std::string path;
        std::string address;
        unsigned vendorId;
        unsigned productId;
        std::string serial;
    } const cases[] = {
        {"a serial number",
         {"USBPRINT\\ACMET1\\7&2A3B&0&USB001", "USB\\VID_04B8&PID_0202\\J2SF012345"},
         PathOf("vid_04b8&pid_0202", "j2sf012345"), "usb:04B8:0202/J2SF012345", 0x04B8, 0x0202, "J2SF012345"},
        {"a serial number the system made up",
         {"USBPRINT\\ACMET1\\7&2A3B&0&USB001", "USB\\VID_0519&PID_0001\\5&1C2D3E&0&2"},
         PathOf("vid_0519&pid_0001", "5&1c2d3e&0&2"), "usb:0519:0001", 0x0519, 0x0001, ""},
        {"one function of a composite device",
         {"USBPRINT\\ACMET2\\8&11&0&USB002", "USB\\VID_1504&PID_0006&MI_01\\7&3F&0&0001",
          "USB\\VID_1504&PID_0006\\S0123"},
         PathOf("vid_1504&pid_0006&mi_01", "7&3f&0&0001"), "usb:1504:0006/S0123", 0x1504, 0x0006, "S0123"},
        {"a function whose device has no serial number",
         {"USB\\VID_1504&PID_0006&MI_01\\7&3F&0&0001", "USB\\VID_1504&PID_0006\\6&AB&0&1"},
         PathOf("vid_1504&pid_0006&mi_01", "7&3f&0&0001"), "usb:1504:0006", 0x1504, 0x0006, ""},
        {"lower case", {"usb\\vid_04b8&pid_0e28\\abc"}, PathOf("vid_04b8&pid_0e28", "abc"), "usb:04B8:0E28/abc",
         0x04B8, 0x0E28, "abc"},
        {"no instance IDs: the path, its serial number in capitals", {}, PathOf("vid_04b8&pid_0202", "k1"),
         "usb:04B8:0202/K1", 0x04B8, 0x0202, "K1"},
        {"instance IDs of no USB device: the path",
         {"USBPRINT\\ACMET1\\7&2A3B&0&USB001", "ROOT\\USB\\0000"},
         PathOf("vid_04b8&pid_0202", "6&1&0&3"), "usb:04B8:0202", 0x04B8, 0x0202, ""},
        {"IDs that are not four hex digits: the path",
         {"USB\\VID_04G8&PID_0202\\X", "USB\\VID_04B&PID_0202\\X"},
         PathOf("vid_04b8&pid_0202", "Y"), "usb:04B8:0202/Y", 0x04B8, 0x0202, "Y"},
        {"nothing to go by: its path", {"USBPRINT\\X\\1"}, "\\\\?\\usbprint#x#1#guid",
         "usb:\\\\?\\usbprint#x#1#guid", 0, 0, ""},
    };
    for (const Case& c : cases) {
        RecordedInterfaces source;
        source.interfaces = {{c.path, c.instanceIds}};
        source.deviceIds[c.path] = "MFG:ACME;";
        std::vector<UsbPrinter> printers;
        std::string error;
        ASSERT_TRUE(ListUsbPrintersFrom(source, &printers, &error)) << c.what << ": " << error;
        ASSERT_EQ(printers.size(), 1u) << c.what;
        const UsbPrinter& p = printers[0];
        EXPECT_EQ(p.address, c.address) << c.what;
        EXPECT_EQ(p.path, c.path) << c.what;
        EXPECT_EQ(p.vendorId, c.vendorId) << c.what;
        EXPECT_EQ(p.productId, c.productId) << c.what;
        EXPECT_EQ(p.serial, c.serial) << c.what;
        EXPECT_EQ(p.deviceId, "MFG:ACME;") << c.what;
        EXPECT_EQ(p.problem, "") << c.what;
    }
}

TEST(UsbPrinterListing, ListsByPathWithEachDeviceIdOrItsProblem) {
    RecordedInterfaces source;
    const std::string b = PathOf("vid_04b8&pid_0202", "B");
    const std::string a = PathOf("vid_04b8&pid_0202", "A");
    const std::string c = PathOf("vid_0519&pid_0001", "C");
    source.interfaces = {{b, {"USB\\VID_04B8&PID_0202\\B"}}, {c, {}}, {a, {"USB\\VID_04B8&PID_0202\\A"}}};
    source.deviceIds = {{a, "MFG:ACME;MDL:A;"}, {c, "MFG:ACME;MDL:C;"}};
    std::vector<UsbPrinter> printers = {UsbPrinter{}};  // whatever was there goes
    std::string error;
    ASSERT_TRUE(ListUsbPrintersFrom(source, &printers, &error)) << error;
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[0].path, a);
    EXPECT_EQ(printers[1].path, b);
    EXPECT_EQ(printers[2].path, c);
    EXPECT_EQ(printers[0].deviceId, "MFG:ACME;MDL:A;");
    EXPECT_EQ(printers[0].problem, "");
    EXPECT_EQ(printers[1].deviceId, "");
    EXPECT_EQ(printers[1].problem, "cannot open " + b + ": Access denied (error 5)");
    EXPECT_EQ(printers[2].address, "usb:0519:0001/C");
}

TEST(UsbPrinterListing, ASystemThatCannotBeAskedIsAFailure) {
    RecordedInterfaces source;
    source.answers = false;
    std::vector<UsbPrinter> printers = {UsbPrinter{}};
    std::string error;
    EXPECT_FALSE(ListUsbPrintersFrom(source, &printers, &error));
    EXPECT_EQ(error, "cannot list the USB printers: recorded refusal");
    EXPECT_TRUE(printers.empty());
}

TEST(UsbPrinterListing, TheSystemUnderWineHasNone) {
    std::vector<UsbPrinter> printers = {UsbPrinter{}};
    std::string error;
    EXPECT_TRUE(autocut::ports::ListUsbPrinters(&printers, &error)) << error;
    EXPECT_TRUE(printers.empty());
    EXPECT_EQ(error, "");
}

// Windows matches serial numbers and device paths in either case, so one
// printer written both ways is one printer of a fleet, not two.
TEST(UsbPrinterListing, OnePrinterHasOneIdentityInEitherCase) {
    using autocut::ports::PrinterIdentity;
    EXPECT_EQ(PrinterIdentity("usb:04b8:0202/a1"), PrinterIdentity("usb:04B8:0202/A1"));
    EXPECT_NE(PrinterIdentity("usb:04b8:0202/A1"), PrinterIdentity("usb:04b8:0202/A2"));
    EXPECT_EQ(PrinterIdentity("usb:\\\\?\\usb#vid_04b8&pid_0202#a1#{x}"),
              PrinterIdentity("usb:\\\\?\\USB#VID_04B8&PID_0202#A1#{X}"));
}

}  // namespace
