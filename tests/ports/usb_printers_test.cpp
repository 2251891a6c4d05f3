// USB printers by name on Linux, in a mock sysfs and /dev (umockdev's
// testbed, which the program needs umockdev-wrapper's preload for): the
// listing with each printer's device ID, a name resolved to the device file
// that has the printer now, the errors that say what is attached, and
// autocutctl reaching a virtual printer by name.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <umockdev.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "autocut/ports.h"
#include "child_process.h"

namespace {

using autocut::ports::UsbPrinter;

// A printer as the kernel shows one: the USB device, its printer interface
// and the lpN the printer driver made under it.
struct MockPrinter {
    const char* bus;  // "1-1"
    int lp;
    const char* vendor;  // as sysfs writes it: "04b8"
    const char* product;
    const char* serial;    // null: it reports none
    const char* sysfsId;   // the driver's ieee1284_id, or null
    const char* deviceId;  // what the device file's ioctl answers, or null
    // The device file: a plain file (its ioctl answered by the testbed), a
    // link to another file, or none.
    enum class Node { File, None, Link } node = Node::File;
    std::string linkTo = {};
};

class UsbPrinters : public ::testing::Test {
protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload != nullptr && std::strstr(preload, "umockdev") != nullptr)
            << "run under umockdev-wrapper, whose preload shows the testbed to the program";
        testbed_ = umockdev_testbed_new();
        root_ = umockdev_testbed_get_root_dir(testbed_);
    }

    void TearDown() override {
        for (UMockdevIoctlBase* handler : handlers_) g_object_unref(handler);
        if (testbed_ != nullptr) g_object_unref(testbed_);
        g_free(root_);
    }

    // Adds the printer; returns its USB device's sysfs path, for Detach.
    std::string Attach(const MockPrinter& p) {
        const std::string lp = "lp" + std::to_string(p.lp);
        const std::string devname = "/dev/usb/" + lp;
        std::vector<const char*> attributes = {"idVendor", p.vendor, "idProduct", p.product};
        if (p.serial != nullptr) attributes.insert(attributes.end(), {"serial", p.serial});
        attributes.push_back(nullptr);
        const char* properties[] = {"DEVTYPE", "usb_device", nullptr};
        gchar* device = umockdev_testbed_add_devicev(
            testbed_, "usb", p.bus, nullptr, const_cast<gchar**>(attributes.data()), const_cast<gchar**>(properties));
        const std::string interfaceName = std::string(p.bus) + ":1.0";
        std::vector<const char*> interfaceAttributes = {"bInterfaceClass", "07"};
        if (p.sysfsId != nullptr) interfaceAttributes.insert(interfaceAttributes.end(), {"ieee1284_id", p.sysfsId});
        interfaceAttributes.push_back(nullptr);
        const char* interfaceProperties[] = {"DEVTYPE", "usb_interface", nullptr};
        gchar* interface = umockdev_testbed_add_devicev(testbed_, "usb", interfaceName.c_str(), device,
                                                        const_cast<gchar**>(interfaceAttributes.data()),
                                                        const_cast<gchar**>(interfaceProperties));
        const std::string major = "180:" + std::to_string(p.lp);
        const char* lpAttributes[] = {"dev", major.c_str(), nullptr};
        const char* lpProperties[] = {"DEVNAME", devname.c_str(), nullptr};
        g_free(umockdev_testbed_add_devicev(testbed_, "usbmisc", lp.c_str(), interface,
                                            const_cast<gchar**>(lpAttributes), const_cast<gchar**>(lpProperties)));
        g_free(interface);

        const std::string node = std::string(root_) + devname;
        g_mkdir_with_parents((std::string(root_) + "/dev/usb").c_str(), 0755);
        ::unlink(node.c_str());
        if (p.node == MockPrinter::Node::File) {
            g_file_set_contents(node.c_str(), "", 0, nullptr);
        } else if (p.node == MockPrinter::Node::Link) {
            EXPECT_EQ(::symlink(p.linkTo.c_str(), node.c_str()), 0) << node;
        }
        if (p.deviceId != nullptr) AnswerDeviceId(devname, p.deviceId);
        const std::string path = device;
        g_free(device);
        return path;
    }

    void Detach(const std::string& device, int lp) {
        umockdev_testbed_remove_device(testbed_, device.c_str());
        ::unlink((std::string(root_) + "/dev/usb/lp" + std::to_string(lp)).c_str());
    }

    // The device file answers the printer class's device ID request with `id`.
    void AnswerDeviceId(const std::string& devname, const std::string& id) {
        UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
        auto* text = new std::string(std::string(1, '\0') + static_cast<char>(id.size() + 2) + id);
        g_signal_connect_data(
            handler, "handle-ioctl", G_CALLBACK(&UsbPrinters::OnIoctl), text,
            [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed_, devname.c_str(), handler, &error))
            << (error != nullptr ? error->message : "");
        if (error != nullptr) g_error_free(error);
        handlers_.push_back(handler);
    }

    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        if (_IOC_TYPE(request) != 'P' || _IOC_NR(request) != 1 || _IOC_DIR(request) != _IOC_READ) return FALSE;
        const auto* id = static_cast<const std::string*>(data);
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, _IOC_SIZE(request), nullptr);
        if (buffer == nullptr || static_cast<size_t>(buffer->data_len) < id->size()) return FALSE;
        std::memcpy(buffer->data, id->data(), id->size());
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }

    static std::vector<UsbPrinter> Listed() {
        std::vector<UsbPrinter> printers;
        std::string error;
        EXPECT_TRUE(autocut::ports::ListUsbPrinters(&printers, &error)) << error;
        return printers;
    }

    // Where a port of the address connects, or why it cannot: its
    // description once connected, else its error.
    static std::string Reached(const std::string& address) {
        std::string error;
        const std::unique_ptr<autocut::ports::HostPort> port = autocut::ports::OpenPort(address, {}, &error);
        if (port == nullptr) return "not opened: " + error;
        if (port->QueryState() != PORT_OK) return port->LastError();
        return port->Describe();
    }

    UMockdevTestbed* testbed_ = nullptr;
    gchar* root_ = nullptr;
    std::vector<UMockdevIoctlBase*> handlers_;
};

