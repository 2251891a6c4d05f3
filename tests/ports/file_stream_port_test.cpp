// usb: and serial: open character devices only: any other file is refused
// before a byte is written to it.
#include "file_stream_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "scoped_temp_dir.h"
#include "serial_port.h"

namespace {

using autocut::ports::FileStreamPort;
using autocut::ports::HostPort;
using autocut::ports::PortOptions;
using autocut::ports::SerialLine;
using autocut::ports::SerialPort;

SerialLine NineSixHundred() {
    SerialLine line;
    line.baud = 9600;
    return line;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileStreamPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ + "/victim.json") << "{\"keep\": true}\n";
        ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    }
    const autocut_test::ScopedTempDir folder_{"usb"};
    const std::string dir_ = folder_.Path();
};

TEST_F(FileStreamPortTest, AnythingButACharacterDeviceIsRefusedUntouched) {
    const struct {
        const char* name;
        std::string path;
        const char* says;
    } cases[] = {
        {"regular file", dir_ + "/victim.json", "is not a character device"},
        {"FIFO", dir_ + "/fifo", "is not a character device"},
        {"directory", dir_, "cannot open"},
        {"missing", dir_ + "/none", "cannot open"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<HostPort> ports[] = {
            std::make_unique<FileStreamPort>("usb", c.path, PortOptions{}),
            std::make_unique<SerialPort>(c.path, NineSixHundred(), PortOptions{}),
        };
        for (const auto& port : ports) {
            EXPECT_EQ(port->QueryState(), PORT_ERR_OPEN) << c.name << " " << port->Describe();
            EXPECT_NE(port->LastError().find(c.says), std::string::npos) << c.name << ": " << port->LastError();
            const uint8_t command[] = {0x1B, 0x53};
            uint32_t count = 0;
            EXPECT_EQ(port->Write(command, sizeof command, &count, -1), PORT_ERR_NOT_OPEN) << c.name;
        }
    }
    EXPECT_EQ(Contents(dir_ + "/victim.json"), "{\"keep\": true}\n");
}

TEST(FileStreamPort, ACharacterDeviceIsOpened) {
    FileStreamPort usb("usb", "/dev/null", PortOptions{});
    EXPECT_EQ(usb.QueryState(), PORT_OK) << usb.LastError();
    SerialPort serial("/dev/null", NineSixHundred(), PortOptions{});
    EXPECT_EQ(serial.QueryState(), PORT_ERR_OPEN) << "a character device, but not a serial line";
    EXPECT_NE(serial.LastError().find("is not a serial line"), std::string::npos) << serial.LastError();
}

}  // namespace
