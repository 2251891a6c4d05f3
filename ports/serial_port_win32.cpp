#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "permission_hint.h"
#include "serial_port.h"
#include "system_message.h"

namespace autocut::ports {

bool SerialPort::SupportedBaud(uint32_t baud) {
    switch (baud) {
        case 1200: case 2400: case 4800: case 9600: case 19200: case 38400: case 57600: case 115200: case 230400:
            return true;
        default:
            return false;
    }
}

SerialPort::SerialPort(std::string device, SerialLine line, PortOptions options)
    : StreamPort(options), device_(std::move(device)), line_(line) {
    WidenGap(GapFor(line.baud));
}

SerialPort::~SerialPort() { Disconnect(); }

std::string SerialPort::Describe() const { return "serial:" + device_ + "?" + line_.ToString(); }

bool SerialPort::Connect(int, std::string* error) {
    // COM10 and above are reachable only through the device namespace.
    const std::string path = device_.rfind("\\\\.\\", 0) == 0 ? device_ : "\\\\.\\" + device_;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        *error = "cannot open " + device_ + ": " + support::SystemMessage(cause);
        if (cause == ERROR_ACCESS_DENIED) *error += PermissionHint(device_);
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        *error = device_ + " is not a serial line: " + support::SystemMessage(GetLastError());
        CloseHandle(h);
        return false;
    }
    const bool rtsCts = line_.flow == SerialLine::Flow::RtsCts;
    const bool xonXoff = line_.flow == SerialLine::Flow::XonXoff;
    dcb.BaudRate = line_.baud;
    dcb.ByteSize = static_cast<BYTE>(line_.dataBits);
    dcb.Parity = line_.parity == SerialLine::Parity::Even  ? EVENPARITY
                 : line_.parity == SerialLine::Parity::Odd ? ODDPARITY
                                                           : NOPARITY;
    dcb.fParity = line_.parity != SerialLine::Parity::None;
    dcb.StopBits = line_.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = rtsCts;
    dcb.fRtsControl = rtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = xonXoff;
    dcb.fInX = xonXoff;
    if (!SetCommState(h, &dcb)) {
        *error = "cannot set up " + device_ + " as " + line_.ToString() + ": " + support::SystemMessage(GetLastError());
        CloseHandle(h);
        return false;
    }
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    handle_ = h;
    return true;
}

std::string SerialPort::ErrorText(int error) const {
    return support::SystemMessage(static_cast<unsigned long>(error)) + " on " + device_;
}

void SerialPort::Disconnect() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

StreamPort::IoResult SerialPort::ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) {
    // Return as soon as a byte is there, or after the timeout with nothing.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 1;
    SetCommTimeouts(static_cast<HANDLE>(handle_), &timeouts);
    DWORD n = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(capacity), &n, nullptr)) {
        return {Io::Failed, 0, static_cast<int>(GetLastError())};
    }
    return n > 0 ? IoResult{Io::Done, n} : IoResult{Io::Timeout, 0};
}

StreamPort::IoResult SerialPort::WriteSome(const uint8_t* data, size_t length, int timeoutMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(timeoutMs > 0 ? timeoutMs : 1);
    SetCommTimeouts(static_cast<HANDLE>(handle_), &timeouts);
    DWORD n = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), data, static_cast<DWORD>(length), &n, nullptr)) {
        // The bytes already written may still reach the printer: the count says so.
        return {Io::Failed, n, static_cast<int>(GetLastError())};
    }
    return n == length ? IoResult{Io::Done, n} : IoResult{Io::Timeout, n};
}

}  // namespace autocut::ports
