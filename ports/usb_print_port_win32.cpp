#include "usb_print_port_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "permission_hint.h"
#include "system_message.h"
#include "usb_printer_choice.h"

#ifndef IOCTL_USBPRINT_GET_1284_ID
#define USBPRINT_IOCTL_INDEX 0x0000
#define IOCTL_USBPRINT_GET_1284_ID CTL_CODE(FILE_DEVICE_UNKNOWN, USBPRINT_IOCTL_INDEX + 13, METHOD_BUFFERED, FILE_ANY_ACCESS)
#endif

namespace autocut::ports {

struct UsbPrintPort::Overlapped {
    OVERLAPPED ov;
};

namespace {

// How long a read that brought nothing waits before the next one.
constexpr DWORD kEmptyReadPauseMs = 10;

void Capitals(std::string* text) {
    std::transform(text->begin(), text->end(), text->begin(), [](unsigned char c) { return std::toupper(c); });
}

// Errors of a device that went away (unplugged, switched off, its driver
// gone) or a pipe whose other end closed: the connection is over.
bool ConnectionLost(DWORD error) {
    switch (error) {
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_GEN_FAILURE:
        case ERROR_OPERATION_ABORTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_COMMAND:
        case ERROR_NOT_READY:
        case ERROR_BROKEN_PIPE:
        case ERROR_PIPE_NOT_CONNECTED:
        case ERROR_NO_DATA:
        case ERROR_HANDLE_EOF:
        case ERROR_INVALID_HANDLE:
            return true;
        default:
            return false;
    }
}

StreamPort::IoResult Failure(DWORD error, size_t count) {
    return {ConnectionLost(error) ? StreamPort::Io::Closed : StreamPort::Io::Failed, count, static_cast<int>(error)};
}

HANDLE OpenDevice(const std::string& path, DWORD* cause) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    *cause = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    return h;
}

std::string OpenFailure(const std::string& path, DWORD cause) {
    std::string text = "cannot open " + path + ": " + support::SystemMessage(cause);
    if (cause == ERROR_ACCESS_DENIED) text += PermissionHint(path);
    return text;
}

}  // namespace

UsbPrintPort::UsbPrintPort(UsbAddress address, PortOptions options, Lister list)
    : StreamPort(options),
      address_(std::move(address)),
      list_(std::move(list)),
      path_(address_.form == UsbAddress::Form::Path ? address_.path : std::string()),
      readOv_(std::make_unique<Overlapped>()),
      writeOv_(std::make_unique<Overlapped>()) {}

UsbPrintPort::~UsbPrintPort() {
    Disconnect();
    if (readEvent_ != nullptr) CloseHandle(static_cast<HANDLE>(readEvent_));
    if (writeEvent_ != nullptr) CloseHandle(static_cast<HANDLE>(writeEvent_));
}

std::string UsbPrintPort::Describe() const {
    const std::string address = address_.ToString();
    return address_.form == UsbAddress::Form::Path || path_.empty() ? address : address + " (" + path_ + ")";
}

std::string UsbPrintPort::DeviceIdFromReply(const uint8_t* reply, size_t size) {
    if (size < 2) return {};
    const size_t length = static_cast<size_t>(reply[0]) << 8 | reply[1];
    // A length that does not fit what came is not believed: the text is what came.
    const size_t end = length >= 2 && length <= size ? length : size;
    std::string text(reinterpret_cast<const char*>(reply) + 2, end - 2);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

bool UsbPrintPort::ReadDeviceId(const std::string& path, int timeoutMs, std::string* id, std::string* error) {
    DWORD cause = 0;
    HANDLE h = OpenDevice(path, &cause);
    if (h == INVALID_HANDLE_VALUE) {
        *error = OpenFailure(path, cause);
        return false;
    }
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        *error = "cannot read the device ID of " + path + ": " + support::SystemMessage(GetLastError());
        CloseHandle(h);
        return false;
    }
    OVERLAPPED ov{};
    ov.hEvent = event;
    uint8_t reply[1024];
    DWORD n = 0;
    bool timedOut = false;
    BOOL ok = DeviceIoControl(h, IOCTL_USBPRINT_GET_1284_ID, nullptr, 0, reply, sizeof reply, &n, &ov);
    if (ok || GetLastError() == ERROR_IO_PENDING) {
        if (!ok && WaitForSingleObject(event, static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 0)) != WAIT_OBJECT_0) {
            timedOut = true;
            CancelIoEx(h, &ov);
        }
        ok = GetOverlappedResult(h, &ov, &n, TRUE);
    }
    const DWORD failure = ok ? 0 : GetLastError();
    CloseHandle(event);
    CloseHandle(h);
    if (!ok) {
        *error = "cannot read the device ID of " + path + ": " +
                 (timedOut && failure == ERROR_OPERATION_ABORTED
                      ? "no answer within " + std::to_string(timeoutMs) + " ms"
                      : support::SystemMessage(failure));
        return false;
    }
    *id = DeviceIdFromReply(reply, n);
    if (id->empty()) {
        *error = path + " reports an empty device ID";
        return false;
    }
    return true;
}