TEST_F(UsbPrinters, ListsEachWithItsDeviceIdFromTheDeviceOrSysfs) {
    Attach({"1-1", 0, "04b8", "0202", "A1", "MFG:Sysfs;", "MFG:Acme;MDL:TM-1;CMD:ESCPOS;"});
    Attach({"1-2", 1, "04B8", "0e15", nullptr, "MFG:Acme;MDL:TM-2;\n", nullptr, MockPrinter::Node::None});
    Attach({"1-3", 2, "1a2b", "0001", "Q 7", nullptr, nullptr, MockPrinter::Node::None});
    Attach({"1-4", 10, "1a2b", "0002", "Z", nullptr, nullptr, MockPrinter::Node::File});
    const struct {
        std::string address, path;
        unsigned vendor, product;
        std::string serial, deviceId, problem;
    } expected[] = {
        {"usb:04B8:0202/A1", "/dev/usb/lp0", 0x04B8, 0x0202, "A1", "MFG:Acme;MDL:TM-1;CMD:ESCPOS;", ""},
        {"usb:04B8:0E15", "/dev/usb/lp1", 0x04B8, 0x0E15, "", "MFG:Acme;MDL:TM-2;", ""},
        {"usb:1A2B:0001/Q 7", "/dev/usb/lp2", 0x1A2B, 0x0001, "Q 7", "",
         "cannot open /dev/usb/lp2: No such file or directory"},
        {"usb:1A2B:0002/Z", "/dev/usb/lp10", 0x1A2B, 0x0002, "Z", "",
         "cannot read the device ID of /dev/usb/lp10: Inappropriate ioctl for device"},
    };
    const std::vector<UsbPrinter> printers = Listed();
    ASSERT_EQ(printers.size(), std::size(expected));
    for (size_t i = 0; i < printers.size(); ++i) {
        const UsbPrinter& p = printers[i];
        EXPECT_EQ(p.address, expected[i].address);
        EXPECT_EQ(p.path, expected[i].path);
        EXPECT_EQ(p.vendorId, expected[i].vendor) << p.path;
        EXPECT_EQ(p.productId, expected[i].product) << p.path;
        EXPECT_EQ(p.serial, expected[i].serial) << p.path;
        EXPECT_EQ(p.deviceId, expected[i].deviceId) << p.path;
        EXPECT_EQ(p.problem, expected[i].problem) << p.path;
    }
}

TEST_F(UsbPrinters, NoneAttachedIsAnEmptyList) { EXPECT_TRUE(Listed().empty()); }

