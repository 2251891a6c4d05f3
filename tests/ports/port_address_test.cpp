// Addresses and the scheme table: the built-in schemes parse and open their
// addresses, anything else is refused with a reason, and a scheme registered
// at run time is reached through the same calls. Nothing here knows the
// virtual printer: its sim: scheme is registered by sim/ only.
#include "port_address.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "autocut/ports.h"

namespace {

using autocut::ports::HostPort;
using autocut::ports::PortAddress;
using autocut::ports::PortOptions;
using autocut::ports::PortScheme;
using Kind = PortAddress::Kind;

TEST(PortAddress, ParsesTheBuiltInSchemes) {
    using Parity = autocut::ports::SerialLine::Parity;
    using Flow = autocut::ports::SerialLine::Flow;
    const struct {
        const char* text;
        Kind kind;
        std::string host;
        int port;
        std::string path;
        uint32_t baud, bits;
        Parity parity;
        uint32_t stop;
        Flow flow;
    } cases[] = {
        {"tcp://printer.local", Kind::Tcp, "printer.local", 9100, "", 38400, 8, Parity::None, 1, Flow::None},
        {"tcp://192.0.2.7:9101", Kind::Tcp, "192.0.2.7", 9101, "", 38400, 8, Parity::None, 1, Flow::None},
        {"tcp://[::1]:9100", Kind::Tcp, "::1", 9100, "", 38400, 8, Parity::None, 1, Flow::None},
        {"tcp://[fe80::1]", Kind::Tcp, "fe80::1", 9100, "", 38400, 8, Parity::None, 1, Flow::None},
        {"serial:/dev/ttyUSB0", Kind::Serial, "", 9100, "/dev/ttyUSB0", 38400, 8, Parity::None, 1, Flow::None},
        {"serial:COM3?baud=115200", Kind::Serial, "", 9100, "COM3", 115200, 8, Parity::None, 1, Flow::None},
        {"serial:COM3?baud=9600&bits=7&parity=even&stop=2&flow=rtscts", Kind::Serial, "", 9100, "COM3", 9600, 7,
         Parity::Even, 2, Flow::RtsCts},
        {"serial:/dev/ttyS0?parity=odd+flow=xonxoff", Kind::Serial, "", 9100, "/dev/ttyS0", 38400, 8, Parity::Odd, 1,
         Flow::XonXoff},
        {"serial:/dev/ttyS0?bits=5&flow=none", Kind::Serial, "", 9100, "/dev/ttyS0", 38400, 5, Parity::None, 1,
         Flow::None},
        {"usb:/dev/usb/lp0", Kind::Usb, "", 9100, "/dev/usb/lp0", 38400, 8, Parity::None, 1, Flow::None},
    };
    for (const auto& c : cases) {
        PortAddress a;
        std::string error;
        ASSERT_TRUE(PortAddress::Parse(c.text, &a, &error)) << c.text << ": " << error;
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
        EXPECT_EQ(a.serial.baud, c.baud) << c.text;
        EXPECT_EQ(a.serial.dataBits, c.bits) << c.text;
        EXPECT_EQ(a.serial.parity, c.parity) << c.text;
        EXPECT_EQ(a.serial.stopBits, c.stop) << c.text;
        EXPECT_EQ(a.serial.flow, c.flow) << c.text;
        EXPECT_TRUE(autocut::ports::CheckPortAddress(c.text, &error)) << c.text << ": " << error;
    }
}

TEST(PortAddress, SerialOptionsAreRefusedWithTheirReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"serial:COM1?", "is not KEY=VALUE"},
        {"serial:COM1?baud=", "is not KEY=VALUE"},
        {"serial:COM1?baud=9600&", "is not KEY=VALUE"},
        {"serial:COM1?baud=12345", "unsupported baud rate 12345"},
        {"serial:COM1?speed=9600", "unknown serial option speed (baud, bits, parity, stop, flow)"},
        {"serial:COM1?bits=9", "bits must be 5, 6, 7 or 8, not 9"},
        {"serial:COM1?bits=4", "bits must be 5, 6, 7 or 8, not 4"},
        {"serial:COM1?parity=mark", "parity must be none, even or odd, not mark"},
        {"serial:COM1?stop=1.5", "stop must be 1 or 2, not 1.5"},
        {"serial:COM1?flow=hardware", "flow must be none, rtscts or xonxoff, not hardware"},
        {"serial:COM1?baud=9600&baud=19200", "serial option baud given twice"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(autocut::ports::CheckPortAddress(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(PortAddress, RefusesWhatIsNotAnAddress) {
    for (const char* text : {"",
                             "printer",
                             "tcp://",
                             "tcp://:9100",
                             "tcp://host:",
                             "tcp://host:0",
                             "tcp://host:65536",
                             "tcp://host:91a",
                             "tcp://[::1",
                             "tcp://[::1]x",
                             "tcp://a/b",
                             "tcp://fe80::1",
                             "serial:",
                             "serial:COM1?baud=",
                             "usb:04b8",
                             "usb:lp0",
                             "sim",
                             "sim:state.json",
                             "TCP://host"}) {
        std::string error;
        EXPECT_FALSE(autocut::ports::CheckPortAddress(text, &error)) << text;
        EXPECT_EQ(error.rfind("bad port address \"" + std::string(text) + "\": ", 0), 0u) << error;
        error.clear();
        EXPECT_EQ(autocut::ports::OpenPort(text, {}, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    autocut::ports::CheckPortAddress("lpt1", &error);
    EXPECT_EQ(error.rfind("bad port address \"lpt1\": expected tcp://HOST[:PORT], serial:DEVICE[?OPTIONS]", 0),
              0u)
        << error;
    for (const autocut::ports::PortAddressForm& form : autocut::ports::PortAddressHelp()) {
        EXPECT_FALSE(form.summary.empty()) << form.form << " is explained in the help";
    }
}

TEST(UsbAddress, ReadsEveryForm) {
    using Form = autocut::ports::UsbAddress::Form;
    using Paths = autocut::ports::UsbAddress::Paths;
    const struct {
        const char* text;
        Paths paths;
        Form form;
        unsigned vendor, product;
        std::string serial, path, canonical;
    } cases[] = {
        {"usb:", Paths::Posix, Form::OnlyOne, 0, 0, "", "", "usb:"},
        {"usb:04b8:0202", Paths::Posix, Form::ByName, 0x04B8, 0x0202, "", "", "usb:04B8:0202"},
        {"usb:04B8:0e2A", Paths::Posix, Form::ByName, 0x04B8, 0x0E2A, "", "", "usb:04B8:0E2A"},
        {"usb:ffff:0000/A1", Paths::Posix, Form::ByName, 0xFFFF, 0, "A1", "", "usb:FFFF:0000/A1"},
        {"usb:04b8:0202/a b/c:d", Paths::Posix, Form::ByName, 0x04B8, 0x0202, "a b/c:d", "", "usb:04B8:0202/a b/c:d"},
        {"usb:04b8:0202/\xc3\xa9", Paths::Posix, Form::ByName, 0x04B8, 0x0202, "\xc3\xa9", "",
         "usb:04B8:0202/\xc3\xa9"},
        {"usb:/dev/usb/lp0", Paths::Posix, Form::Path, 0, 0, "", "/dev/usb/lp0", "usb:/dev/usb/lp0"},
        {"usb:04b8:0202", Paths::Windows, Form::ByName, 0x04B8, 0x0202, "", "", "usb:04B8:0202"},
        {"usb:\\\\?\\usb#vid_04b8&pid_0202#A1#{28d78fad}", Paths::Windows, Form::Path, 0, 0, "",
         "\\\\?\\usb#vid_04b8&pid_0202#A1#{28d78fad}", "usb:\\\\?\\usb#vid_04b8&pid_0202#A1#{28d78fad}"},
        {"usb:\\\\.\\USB001", Paths::Windows, Form::Path, 0, 0, "", "\\\\.\\USB001", "usb:\\\\.\\USB001"},
    };
    for (const auto& c : cases) {
        autocut::ports::UsbAddress a;
        std::string error;
        ASSERT_TRUE(autocut::ports::UsbAddress::Parse(c.text, &a, &error, c.paths)) << c.text << ": " << error;
        EXPECT_EQ(a.form, c.form) << c.text;
        EXPECT_EQ(a.vendorId, c.vendor) << c.text;
        EXPECT_EQ(a.productId, c.product) << c.text;
        EXPECT_EQ(a.serial, c.serial) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
        EXPECT_EQ(a.ToString(), c.canonical) << c.text;
    }
}

TEST(UsbAddress, RefusesEachBadFormWithItsReason) {
    using Paths = autocut::ports::UsbAddress::Paths;
    const std::string expected = "expected usb:, usb:VID:PID[/SERIAL] or usb:PATH: ";
    const struct {
        const char* text;
        Paths paths;
        std::string reason;
    } cases[] = {
        {"usb:04b8", Paths::Posix, "\"04b8\" has no product ID: VID:PID"},
        {"usb:04b8:", Paths::Posix, "the product ID \"\" is not four hex digits"},
        {"usb:04b:0202", Paths::Posix, "the vendor ID \"04b\" is not four hex digits"},
        {"usb:04b8a:0202", Paths::Posix, "the vendor ID \"04b8a\" is not four hex digits"},
        {"usb:0x4b:0202", Paths::Posix, "the vendor ID \"0x4b\" is not four hex digits"},
        {"usb:04b8:02g2", Paths::Posix, "the product ID \"02g2\" is not four hex digits"},
        {"usb:04b8:0202:A1", Paths::Posix, "the product ID \"0202:A1\" is not four hex digits"},
        {"usb:04b8:0202/", Paths::Posix, "no serial number after \"/\""},
        {"usb:04b8:0202/A\n1", Paths::Posix, "the serial number holds a control character (0x0a)"},
        {"usb:04b8:0202/A\x7f", Paths::Posix, "the serial number holds a control character (0x7f)"},
        {"usb:04b8:0202/\xc2\x9b", Paths::Posix, "the serial number holds a control character (U+009b)"},
        {"usb:lp0", Paths::Posix, "\"lp0\" is not an absolute path (/dev/usb/lp0)"},
        {"usb:\\\\?\\usb#vid_04b8", Paths::Posix, "\"\\\\?\\usb#vid_04b8\" is not an absolute path (/dev/usb/lp0)"},
        {"usb:/dev/usb/lp0", Paths::Windows, "\"/dev/usb/lp0\" is not a device path (\\\\?\\... or \\\\.\\...)"},
        {"usb:\\\\?\\", Paths::Windows, "no device after \"\\\\?\\\""},
        {"usb:04b8:0202/", Paths::Windows, "no serial number after \"/\""},
    };
    for (const auto& c : cases) {
        autocut::ports::UsbAddress a;
        a.path = "untouched";
        std::string error;
        EXPECT_FALSE(autocut::ports::UsbAddress::Parse(c.text, &a, &error, c.paths)) << c.text;
        EXPECT_EQ(error, expected + c.reason) << c.text;
        EXPECT_EQ(a.path, "untouched") << c.text;
    }
    std::string error;
    EXPECT_FALSE(autocut::ports::CheckPortAddress("usb:04b8", &error));
    EXPECT_EQ(error, "bad port address \"usb:04b8\": " + expected + "\"04b8\" has no product ID: VID:PID");
}

TEST(UsbAddress, NamesThePrintersItsFormAllows) {
    const struct {
        const char* text;
        unsigned vendor, product;
        const char* serial;
        bool named;
    } cases[] = {
        {"usb:", 0x04B8, 0x0202, "", true},
        {"usb:", 0x1234, 0x5678, "X", true},
        {"usb:04b8:0202", 0x04B8, 0x0202, "A1", true},
        {"usb:04b8:0202", 0x04B8, 0x0202, "", true},
        {"usb:04b8:0202", 0x04B8, 0x0203, "A1", false},
        {"usb:04b8:0202", 0x04B9, 0x0202, "A1", false},
        {"usb:04b8:0202/A1", 0x04B8, 0x0202, "A1", true},
        {"usb:04b8:0202/A1", 0x04B8, 0x0202, "a1", false},
        {"usb:04b8:0202/A1", 0x04B8, 0x0202, "", false},
        {"usb:/dev/usb/lp0", 0x04B8, 0x0202, "A1", false},
    };
    for (const auto& c : cases) {
        autocut::ports::UsbAddress a;
        std::string error;
        ASSERT_TRUE(autocut::ports::UsbAddress::Parse(c.text, &a, &error, autocut::ports::UsbAddress::Paths::Posix));
        EXPECT_EQ(a.Names(c.vendor, c.product, c.serial), c.named) << c.text << " " << c.serial;
    }
    EXPECT_EQ(autocut::ports::UsbAddress::NameOf(0x4b8, 0xe2a, ""), "usb:04B8:0E2A");
    EXPECT_EQ(autocut::ports::UsbAddress::NameOf(0x4b8, 0xe2a, "Q/1"), "usb:04B8:0E2A/Q/1");
}

TEST(PortAddress, OnePrinterHasOneIdentityHoweverItIsWritten) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"tcp://printer", "tcp://PRINTER:9100", true},
        {"tcp://[::1]", "tcp://[::1]:9100", true},
        {"tcp://printer:9100", "tcp://printer:9101", false},
        {"tcp://192.0.2.1", "tcp://192.0.2.2", false},
        {"serial:/dev/ttyS0", "serial:/dev/ttyS0?baud=9600", true},
        {"serial:/dev/ttyS0", "serial:/dev/ttyS1", false},
        {"serial:/dev/../dev/null", "usb:/dev/null", true},
        {"usb:04b8:0202/A1", "usb:04B8:0202/A1", true},
        {"usb:04b8:0202/A1", "usb:04b8:0202/a1", false},
        {"usb:04b8:0202", "usb:04B8:0202", true},
    };
    for (const auto& c : cases) {
        const std::string a = autocut::ports::PrinterIdentity(c.a);
        const std::string b = autocut::ports::PrinterIdentity(c.b);
        EXPECT_FALSE(a.empty()) << c.a;
        EXPECT_EQ(a == b, c.same) << c.a << " and " << c.b << ": " << a << " and " << b;
    }
    EXPECT_EQ(autocut::ports::PrinterIdentity("lpt1"), "") << "no identity for what is not an address";
}

TEST(PortAddress, BuiltInPortsOpenWithoutConnecting) {
    for (const char* text : {"tcp://127.0.0.1:1", "serial:/nonexistent/tty?baud=9600",
                             "serial:/nonexistent/tty?baud=9600&bits=7&parity=even&stop=2&flow=xonxoff"}) {
        std::string error;
        const std::unique_ptr<HostPort> port = autocut::ports::OpenPort(text, {}, &error);
        ASSERT_NE(port, nullptr) << text << ": " << error;
        EXPECT_EQ(port->Describe(), text);
        EXPECT_TRUE(port->Save(&error)) << "a real printer keeps its own settings";
    }
}

// A scheme of a test's own: "fake" and "fake:ok" are its addresses.
class FakePort : public HostPort {
public:
    explicit FakePort(std::string address) : address_(std::move(address)) {}
    std::string Describe() const override { return address_; }
    PortStatus AUTOCUT_PORT_CALL Read(uint8_t*, uint32_t, uint32_t*, int32_t) override { return PORT_NO_DATA; }
    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t*, uint32_t, uint32_t*, int32_t) override { return PORT_OK; }
    PortStatus AUTOCUT_PORT_CALL QueryState() override { return PORT_OK; }
    PortStatus AUTOCUT_PORT_CALL ClearInput() override { return PORT_OK; }

private:
    std::string address_;
};

bool CheckFake(const std::string& text, std::string* error) {
    if (text == "fake" || text == "fake:ok") return true;
    *error = "fake takes only :ok";
    return false;
}

std::unique_ptr<HostPort> OpenFake(const std::string& text, const PortOptions&, std::string*) {
    return std::make_unique<FakePort>(text);
}

bool OpenNothing(const std::string&, std::string*) { return true; }

TEST(PortSchemes, ARegisteredSchemeIsCheckedAndOpenedThroughTheTable) {
    ASSERT_TRUE(autocut::ports::RegisterPortScheme({"fake", "fake[:ok]", CheckFake, OpenFake}));
    EXPECT_TRUE(autocut::ports::RegisterPortScheme({"fake", "fake[:ok]", CheckFake, OpenFake})) << "again: no change";
    EXPECT_NE(autocut::ports::PortAddressForms().find("fake[:ok]"), std::string::npos);

    std::string error;
    const std::unique_ptr<HostPort> port = autocut::ports::OpenPort("fake:ok", {}, &error);
    ASSERT_NE(port, nullptr) << error;
    EXPECT_EQ(port->Describe(), "fake:ok");

    EXPECT_FALSE(autocut::ports::CheckPortAddress("fake:no", &error));
    EXPECT_EQ(error, "bad port address \"fake:no\": fake takes only :ok");
    EXPECT_EQ(autocut::ports::OpenPort("fake?no", {}, &error), nullptr) << "open checks first";
    EXPECT_FALSE(autocut::ports::CheckPortAddress("fakery", &error)) << "a scheme is its whole name";
}

TEST(PortSchemes, RefusesASchemeThatTakesANameOrLacksAPart) {
    const PortScheme refused[] = {
        {"tcp", "tcp://ELSEWHERE", CheckFake, OpenFake}, {"", "nameless", CheckFake, OpenFake},
        {"formless", "", CheckFake, OpenFake},           {"unchecked", "unchecked", nullptr, OpenFake},
        {"unopened", "unopened", OpenNothing, nullptr},
    };
    for (const PortScheme& scheme : refused) {
        EXPECT_FALSE(autocut::ports::RegisterPortScheme(scheme)) << scheme.name;
    }
    std::string error;
    EXPECT_TRUE(autocut::ports::CheckPortAddress("tcp://printer", &error)) << "tcp: is still the built-in one";
    EXPECT_FALSE(autocut::ports::CheckPortAddress("unchecked", &error));
}

// A scheme whose functions throw: "throws?check=..." throws from its check,
// "throws?open=..." from its open, with the kind of exception named.
[[noreturn]] void Throw(const std::string& kind) {
    if (kind == "memory") throw std::bad_alloc();
    if (kind == "error") throw std::runtime_error("broken");
    throw 42;
}

bool CheckThrowing(const std::string& text, std::string*) {
    if (text.rfind("throws?check=", 0) == 0) Throw(text.substr(13));
    return true;
}

std::unique_ptr<HostPort> OpenThrowing(const std::string& text, const PortOptions&, std::string*) {
    Throw(text.substr(text.find('=') + 1));
}

TEST(PortSchemes, NothingThrownInAnOpenReachesTheHost) {
    ASSERT_TRUE(autocut::ports::RegisterPortScheme({"throws", "throws?check|open=KIND", CheckThrowing, OpenThrowing}));
    const struct {
        const char* address;
        const char* reason;
    } cases[] = {
        {"throws?check=memory", "out of memory"},
        {"throws?check=error", "the port failed unexpectedly"},
        {"throws?check=other", "the port failed unexpectedly"},
        {"throws?open=memory", "out of memory"},
        {"throws?open=error", "the port failed unexpectedly"},
        {"throws?open=other", "the port failed unexpectedly"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(autocut::ports::OpenPort(c.address, {}, &error), nullptr) << c.address;
        EXPECT_EQ(error, c.reason) << c.address;
        const bool checks = std::string(c.address).find("open=") != std::string::npos;
        error.clear();
        EXPECT_EQ(autocut::ports::CheckPortAddress(c.address, &error), checks) << c.address;
        EXPECT_EQ(error, checks ? "" : c.reason) << c.address;
    }
}

}  // namespace

