#ifndef AUTOCUT_PORTS_USB_PRINT_PORT_WIN32_H
#define AUTOCUT_PORTS_USB_PRINT_PORT_WIN32_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stream_port.h"
#include "usb_address.h"

namespace autocut::ports {

// A printer of the USB printing class on Windows, through its device
// interface (\\?\usb#vid_04b8&pid_0202#...), or any \\.\ or \\?\ path that
// reads and writes as one (a named pipe in the tests). Every transfer is
// overlapped, so that a wait keeps the port's deadline and the host's request
// to stop, and is cancelled when it ends.
//
// By name (usb:, usb:VID:PID[/SERIAL]) the printer is looked up each time a
// connection is made: a replug moves its interface path, not its name. Serial
// numbers match in either case, as Windows writes them in capitals.
class UsbPrintPort : public StreamPort {
public:
    using Lister = std::function<bool(std::vector<UsbPrinter>*, std::string*)>;

    // The device the address gives by path, or the printer it names among
    // those `list` finds.
    explicit UsbPrintPort(UsbAddress address, PortOptions options, Lister list = ListUsbPrinters);
    ~UsbPrintPort() override;
    UsbPrintPort(const UsbPrintPort&) = delete;
    UsbPrintPort& operator=(const UsbPrintPort&) = delete;

    // The address; for a name, once found, where: "usb:04B8:0202/A1 (\\?\usb#...)".
    std::string Describe() const override;

    // The IEEE 1284 device ID the printer reports, read from the device at
    // `path` within timeoutMs; false with the reason.
    static bool ReadDeviceId(const std::string& path, int timeoutMs, std::string* id, std::string* error);
    // The device ID in the driver's answer: a big-endian length that counts
    // its own two bytes, then the text.
    static std::string DeviceIdFromReply(const uint8_t* reply, size_t size);

protected:
    bool Connect(int timeoutMs, std::string* error) override;
    bool Connected() const override { return handle_ != nullptr; }
    void Disconnect() override;
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override;
    IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) override;
    std::string ErrorText(int error) const override;

private:
    // Waits for an overlapped transfer's event; true when it completed.
    bool WaitFor(void* event, int timeoutMs) const;
    // Takes bytes of a completed read that the caller had no room for.
    size_t TakeHeld(uint8_t* buffer, size_t capacity);

    UsbAddress address_;
    Lister list_;
    std::string path_;  // the device now: given, or found by name
    void* handle_ = nullptr;
    void* readEvent_ = nullptr;
    void* writeEvent_ = nullptr;
    // One read is kept under way across calls, so that a wait that ends
    // loses nothing: what it brings is taken by the next call.
    struct Overlapped;
    std::unique_ptr<Overlapped> readOv_;
    std::unique_ptr<Overlapped> writeOv_;
    bool reading_ = false;
    uint8_t readBuffer_[256];
    size_t heldStart_ = 0;
    size_t heldEnd_ = 0;
};

}  // namespace autocut::ports

#endif
