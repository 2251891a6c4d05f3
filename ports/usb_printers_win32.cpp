// The printers of the USB printing class attached now, found through SetupAPI.
#include "usb_printers_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// Before the headers that use them.
#include <cfgmgr32.h>
#include <initguid.h>
#include <setupapi.h>
#include <usbprint.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "guarded_call.h"
#include "system_message.h"
#include "usb_print_port_win32.h"

namespace autocut::ports {

namespace {

// How long the listing waits for one printer's device ID.
constexpr int kDeviceIdTimeoutMs = 1000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](unsigned char a, unsigned char b) {
               return std::toupper(a) == std::toupper(b);
           });
}

// Four hex digits at the start of `text`.
bool Hex4(std::string_view text, unsigned* value) {
    if (text.size() < 4) return false;
    *value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return false;
        *value = *value * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return true;
}

struct UsbIds {
    unsigned vendorId = 0;
    unsigned productId = 0;
    bool function = false;  // one interface of a composite device (&MI_nn)
};

// "VID_04B8&PID_0202" or "VID_04B8&PID_0202&MI_01", in any case.
bool ParseIds(std::string_view text, UsbIds* ids) {
    if (!StartsWithNoCase(text, "VID_") || !Hex4(text.substr(4), &ids->vendorId)) return false;
    text.remove_prefix(8);
    if (!StartsWithNoCase(text, "&PID_") || !Hex4(text.substr(5), &ids->productId)) return false;
    text.remove_prefix(9);
    ids->function = StartsWithNoCase(text, "&MI_");
    return text.empty() || ids->function;
}

// An instance ID's part after the device's IDs: a serial number, unless the
// system made it up for a device without one.
std::string SerialFrom(std::string_view instance) {
    return instance.find('&') == std::string_view::npos ? std::string(instance) : std::string();
}

// Splits "ENUMERATOR<sep>IDS<sep>INSTANCE" at its first two separators.
bool Split(std::string_view text, char separator, std::string_view parts[3]) {
    const size_t first = text.find(separator);
    if (first == std::string_view::npos) return false;
    const size_t second = text.find(separator, first + 1);
    if (second == std::string_view::npos) return false;
    parts[0] = text.substr(0, first);
    parts[1] = text.substr(first + 1, second - first - 1);
    parts[2] = text.substr(second + 1);
    return true;
}

// From the instance IDs, nearest first: the first USB device's IDs; for one
// function of a composite device, the serial number of the device above it.
bool FromInstanceIds(const std::vector<std::string>& instanceIds, UsbPrinter* printer) {
    for (size_t i = 0; i < instanceIds.size(); ++i) {
        std::string_view parts[3];
        UsbIds ids;
        if (!Split(instanceIds[i], '\\', parts) || !StartsWithNoCase(parts[0], "USB") || parts[0].size() != 3 ||
            !ParseIds(parts[1], &ids)) {
            continue;
        }
        printer->vendorId = ids.vendorId;
        printer->productId = ids.productId;
        printer->serial = ids.function ? std::string() : SerialFrom(parts[2]);
        if (ids.function && i + 1 < instanceIds.size()) {
            UsbIds device;
            if (Split(instanceIds[i + 1], '\\', parts) && ParseIds(parts[1], &device) && !device.function &&
                device.vendorId == ids.vendorId && device.productId == ids.productId) {
                printer->serial = SerialFrom(parts[2]);
            }
        }
        return true;
    }
    return false;
}

