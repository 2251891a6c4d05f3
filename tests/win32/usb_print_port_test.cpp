// The USB printer port over overlapped I/O, against the virtual printer
// behind a named pipe (opened as a device interface is): setting 100 read and
// written, a printer that answers nothing, the host asking to stop, a device
// that goes away, and printers named by vendor, product and serial number.
#include "usb_print_port_win32.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "library_api.h"
#include "pipe_printer.h"
#include "scoped_temp_dir.h"

namespace {

using autocut::ports::PortOptions;
using autocut::ports::UsbAddress;
using autocut::ports::UsbPrinter;
using autocut::ports::UsbPrintPort;
using autocut_test::LibraryApi;
using autocut_test::PipePrinter;

PortOptions Options(int timeoutMs, const std::atomic<bool>* stop = nullptr) {
    PortOptions options;
    options.timeoutMs = timeoutMs;
    options.stop = stop;
    return options;
}

UsbAddress Address(const std::string& text) {
    UsbAddress address;
    std::string error;
    EXPECT_TRUE(UsbAddress::Parse(text, &address, &error)) << text << ": " << error;
    return address;
}

UsbAddress AtPath(const std::string& path) { return Address("usb:" + path); }

void SetCutTo(uint16_t value, autocut::sim::VirtualPrinter& printer) { printer.MutableState().customized[100] = value; }

// Setting 100 as the library reads it through `port`.
ResultCode ReadSetting100(autocut::ports::HostPort& port, uint16_t* value) {
    const LibraryApi& api = LibraryApi::Get();
    EngineHandle engine = api.Initialize(&port);
    AutoCutLogoSetting setting{};
    const ResultCode result = api.GetAutomaticPaperCutSetting(engine, &setting, value);
    api.Finalize(&engine);
    return result;
}

const uint8_t kAskBottom[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};

TEST(UsbPrintPort, ReadsAndWritesSetting100) {
    const LibraryApi& api = LibraryApi::Get();
    ASSERT_TRUE(api.error.empty()) << api.error;
    PipePrinter printer(PipePrinter::Behaviour::Answer, [](auto& p) { SetCutTo(2, p); });
    UsbPrintPort port(AtPath(printer.Path()), Options(5000));
    EXPECT_EQ(port.Describe(), "usb:" + printer.Path());
    uint16_t value = 0;
    ASSERT_EQ(ReadSetting100(port, &value), RESULT_OK) << port.LastError();
    EXPECT_EQ(value, 2);

    EngineHandle engine = api.Initialize(&port);
    const uint16_t wanted = 5;
    EXPECT_EQ(api.SetCloserToAutoCutSetting(engine, &wanted), RESULT_OK) << port.LastError();
    api.Finalize(&engine);
    ASSERT_EQ(ReadSetting100(port, &value), RESULT_OK) << port.LastError();
    EXPECT_EQ(value, 5);
    printer.Stop();
    EXPECT_EQ(printer.Printer().State().customized[100], 5);
    EXPECT_FALSE(printer.Printer().InSettingMode());
}

TEST(UsbPrintPort, OpensByAddress) {
    PipePrinter printer(PipePrinter::Behaviour::Answer, [](auto& p) { SetCutTo(4, p); });
    const std::string address = "usb:" + printer.Path();
    std::string error;
    const std::unique_ptr<autocut::ports::HostPort> port = autocut::ports::OpenPort(address, Options(5000), &error);
    ASSERT_NE(port, nullptr) << error;
    EXPECT_EQ(port->Describe(), address);
    uint16_t value = 0;
    ASSERT_EQ(ReadSetting100(*port, &value), RESULT_OK) << port->LastError();
    EXPECT_EQ(value, 4);

    // By name, among the printers the system lists: under Wine, none.
    const std::unique_ptr<autocut::ports::HostPort> named =
        autocut::ports::OpenPort("usb:04b8:0202/a1", Options(500), &error);
    ASSERT_NE(named, nullptr) << error;
    EXPECT_EQ(named->QueryState(), PORT_ERR_OPEN);
    EXPECT_EQ(named->LastError(), "no USB printer is attached");
}

TEST(UsbPrintPort, APrinterThatAnswersNothingIsNoResponse) {
    PipePrinter printer(PipePrinter::Behaviour::Silent);
    UsbPrintPort port(AtPath(printer.Path()), Options(300));
    uint16_t value = 0;
    EXPECT_EQ(ReadSetting100(port, &value), ERR_NO_RESPONSE);
    EXPECT_EQ(port.LastError().rfind("the printer did not answer: no byte within 300 ms", 0), 0u) << port.LastError();
}

TEST(UsbPrintPort, TheHostsStopEndsAWaitForAReply) {
    PipePrinter printer(PipePrinter::Behaviour::Silent);
    std::atomic<bool> stop{false};
    // Far longer than the test takes: only the stop can end the wait.
    constexpr int kTimeoutMs = 60000;
    UsbPrintPort port(AtPath(printer.Path()), Options(kTimeoutMs, &stop));
    ASSERT_EQ(port.QueryState(), PORT_OK) << port.LastError();
    uint32_t count = 0;
    ASSERT_EQ(port.Write(kAskBottom, sizeof kAskBottom, &count, -1), PORT_OK);
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    uint8_t buffer[64];
    count = 0;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, -1), PORT_ERR_GENERAL);
    const auto waited = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_LT(waited, std::chrono::milliseconds(kTimeoutMs / 2));
    EXPECT_EQ(port.LastError(), "stopped waiting for the printer: the host asked to stop at once");
}

