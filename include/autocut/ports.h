// Host-side ports: how a host reaches a printer, by address. Not part of the
// library, which never opens a device; a host opens a port here and hands it
// to Initialize.
//
//   std::string error;
//   std::unique_ptr<autocut::ports::HostPort> port =
//       autocut::ports::OpenPort("tcp://192.0.2.10", {}, &error);
//   if (!port) { /* error says why */ }
//   EngineHandle engine = Initialize(port.get());
//
// Built-in schemes:
//   tcp://HOST[:PORT]        raw TCP, port 9100 unless given; [V6] for IPv6
//   serial:DEVICE[?OPTIONS]  a serial line, 38400 8N1 without flow control
//                            unless OPTIONS (baud=N&bits=N&parity=P&stop=N&flow=F,
//                            joined by & or +) say otherwise
//   usb:                     the one printer of the USB printing class attached
//   usb:VID:PID[/SERIAL]     the printer of that vendor and product (four hex
//                            digits each) and serial number, wherever it is
//                            attached now: a replug or a reboot keeps the name
//   usb:PATH                 one device: a printer-class device file on Linux
//                            (/dev/usb/lp0), a device interface path on Windows
//                            (\\?\usb#vid_04b8&pid_0202#...)
// Others are registered by whoever provides them (RegisterPortScheme): the
// virtual printer's sim: addresses once autocut/sim.h's RegisterSimScheme
// has run.
//
// The host owns the port: it must outlive the engine (Finalize first), and
// serves one engine at a time. The functions below may be called from any
// thread, and never throw: a failure, even for want of memory, is a false or
// null result with its reason.
//
// C++17. Link libautocut-ports: CMake's autocut::ports (shared on Linux,
// static on Windows) or autocut::ports_static (Linux), pkg-config's
// autocut-ports. The static library needs libautocut-support after it, which
// CMake's targets and pkg-config (--static on Linux) add. The ports need
// nothing of libautocut itself; the host links that for Initialize and the
// operations.
#ifndef AUTOCUT_PORTS_H
#define AUTOCUT_PORTS_H

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autocut.h"

// What the shared library lets out; everything else in it is hidden. On
// Windows the ports are a static library only.
#if defined(_WIN32)
#define AUTOCUT_PORTS_API
#else
#define AUTOCUT_PORTS_API __attribute__((visibility("default")))
#endif