bool UsbPrintPort::Connect(int, std::string* error) {
    const bool byName = address_.form != UsbAddress::Form::Path;
    if (byName) {
        // Looked up again on every connection: a replug gives a new path.
        std::vector<UsbPrinter> printers;
        std::string why;
        if (!list_(&printers, &why)) {
            *error = "cannot look for " + address_.ToString() + ": " + why;
            return false;
        }
        // Windows writes serial numbers in capitals: a name matches in either case.
        UsbAddress name = address_;
        Capitals(&name.serial);
        for (UsbPrinter& printer : printers) Capitals(&printer.serial);
        UsbPrinter chosen;
        if (!ChooseUsbPrinter(name, printers, &chosen, error)) return false;
        path_ = chosen.path;
    }
    for (void** event : {&readEvent_, &writeEvent_}) {
        if (*event == nullptr) *event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (*event == nullptr) {
            *error = "cannot open " + path_ + ": " + support::SystemMessage(GetLastError());
            return false;
        }
    }
    DWORD cause = 0;
    HANDLE h = OpenDevice(path_, &cause);
    if (h == INVALID_HANDLE_VALUE) {
        *error = OpenFailure(path_, cause);
        if (byName) *error = address_.ToString() + " is " + path_ + ": " + *error;
        return false;
    }
    // Commands written into a file would overwrite it.
    if (GetFileType(h) == FILE_TYPE_DISK) {
        *error = path_ + " is a file, not a printer";
        CloseHandle(h);
        return false;
    }
    handle_ = h;
    reading_ = false;
    heldStart_ = heldEnd_ = 0;
    return true;
}

void UsbPrintPort::Disconnect() {
    if (handle_ == nullptr) return;
    HANDLE h = static_cast<HANDLE>(handle_);
    if (reading_) {
        // The buffer must outlive the read: it ends before the handle goes.
        CancelIoEx(h, &readOv_->ov);
        DWORD n = 0;
        GetOverlappedResult(h, &readOv_->ov, &n, TRUE);
        reading_ = false;
    }
    CloseHandle(h);
    handle_ = nullptr;
    heldStart_ = heldEnd_ = 0;
}

std::string UsbPrintPort::ErrorText(int error) const {
    return support::SystemMessage(static_cast<unsigned long>(error)) + " on " + path_;
}

bool UsbPrintPort::WaitFor(void* event, int timeoutMs) const {
    return WaitUnlessStopped(timeoutMs, [event](int ms) {
        return WaitForSingleObject(static_cast<HANDLE>(event), static_cast<DWORD>(ms > 0 ? ms : 0)) == WAIT_OBJECT_0;
    });
}

size_t UsbPrintPort::TakeHeld(uint8_t* buffer, size_t capacity) {
    const size_t n = std::min(capacity, heldEnd_ - heldStart_);
    std::memcpy(buffer, readBuffer_ + heldStart_, n);
    heldStart_ += n;
    return n;
}

StreamPort::IoResult UsbPrintPort::ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) {
    if (heldEnd_ > heldStart_) return {Io::Done, TakeHeld(buffer, capacity)};
    HANDLE h = static_cast<HANDLE>(handle_);
    OVERLAPPED& ov = readOv_->ov;
    const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        DWORD n = 0;
        bool completed = false;
        if (!reading_) {
            ov = OVERLAPPED{};
            ov.hEvent = static_cast<HANDLE>(readEvent_);
            ResetEvent(ov.hEvent);
            if (ReadFile(h, readBuffer_, sizeof readBuffer_, nullptr, &ov)) {
                completed = true;
            } else if (GetLastError() == ERROR_IO_PENDING) {
                reading_ = true;
            } else {
                const DWORD error = GetLastError();
                if (error != ERROR_OPERATION_ABORTED) return Failure(error, 0);
            }
        }
        const int left = static_cast<int>(
            std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Now()).count()));
        if (reading_) {
            if (!WaitFor(readEvent_, left)) return {Io::Timeout, 0};  // the read stays under way
            reading_ = false;
            completed = true;
        }
        if (completed) {
            if (GetOverlappedResult(h, &ov, &n, FALSE) || GetLastError() == ERROR_MORE_DATA) {
                if (n > 0) {
                    heldStart_ = 0;
                    heldEnd_ = n;
                    return {Io::Done, TakeHeld(buffer, capacity)};
                }
            } else if (GetLastError() != ERROR_OPERATION_ABORTED) {
                return Failure(GetLastError(), 0);
            }
        }
        // Nothing came: a short transfer, or a read that ended with the
        // thread that started it. The next one starts after a pause, while
        // the deadline allows; a device that went away fails it.
        const int remaining = static_cast<int>(
            std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Now()).count()));
        if (remaining <= 0 || Stopped()) return {Io::Timeout, 0};
        Sleep(std::min<DWORD>(kEmptyReadPauseMs, static_cast<DWORD>(remaining)));
    }
}

StreamPort::IoResult UsbPrintPort::WriteSome(const uint8_t* data, size_t length, int timeoutMs) {
    HANDLE h = static_cast<HANDLE>(handle_);
    OVERLAPPED& ov = writeOv_->ov;
    ov = OVERLAPPED{};
    ov.hEvent = static_cast<HANDLE>(writeEvent_);
    ResetEvent(ov.hEvent);
    bool cancelled = false;
    if (!WriteFile(h, data, static_cast<DWORD>(length), nullptr, &ov)) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) return Failure(error, 0);
        // The caller's bytes are not ours past this call: an unfinished
        // write is called back, and the count says what went.
        if (!WaitFor(writeEvent_, timeoutMs)) {
            CancelIoEx(h, &ov);
            cancelled = true;
        }
    }
    DWORD n = 0;
    if (!GetOverlappedResult(h, &ov, &n, TRUE)) {
        const DWORD error = GetLastError();
        if (cancelled && error == ERROR_OPERATION_ABORTED) return {Io::Timeout, n};
        // The bytes already written may still reach the printer: the count says so.
        return Failure(error, n);
    }
    return n == length ? IoResult{Io::Done, n} : IoResult{Io::Timeout, n};
}

}  // namespace autocut::ports
