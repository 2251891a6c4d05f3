#include <gtest/gtest.h>

#include "port_address.h"

namespace {

using autocut::ports::PortAddress;
using Kind = PortAddress::Kind;

TEST(PortAddress, Parses) {
    const struct {
        const char* text;
        Kind kind;
        std::string host;
        int port;
        std::string path;
        uint32_t baud;
    } cases[] = {
        {"tcp://printer.local", Kind::Tcp, "printer.local", 9100, "", 38400},
        {"tcp://192.0.2.7:9101", Kind::Tcp, "192.0.2.7", 9101, "", 38400},
        {"tcp://[::1]:9100", Kind::Tcp, "::1", 9100, "", 38400},
        {"tcp://[fe80::1]", Kind::Tcp, "fe80::1", 9100, "", 38400},
        {"serial:/dev/ttyUSB0", Kind::Serial, "", 9100, "/dev/ttyUSB0", 38400},
        {"serial:COM3?baud=115200", Kind::Serial, "", 9100, "COM3", 115200},
        {"usb:/dev/usb/lp0", Kind::Usb, "", 9100, "/dev/usb/lp0", 38400},
        {"sim", Kind::Sim, "", 9100, "", 38400},
        {"sim:state.json", Kind::Sim, "", 9100, "state.json", 38400},
        {"sim:state.json?no-ack", Kind::Sim, "", 9100, "state.json", 38400},
        {"sim?stall=3,chunk=4", Kind::Sim, "", 9100, "", 38400},
    };
    for (const auto& c : cases) {
        PortAddress a;
        std::string error;
        ASSERT_TRUE(PortAddress::Parse(c.text, &a, &error)) << c.text << ": " << error;
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
        EXPECT_EQ(a.baud, c.baud) << c.text;
    }
    PortAddress a;
    std::string error;
    ASSERT_TRUE(PortAddress::Parse("sim?stall=3,chunk=4", &a, &error));
    EXPECT_EQ(a.faults.stallWrites, 3u);
    EXPECT_EQ(a.faults.writeChunk, 4u);
}

TEST(PortAddress, RefusesWhatIsNotAnAddress) {
    for (const char* text : {"", "printer", "tcp://", "tcp://:9100", "tcp://host:", "tcp://host:0", "tcp://host:65536",
                             "tcp://host:91a", "tcp://[::1", "tcp://[::1]x", "tcp://a/b", "serial:", "serial:COM1?baud=",
                             "serial:COM1?baud=12345", "serial:COM1?speed=9600", "usb:", "sim:", "sim?bogus",
                             "simulator", "TCP://host"}) {
        PortAddress a;
        std::string error;
        EXPECT_FALSE(PortAddress::Parse(text, &a, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