namespace autocut::ports {

struct PortOptions {
    // How long a request waits for the printer's reply. A reply that comes
    // later is dropped, never taken for a later request's.
    int timeoutMs = 3000;
    // A reply ending in NUL is complete once the line is quiet this long: a NUL
    // may also be a key code inside a reply, and the rest then follows at once.
    int gapMs = 2;
    // A host's request to stop at once (a second Ctrl-C), or null. Once it is
    // set, the port waits no more: a wait under way ends within a few tens of
    // milliseconds, and a call that would have to wait (for a reply, a
    // connection, or room on the line) fails with PORT_ERR_GENERAL, which
    // LastError explains. What needs no wait still goes through, so that the
    // command that leaves setting mode can still be sent.
    const std::atomic<bool>* stop = nullptr;
    // How long a printer that another process holds is waited for when the
    // port is made: a virtual printer whose state file another run has locked.
    int lockWaitMs = 10000;
    // Told once, when such a wait begins, what it waits for: "waiting for
    // printer.json, held by process 4242". Empty: the wait is silent. It is
    // called on the thread that opens the port.
    std::function<void(const std::string& notice)> onWait;
};

// A port a host owns and destroys. The virtual destructor comes after the
// six operations of PrinterPort, so the library sees the same table.
class HostPort : public PrinterPort {
public:
    virtual ~HostPort() = default;
    // The address the port was opened with, for messages.
    virtual std::string Describe() const = 0;
    // What went wrong with the connection last, if the port knows; for messages.
    virtual std::string LastError() const { return {}; }
    // Keeps what the printer now holds where this port keeps it; the host
    // calls it after a write succeeded. A real printer keeps its own settings,
    // so by default there is nothing to do. False with a reason when the
    // settings could not be kept.
    virtual bool Save(std::string* /*error*/) { return true; }
};

// One kind of address. The scheme's name is the address up to its first ':'
// or '?', or all of it: "tcp" in "tcp://host", "sim" in "sim?no-ack".
struct PortScheme {
    std::string name;  // "tcp"
    std::string form;  // "tcp://HOST[:PORT]": how its addresses are written, for help and messages
    // Checks a whole address of this scheme without opening anything; false
    // with the reason in *error.
    bool (*check)(const std::string& address, std::string* error);
    // Makes the port of a checked address; nothing is connected yet. Null with
    // the reason in *error when the port cannot exist here.
    std::unique_ptr<HostPort> (*open)(const std::string& address, const PortOptions& options, std::string* error);
    // What its addresses reach, in a line for help: "raw TCP, port 9100 unless given".
    std::string summary = {};
    // The printer a checked address reaches, so that one printer given twice
    // is found: addresses with the same identity reach the same printer, and
    // an empty identity is a printer of its own. Null: the address itself.
    std::string (*identity)(const std::string& address) = nullptr;
};

// Adds a scheme for CheckPortAddress and OpenPort. True when it is added or
// the same scheme is there already; false, nothing changed, when its name is
// taken by another scheme or it lacks a name, form or function.
AUTOCUT_PORTS_API bool RegisterPortScheme(const PortScheme& scheme);

// Checks an address without opening anything: false with
// `bad port address "TEXT": WHY` in *error.
AUTOCUT_PORTS_API bool CheckPortAddress(const std::string& address, std::string* error);

// Makes the port an address names; connections are made by its first
// command. Null, with the reason in *error, for an address CheckPortAddress
// refuses or a port that cannot exist here.
AUTOCUT_PORTS_API std::unique_ptr<HostPort> OpenPort(const std::string& address, const PortOptions& options,
                                                  std::string* error);

// The forms of every scheme known, for help and messages:
// "tcp://HOST[:PORT], serial:DEVICE[?OPTIONS], usb:PATH or ...".
AUTOCUT_PORTS_API std::string PortAddressForms();

// Every scheme known, in the table's order: its form and its summary, for help.
struct PortAddressForm {
    std::string form;
    std::string summary;
};
AUTOCUT_PORTS_API std::vector<PortAddressForm> PortAddressHelp();

// The printer an address reaches (see PortScheme::identity); empty for an
// address that reaches a printer of its own, or that CheckPortAddress refuses.
AUTOCUT_PORTS_API std::string PrinterIdentity(const std::string& address);

// A printer of the USB printing class attached now.
struct UsbPrinter {
    // The address that reaches it by name: "usb:04B8:0202/SERIAL", or
    // "usb:04B8:0202" when it reports no serial number.
    std::string address;
    // Where it is now: /dev/usb/lp0, or its device interface path.
    std::string path;
    unsigned vendorId = 0;
    unsigned productId = 0;
    std::string serial;  // empty when it reports none
    // Its IEEE 1284 device ID ("MFG:...;MDL:...;CMD:...;"); empty when it
    // could not be read, and then `problem` says why (no access, say).
    std::string deviceId;
    std::string problem;
};

// Every printer of the USB printing class attached now, in a stable order
// (by path). True with none found is not an error; false with the reason when
// the system could not be asked.
AUTOCUT_PORTS_API bool ListUsbPrinters(std::vector<UsbPrinter>* printers, std::string* error);

// A serial line with hardware behind it.
struct SerialDevice {
    // The address to use: the stable name where the system has one
    // ("serial:/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0"),
    // else the device ("serial:/dev/ttyS0", "serial:COM3").
    std::string address;
    std::string path;         // the device itself: /dev/ttyUSB0, COM3
    std::string description;  // what the system calls it, or empty
};

// Every serial line with hardware behind it, in a stable order. As
// ListUsbPrinters: none is true, false only when the system could not be asked.
AUTOCUT_PORTS_API bool ListSerialLines(std::vector<SerialDevice>* lines, std::string* error);

}  // namespace autocut::ports

#endif
