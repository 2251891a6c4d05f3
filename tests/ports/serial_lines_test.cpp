// The serial lines found in a sysfs and a device folder made for each case:
// which ttys count, the stable name taken as the address, the description.
#include "serial_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using autocut::ports::ListSerialLinesIn;
using autocut::ports::SerialDevice;

// One tty of the fake tree: its name, the device folder its `device` link
// points at (under sys/devices; empty: no link), and its files.
struct FakeTty {
    std::string name;
    std::string device;
    std::vector<std::pair<std::string, std::string>> files;  // in the tty's folder, e.g. {"type", "4"}
};

struct SerialCase {
    const char* label;
    std::vector<FakeTty> ttys;
    // Files under sys/devices: {"pci0/usb1/1-1/product", "FT232R USB UART"}.
    std::vector<std::pair<std::string, std::string>> deviceFiles;
    // Links in dev/serial/by-id: {link name, target}.
    std::vector<std::pair<std::string, std::string>> byId;
    // What is found, with ROOT for the fake device folder: {address, path, description}.
    std::vector<std::vector<std::string>> expected;
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text << "\n";
}

std::string Rooted(std::string text, const std::string& root) {
    for (size_t at; (at = text.find("ROOT")) != std::string::npos;) text.replace(at, 4, root);
    return text;
}

const std::vector<SerialCase> kCases = {
    {"a USB adapter, by its stable name, described by its USB device",
     {{"ttyUSB0", "pci0/usb1/1-1/1-1:1.0/ttyUSB0", {}}},
     {{"pci0/usb1/1-1/product", "FT232R USB UART"}, {"pci0/usb1/1-1/manufacturer", "FTDI"}},
     {{"usb-FTDI_FT232R_USB_UART_A12345-if00-port0", "../../ttyUSB0"}},
     {{"serial:ROOT/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0", "ROOT/ttyUSB0", "FTDI FT232R USB UART"}}},
    {"a product without a maker",
     {{"ttyACM0", "pci0/usb1/1-2/1-2:1.0", {}}},
     {{"pci0/usb1/1-2/product", "Printer CDC"}},
     {},
     {{"serial:ROOT/ttyACM0", "ROOT/ttyACM0", "Printer CDC"}}},
    {"ttyS ports: a UART found stays, type 0 and port 0 are the kernel's placeholders",
     {{"ttyS0", "platform/serial8250/tty/ttyS0", {{"type", "4"}, {"port", "0x3F8"}}},
      {"ttyS1", "platform/serial8250/tty/ttyS1", {{"type", "0"}, {"port", "0x2F8"}}},
      {"ttyS2", "platform/serial8250/tty/ttyS2", {{"port", "0x0"}}},
      {"ttyS3", "platform/serial8250/tty/ttyS3", {{"port", "0x2E8"}}}},
     {},
     {},
     {{"serial:ROOT/ttyS0", "ROOT/ttyS0", ""}, {"serial:ROOT/ttyS3", "ROOT/ttyS3", ""}}},
    {"terminals without a device are not lines", {{"tty0", "", {}}, {"console", "", {}}, {"ptmx", "", {}}}, {}, {}, {}},
    {"in order of the device, whatever the folder's order; a by-id link to another device is not taken",
     {{"ttyUSB1", "pci0/usb1/1-3/1-3:1.0/ttyUSB1", {}}, {"ttyAMA0", "platform/uart0", {}}},
     {},
     {{"usb-Other_Thing-if00", "../../ttyUSB7"}},
     {{"serial:ROOT/ttyAMA0", "ROOT/ttyAMA0", ""}, {"serial:ROOT/ttyUSB1", "ROOT/ttyUSB1", ""}}},
};

TEST(SerialLines, FoundInTheTree) {
    for (const SerialCase& c : kCases) {
        SCOPED_TRACE(c.label);
        autocut_test::ScopedTempDir dir("serial-lines");
        ASSERT_FALSE(dir.Path().empty());
        const fs::path sys = fs::path(dir.Path()) / "sys";
        const fs::path dev = fs::path(dir.Path()) / "dev";
        fs::create_directories(sys / "class" / "tty");
        fs::create_directories(dev / "serial" / "by-id");
        for (const FakeTty& tty : c.ttys) {
            const fs::path folder = sys / "class" / "tty" / tty.name;
            fs::create_directories(folder);
            if (!tty.device.empty()) {
                fs::create_directories(sys / "devices" / tty.device);
                fs::create_directory_symlink(sys / "devices" / tty.device, folder / "device");
            }
            for (const auto& [name, text] : tty.files) Write(folder / name, text);
            std::ofstream(dev / tty.name);
        }
        for (const auto& [name, text] : c.deviceFiles) Write(sys / "devices" / name, text);
        for (const auto& [name, target] : c.byId) fs::create_symlink(target, dev / "serial" / "by-id" / name);

        std::vector<SerialDevice> lines = {{"stale", "stale", "stale"}};
        std::string error;
        ASSERT_TRUE(ListSerialLinesIn(sys.string(), dev.string(), &lines, &error)) << error;
        std::vector<std::vector<std::string>> found;
        for (const SerialDevice& line : lines) found.push_back({line.address, line.path, line.description});
        std::vector<std::vector<std::string>> expected;
        for (const auto& row : c.expected) {
            expected.push_back({Rooted(row[0], dev.string()), Rooted(row[1], dev.string()), row[2]});
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(SerialLines, NoSysfsIsAnErrorThatNamesTheFolder) {
    autocut_test::ScopedTempDir dir("serial-lines");
    std::vector<SerialDevice> lines = {{"stale", "stale", "stale"}};
    std::string error;
    EXPECT_FALSE(ListSerialLinesIn(dir.File("nosys"), dir.File("dev"), &lines, &error));
    EXPECT_EQ(error.rfind("the serial lines could not be listed: " + dir.File("nosys") + "/class/tty: ", 0), 0u)
        << error;
    EXPECT_TRUE(lines.empty());
}

}  // namespace
