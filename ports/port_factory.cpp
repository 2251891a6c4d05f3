// The table of address schemes, and the factory that opens an address
// through it. The built-in schemes stand in the table from the start; others
// are added at run time by whoever provides them.
#include <algorithm>
#include <cctype>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "autocut/ports.h"
#include "guarded_call.h"
#include "host_port_parser.h"
#include "port_address.h"
#include "serial_port.h"
#include "tcp_port.h"
#ifdef _WIN32
#include "usb_print_port_win32.h"
#else
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>

#include "file_stream_port.h"
#include "usb_printer_choice.h"
#include "usb_printer_port.h"
#include "usb_printer_tree.h"
#endif

namespace autocut::ports {

namespace {

bool CheckBuiltIn(const std::string& text, std::string* error) {
    PortAddress address;
    return PortAddress::Parse(text, &address, error);
}

std::unique_ptr<HostPort> OpenBuiltIn(const std::string& text, const PortOptions& options, std::string* error) {
    PortAddress address;
    if (!PortAddress::Parse(text, &address, error)) return nullptr;
    switch (address.kind) {
        case PortAddress::Kind::Tcp:
            return std::make_unique<TcpPort>(address.host, address.port, options);
        case PortAddress::Kind::Serial:
            return std::make_unique<SerialPort>(address.path, address.serial, options);
        case PortAddress::Kind::Usb:
#ifdef _WIN32
            return std::make_unique<UsbPrintPort>(address.usb, options);
#else
            if (address.usb.form != UsbAddress::Form::Path)
                return std::make_unique<UsbPrinterPort>(address.usb, options);
            return std::make_unique<FileStreamPort>("usb", address.path, options);
#endif
    }
    *error = "unknown port kind";
    return nullptr;
}

// One device may be reached by several names (/dev/serial/by-id/... is a
// link to /dev/ttyUSB0; COM3 and \\.\COM3 are one port). On Linux a device
// that is there is its number, whatever leads to it; any other file is
// where its links lead.
std::string DeviceIdentity(const std::string& path) {
#ifdef _WIN32
    std::string name = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return "device:" + name;
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
        return "device:c" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
    }
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return "device:" + path;
    return "device:" + std::string(real);
#endif
}

// A USB printer is its name, vendor, product and serial number, however it
// is given: a name or a device file are resolved through what is attached
// now. What cannot be resolved stays as written: a printer not attached, or
// one that reports no serial number and is given by vendor and product while
// another such is attached, is not found the same as its device file.
std::string UsbIdentity(const UsbAddress& address) {
#ifdef _WIN32
    // Windows writes serial numbers in capitals and matches them either way,
    // as it does paths. A name and its interface path stay two identities:
    // telling them one would mean opening the system's device list for each.
    std::string asWritten = address.form == UsbAddress::Form::Path ? DeviceIdentity(address.path) : address.ToString();
    std::transform(asWritten.begin(), asWritten.end(), asWritten.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return asWritten;
#else
    const std::string asWritten =
        address.form == UsbAddress::Form::Path ? DeviceIdentity(address.path) : address.ToString();
    std::vector<UsbPrinter> attached;
    std::string ignored;
    if (!FindUsbPrinters(&attached, &ignored)) return asWritten;
    // Device files are compared where their links lead.
    for (UsbPrinter& p : attached) p.path = DeviceIdentity(p.path);
    UsbAddress resolved = address;
    if (address.form == UsbAddress::Form::Path) resolved.path = asWritten;
    UsbPrinter chosen;
    if (!ChooseUsbPrinter(resolved, attached, &chosen, &ignored)) return asWritten;
    return chosen.serial.empty() ? chosen.path : chosen.address;
#endif
}

std::string BuiltInIdentity(const std::string& text) {
    PortAddress address;
    std::string ignored;
    if (!PortAddress::Parse(text, &address, &ignored)) return {};
    if (address.kind == PortAddress::Kind::Usb) return UsbIdentity(address.usb);
    if (address.kind != PortAddress::Kind::Tcp) return DeviceIdentity(address.path);
    std::string host = address.host;
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return "tcp://[" + host + "]:" + std::to_string(address.port);
}
struct SchemeFunctions {
    decltype(PortScheme::check) check;
    decltype(PortScheme::open) open;
    decltype(PortScheme::identity) identity;
};

class SchemeTable {
public:
    static SchemeTable& Instance() {
        static SchemeTable table;
        return table;
    }

    bool Add(const PortScheme& scheme) {
        if (scheme.name.empty() || scheme.form.empty() || scheme.check == nullptr || scheme.open == nullptr) {
            return false;
        }
        std::unique_lock<std::shared_mutex> guard(lock_);
        for (const PortScheme& known : schemes_) {
            if (known.name == scheme.name) return known.check == scheme.check && known.open == scheme.open;
        }
        schemes_.push_back(scheme);
        return true;
    }

    // The functions of an address's scheme, copied so that they can be used
    // unlocked. Every port of a fleet looks here at once: they share the lock
    // and allocate nothing under it.
    bool Find(const std::string& address, SchemeFunctions* scheme) const {
        const std::string_view name = std::string_view(address).substr(0, address.find_first_of(":?"));
        std::shared_lock<std::shared_mutex> guard(lock_);
        for (const PortScheme& known : schemes_) {
            if (known.name == name) {
                *scheme = {known.check, known.open, known.identity};
                return true;
            }
        }
        return false;
    }

    std::string Forms() const {
        std::shared_lock<std::shared_mutex> guard(lock_);
        std::string text;
        for (size_t i = 0; i < schemes_.size(); ++i) {
            if (i > 0) text += i + 1 == schemes_.size() ? " or " : ", ";
            text += schemes_[i].form;
        }
        return text;
    }

    std::vector<PortAddressForm> Help() const {
        std::shared_lock<std::shared_mutex> guard(lock_);
        std::vector<PortAddressForm> help;
        for (const PortScheme& scheme : schemes_) help.push_back({scheme.form, scheme.summary});
        return help;
    }

private:
    // Each system's own words for a device: Windows names its serial lines
    // COMn and its USB devices by interface path.
    SchemeTable()
        : schemes_{
              {"tcp", "tcp://HOST[:PORT]", CheckBuiltIn, OpenBuiltIn, "raw TCP, port 9100 unless given; [V6] for IPv6",
               BuiltInIdentity},
#ifdef _WIN32
              {"serial", "serial:COMn[?OPTIONS]", CheckBuiltIn, OpenBuiltIn, kSerialSummary, BuiltInIdentity},
              {"usb", kUsbForm, CheckBuiltIn, OpenBuiltIn,
               std::string(kUsbSummary) + "one device interface path (\\\\?\\usb#vid_04b8&pid_0202#...)",
               BuiltInIdentity},
#else
              {"serial", "serial:DEVICE[?OPTIONS]", CheckBuiltIn, OpenBuiltIn, kSerialSummary, BuiltInIdentity},
              {"usb", kUsbForm, CheckBuiltIn, OpenBuiltIn, std::string(kUsbSummary) + "one device file (/dev/usb/lp0)",
               BuiltInIdentity},
#endif
          } {
    }

    static constexpr const char* kSerialSummary =
        "a serial line, 38400 8N1 without flow control unless OPTIONS say otherwise: baud=N, bits=5 to 8, "
        "parity=none|even|odd, stop=1|2, flow=none|rtscts|xonxoff, joined by & or +";
    static constexpr const char* kUsbForm = "usb:[VID:PID[/SERIAL]|PATH]";
    static constexpr const char* kUsbSummary =
        "a printer of the USB printing class: the one attached (usb:), the one of that vendor and product (four "
        "hex digits each) and serial number wherever it is attached now, or ";

    mutable std::shared_mutex lock_;
    std::vector<PortScheme> schemes_;
};

// The scheme of a valid address; false with the full message otherwise.
bool Checked(const std::string& address, SchemeFunctions* scheme, std::string* error) {
    SchemeTable& table = SchemeTable::Instance();
    std::string why;
    if (!table.Find(address, scheme)) {
        why = "expected " + table.Forms();
        // A network printer's address as other tools write it, without the scheme.
        support::HostAndPort target;
        std::string ignored;
        if (support::HostAndPort::Parse(address, &target, &ignored) && !target.host.empty() &&
            target.port.value_or(0) != 0) {
            why += "; did you mean 'tcp://" + address + "'?";
        }
    } else if (scheme->check(address, &why)) {
        return true;
    }
    *error = "bad port address \"" + address + "\": " + why;
    return false;
}

}  // namespace

bool RegisterPortScheme(const PortScheme& scheme) {
    return GuardedCall(false, nullptr, [&] { return SchemeTable::Instance().Add(scheme); });
}

bool CheckPortAddress(const std::string& address, std::string* error) {
    return GuardedCall(false, error, [&] {
        SchemeFunctions scheme{};
        return Checked(address, &scheme, error);
    });
}

std::unique_ptr<HostPort> OpenPort(const std::string& address, const PortOptions& options, std::string* error) {
    return GuardedCall(std::unique_ptr<HostPort>(), error, [&] {
        SchemeFunctions scheme{};
        if (!Checked(address, &scheme, error)) return std::unique_ptr<HostPort>();
        return scheme.open(address, options, error);
    });
}

std::string PortAddressForms() {
    return GuardedCall(std::string(), nullptr, [] { return SchemeTable::Instance().Forms(); });
}

std::vector<PortAddressForm> PortAddressHelp() {
    return GuardedCall(std::vector<PortAddressForm>(), nullptr, [] { return SchemeTable::Instance().Help(); });
}

std::string PrinterIdentity(const std::string& address) {
    return GuardedCall(std::string(), nullptr, [&] {
        SchemeFunctions scheme{};
        std::string ignored;
        if (!Checked(address, &scheme, &ignored)) return std::string();
        return scheme.identity != nullptr ? scheme.identity(address) : address;
    });
}

}  // namespace autocut::ports