TEST_F(UsbPrinters, ANameFollowsThePrinterToItsNewDevice) {
    const MockPrinter printer{"1-1", 0, "04b8", "0202", "A1", nullptr, nullptr, MockPrinter::Node::Link, "/dev/null"};
    const std::string device = Attach(printer);
    const struct {
        const char* address;
        const char* reached;
    } cases[] = {
        {"usb:", "usb: (/dev/usb/lp0)"},
        {"usb:04b8:0202", "usb:04B8:0202 (/dev/usb/lp0)"},
        {"usb:04B8:0202/A1", "usb:04B8:0202/A1 (/dev/usb/lp0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Reached(c.address), c.reached) << c.address;
    // Unplugged, and back in another socket as lp1.
    Detach(device, printer.lp);
    MockPrinter replugged = printer;
    replugged.bus = "1-2";
    replugged.lp = 1;
    Attach(replugged);
    EXPECT_EQ(Reached("usb:04b8:0202/A1"), "usb:04B8:0202/A1 (/dev/usb/lp1)");
    EXPECT_EQ(Reached("usb:04b8:0202"), "usb:04B8:0202 (/dev/usb/lp1)");
    EXPECT_EQ(Reached("usb:/dev/usb/lp1"), "usb:/dev/usb/lp1");
    EXPECT_EQ(Reached("usb:/dev/usb/lp0").rfind("cannot open /dev/usb/lp0: No such file or directory", 0), 0u);
    // One printer, however it is written.
    for (const char* address : {"usb:", "usb:04b8:0202", "usb:/dev/usb/lp1"}) {
        EXPECT_EQ(autocut::ports::PrinterIdentity(address), "usb:04B8:0202/A1") << address;
    }
}

TEST_F(UsbPrinters, NamesThatReachNoneOrSeveralSayWhatIsAttached) {
    const struct {
        const char* address;
        std::string error;
    } alone[] = {
        {"usb:", "no USB printer is attached"},
        {"usb:04b8:0202/A1", "no USB printer is attached"},
    };
    for (const auto& c : alone) EXPECT_EQ(Reached(c.address), c.error) << c.address;

    Attach({"1-1", 0, "04b8", "0202", "A1", nullptr, nullptr, MockPrinter::Node::Link, "/dev/null"});
    Attach({"1-2", 1, "04b8", "0202", "A2", nullptr, nullptr, MockPrinter::Node::Link, "/dev/null"});
    Attach({"1-3", 2, "1a2b", "0001", nullptr, nullptr, nullptr, MockPrinter::Node::Link, "/dev/null"});
    Attach({"1-4", 3, "1a2b", "0001", nullptr, nullptr, nullptr, MockPrinter::Node::Link, "/dev/null"});
    const struct {
        const char* address;
        std::string reached;
    } cases[] = {
        {"usb:04b8:0202",
         "two USB printers are 04B8:0202: name one by its serial number: usb:04B8:0202/A1, usb:04B8:0202/A2"},
        {"usb:04b8:0202/A2", "usb:04B8:0202/A2 (/dev/usb/lp1)"},
        {"usb:04b8:0202/A1", "usb:04B8:0202/A1 (/dev/usb/lp0)"},
        {"usb:1a2b:0001", "two USB printers are 1A2B:0001: give the device: usb:/dev/usb/lp2, usb:/dev/usb/lp3"},
        {"usb:",
         "four USB printers are attached: name one, or give the device: usb:/dev/usb/lp0, usb:/dev/usb/lp1, "
         "usb:/dev/usb/lp2, usb:/dev/usb/lp3"},
        {"usb:04b8:0202/A3",
         "no USB printer attached is usb:04B8:0202/A3; attached: usb:04B8:0202/A1 (/dev/usb/lp0), usb:04B8:0202/A2 "
         "(/dev/usb/lp1), usb:1A2B:0001 (/dev/usb/lp2), usb:1A2B:0001 (/dev/usb/lp3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Reached(c.address), c.reached) << c.address;
    EXPECT_NE(autocut::ports::PrinterIdentity("usb:04b8:0202/A1"), autocut::ports::PrinterIdentity("usb:04b8:0202/A2"));
    EXPECT_EQ(autocut::ports::PrinterIdentity("usb:04b8:0202"), "usb:04B8:0202") << "not resolved: as written";
}

// autocutctl, a program of its own under the same mock, reaches the virtual
// printer on its pseudo-terminal by the printer's name.
TEST_F(UsbPrinters, AutocutctlReachesAVirtualPrinterByName) {
    autocut_test::ChildProcess sim({AUTOCUT_SIM_PATH, "--pty"});
    const std::string pty = sim.ReadLine(5000);
    ASSERT_EQ(pty.rfind("pty /dev/", 0), 0u) << pty;
    Attach({"3-1", 4, "04b8", "0202", "E2E", nullptr, nullptr, MockPrinter::Node::Link, pty.substr(4)});

    const autocut_test::RunResult set =
        autocut_test::RunProgram({AUTOCUTCTL_PATH, "--port", "usb:04b8:0202", "set-cut", "7"});
    EXPECT_EQ(set.code, 0) << set.out << set.err;
    const autocut_test::RunResult got =
        autocut_test::RunProgram({AUTOCUTCTL_PATH, "--port", "usb:04B8:0202/E2E", "--json", "get"});
    EXPECT_EQ(got.code, 0) << got.out << got.err;
    EXPECT_NE(got.out.find("\"cutSetting\":7"), std::string::npos) << got.out;
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(5000), 0);
}

}  // namespace