TEST(UsbPrintPort, APrinterThatTakesNothingStallsTheWrite) {
    PipePrinter printer(PipePrinter::Behaviour::Stuck);
    UsbPrintPort port(AtPath(printer.Path()), Options(300));
    ASSERT_EQ(port.QueryState(), PORT_OK) << port.LastError();
    // More than the pipe holds: the write must wait, and is called back.
    const std::vector<uint8_t> data(1 << 20, 0x20);
    uint32_t count = 0;
    EXPECT_EQ(port.Write(data.data(), static_cast<uint32_t>(data.size()), &count, -1), PORT_STALLED);
    EXPECT_LT(count, data.size());
    EXPECT_EQ(port.LastError().rfind("the printer took no more of the command within 300 ms", 0), 0u)
        << port.LastError();
}

TEST(UsbPrintPort, ADeviceThatGoesAwayIsAClosedConnection) {
    PipePrinter printer(PipePrinter::Behaviour::CloseOnFirstCommand);
    UsbPrintPort port(AtPath(printer.Path()), Options(5000));
    ASSERT_EQ(port.QueryState(), PORT_OK) << port.LastError();
    uint32_t count = 0;
    ASSERT_EQ(port.Write(kAskBottom, sizeof kAskBottom, &count, -1), PORT_OK);
    uint8_t buffer[64];
    count = 0;
    EXPECT_EQ(port.Read(buffer, sizeof buffer, &count, -1), PORT_ERR_CLOSED);
    EXPECT_EQ(count, 0u);
    // The system's words, the device, and what the port was doing.
    const std::string error = port.LastError();
    EXPECT_TRUE(error.find("(error 109)") != std::string::npos || error.find("(error 233)") != std::string::npos)
        << error;
    EXPECT_NE(error.find(" on " + printer.Path() + " (waiting for the reply)"), std::string::npos) << error;
    // Gone for good: the next command cannot reach it either.
    EXPECT_EQ(port.QueryState(), PORT_ERR_OPEN);
    EXPECT_EQ(port.LastError().rfind("cannot open " + printer.Path() + ": ", 0), 0u) << port.LastError();
}

TEST(UsbPrintPort, RefusesWhatIsNoDevice) {
    autocut_test::ScopedTempDir dir;
    const std::string file = dir.Path() + "\\printer.bin";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("kept", f);
    std::fclose(f);
    struct Case {
        std::string path;
        PortStatus status;
        std::string error;  // its start
    } const cases[] = {
        {"\\\\?\\" + file, PORT_ERR_OPEN, "\\\\?\\" + file + " is a file, not a printer"},
        {"\\\\.\\pipe\\autocut-usb-nobody", PORT_ERR_OPEN, "cannot open \\\\.\\pipe\\autocut-usb-nobody: "},
    };
    for (const Case& c : cases) {
        UsbPrintPort port(AtPath(c.path), Options(500));
        EXPECT_EQ(port.QueryState(), c.status) << c.path;
        EXPECT_EQ(port.LastError().rfind(c.error, 0), 0u) << port.LastError();
    }
    f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(text, "kept");
}

UsbPrinter Attached(const std::string& address, const std::string& path, unsigned vendor, unsigned product,
                    const std::string& serial) {
    UsbPrinter printer;
    printer.address = address;
    printer.path = path;
    printer.vendorId = vendor;
    printer.productId = product;
    printer.serial = serial;
    return printer;
}