// From "\\?\usb#vid_04b8&pid_0202#SERIAL#{guid}".
bool FromPath(const std::string& path, UsbPrinter* printer) {
    std::string_view text(path);
    if (!StartsWithNoCase(text, "\\\\?\\")) return false;
    text.remove_prefix(4);
    std::string_view parts[3];
    UsbIds ids;
    if (!Split(text, '#', parts) || !StartsWithNoCase(parts[0], "USB") || parts[0].size() != 3 ||
        !ParseIds(parts[1], &ids)) {
        return false;
    }
    printer->vendorId = ids.vendorId;
    printer->productId = ids.productId;
    const std::string_view instance = parts[2].substr(0, parts[2].find('#'));
    printer->serial = ids.function ? std::string() : SerialFrom(instance);
    // The path has the instance ID in small letters; the ID itself is in capitals.
    std::transform(printer->serial.begin(), printer->serial.end(), printer->serial.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return true;
}

// The system's own list: the present interfaces of the USB printing class.
class SetupApiInterfaces : public UsbInterfaceSource {
public:
    bool Interfaces(std::vector<Interface>* found, std::string* error) override {
        HDEVINFO set = SetupDiGetClassDevsA(&GUID_DEVINTERFACE_USBPRINT, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE) {
            *error = "cannot list the USB printers: " + support::SystemMessage(GetLastError());
            return false;
        }
        bool listed = true;
        for (DWORD index = 0;; ++index) {
            SP_DEVICE_INTERFACE_DATA data{};
            data.cbSize = sizeof data;
            if (!SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_USBPRINT, index, &data)) {
                const DWORD cause = GetLastError();
                if (cause != ERROR_NO_MORE_ITEMS) {
                    *error = "cannot list the USB printers: " + support::SystemMessage(cause);
                    listed = false;
                }
                break;
            }
            DWORD size = 0;
            SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr);
            if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) continue;  // gone meanwhile
            std::vector<unsigned char> buffer(size);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
            SP_DEVINFO_DATA device{};
            device.cbSize = sizeof device;
            if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, &device)) continue;
            Interface entry;
            entry.path = detail->DevicePath;
            // The printer's device, the USB function above it, and a
            // composite device above that.
            DEVINST node = device.DevInst;
            for (int level = 0; level < 3; ++level) {
                char id[MAX_DEVICE_ID_LEN + 1] = {};
                if (CM_Get_Device_IDA(node, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) break;
                entry.instanceIds.emplace_back(id);
                DEVINST parent = 0;
                if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) break;
                node = parent;
            }
            found->push_back(std::move(entry));
        }
        SetupDiDestroyDeviceInfoList(set);
        return listed;
    }

    bool DeviceId(const std::string& path, std::string* id, std::string* error) override {
        return UsbPrintPort::ReadDeviceId(path, kDeviceIdTimeoutMs, id, error);
    }
};

}  // namespace

bool ListUsbPrintersFrom(UsbInterfaceSource& source, std::vector<UsbPrinter>* printers, std::string* error) {
    printers->clear();
    std::vector<UsbInterfaceSource::Interface> interfaces;
    if (!source.Interfaces(&interfaces, error)) return false;
    for (const UsbInterfaceSource::Interface& entry : interfaces) {
        UsbPrinter printer;
        printer.path = entry.path;
        if (FromInstanceIds(entry.instanceIds, &printer) || FromPath(entry.path, &printer)) {
            printer.address = UsbAddress::NameOf(printer.vendorId, printer.productId, printer.serial);
        } else {
            // Still reachable by its path.
            printer.address = "usb:" + printer.path;
        }
        std::string why;
        if (!source.DeviceId(printer.path, &printer.deviceId, &why)) {
            printer.deviceId.clear();
            printer.problem = why;
        }
        printers->push_back(std::move(printer));
    }
    std::sort(printers->begin(), printers->end(),
              [](const UsbPrinter& a, const UsbPrinter& b) { return a.path < b.path; });
    return true;
}

bool ListUsbPrinters(std::vector<UsbPrinter>* printers, std::string* error) {
    return GuardedCall(false, error, [&] {
        SetupApiInterfaces system;
        std::string why;
        const bool listed = ListUsbPrintersFrom(system, printers, &why);
        if (!listed && error != nullptr) *error = why;
        return listed;
    });
}

}  // namespace autocut::ports