TEST(UsbPrintPort, ANameReachesThePrinterListedUnderIt) {
    PipePrinter printer(PipePrinter::Behaviour::Answer, [](auto& p) { SetCutTo(3, p); });
    int lookups = 0;
    const std::string path = printer.Path();
    UsbPrintPort port(Address("usb:04B8:0202/x1"), Options(5000), [&](std::vector<UsbPrinter>* found, std::string*) {
        ++lookups;
        *found = {Attached("usb:04B8:0202/X0", "\\\\.\\pipe\\autocut-usb-elsewhere", 0x04B8, 0x0202, "X0"),
                  Attached("usb:04B8:0202/X1", path, 0x04B8, 0x0202, "X1")};
        return true;
    });
    EXPECT_EQ(port.Describe(), "usb:04B8:0202/x1");
    uint16_t value = 0;
    ASSERT_EQ(ReadSetting100(port, &value), RESULT_OK) << port.LastError();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(port.Describe(), "usb:04B8:0202/x1 (" + path + ")");
    EXPECT_EQ(lookups, 1) << "looked up when connecting, not for each command";
}

// Which printer a name picks, and what it says when it picks none or several,
// is the ports' one choice on every system; here what Windows adds: serial
// numbers match in either case.
TEST(UsbPrintPort, ANameMatchesSerialNumbersInEitherCase) {
    const std::vector<UsbPrinter> two = {Attached("usb:04B8:0202/A1", "\\\\?\\usb#a", 0x04B8, 0x0202, "A1"),
                                         Attached("usb:04B8:0202/B2", "\\\\?\\usb#b", 0x04B8, 0x0202, "B2")};
    // The paths lead nowhere: the failure to open says which printer was picked.
    struct Case {
        std::string name;
        std::string error;  // its start
    } const cases[] = {
        {"usb:04B8:0202/b2", "usb:04B8:0202/b2 is \\\\?\\usb#b: cannot open \\\\?\\usb#b: "},
        {"usb:04b8:0202/A1", "usb:04B8:0202/A1 is \\\\?\\usb#a: cannot open \\\\?\\usb#a: "},
        {"usb:04B8:0202/C3", "no USB printer attached is usb:04B8:0202/C3; attached: "},
        {"usb:04B8:0202", "two USB printers are 04B8:0202: name one by its serial number: "},
    };
    for (const Case& c : cases) {
        UsbPrintPort port(Address(c.name), Options(500), [&](std::vector<UsbPrinter>* found, std::string*) {
            *found = two;
            return true;
        });
        EXPECT_EQ(port.QueryState(), PORT_ERR_OPEN) << c.name;
        EXPECT_EQ(port.LastError().rfind(c.error, 0), 0u) << c.name << ": " << port.LastError();
    }
}

TEST(UsbPrintPort, ANameThatCannotBeLookedUpIsAnOpenFailure) {
    struct Case {
        bool listed;
        std::string error;
    } const cases[] = {
        {false, "cannot look for usb:04B8:0202: the system said no"},
        {true, "no USB printer is attached"},
    };
    for (const Case& c : cases) {
        UsbPrintPort port(Address("usb:04b8:0202"), Options(500), [&](std::vector<UsbPrinter>* found, std::string* why) {
            found->clear();
            if (!c.listed) *why = "the system said no";
            return c.listed;
        });
        EXPECT_EQ(port.QueryState(), PORT_ERR_OPEN);
        EXPECT_EQ(port.LastError(), c.error);
    }
}

TEST(UsbPrintPort, TheDeviceIdIsTheTextAfterItsLength) {
    struct Case {
        std::string reply;
        std::string id;
    } const cases[] = {
        {std::string("\x00\x12MFG:ACME;MDL:T1;", 18), "MFG:ACME;MDL:T1;"},
        {std::string("\x00\x08MFG:ACME;MDL", 14), "MFG:AC"},                // the length counts itself
        {std::string("\x01\x00MFG:ACME;", 11), "MFG:ACME;"},                // a length past what came
        {std::string("\x00\x0CMFG:A;\0\0\0\0", 12), "MFG:A;"},              // padded
        {std::string("\x00\x02", 2), ""},
        {std::string("\x00", 1), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsbPrintPort::DeviceIdFromReply(reinterpret_cast<const uint8_t*>(c.reply.data()), c.reply.size()),
                  c.id)
            << c.id;
    }
}

TEST(UsbPrintPort, ADeviceIdThatCannotBeReadSaysWhy) {
    PipePrinter printer(PipePrinter::Behaviour::Silent);
    const std::string missing = "\\\\.\\pipe\\autocut-usb-nobody";
    struct Case {
        std::string path;
        std::string error;  // its start
    } const cases[] = {
        {missing, "cannot open " + missing + ": "},
        // A pipe knows nothing of the printer class's requests.
        {printer.Path(), "cannot read the device ID of " + printer.Path() + ": "},
    };
    for (const Case& c : cases) {
        std::string id = "unchanged";
        std::string error;
        EXPECT_FALSE(UsbPrintPort::ReadDeviceId(c.path, 500, &id, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_GT(error.size(), c.error.size()) << "the system's words follow";
        EXPECT_EQ(id, "unchanged");
    }
}

}  // namespace
