#include <termios.h>

#include <cerrno>
#include <cstring>

#include "serial_port.h"

namespace autocut::ports {

namespace {

speed_t SpeedOf(uint32_t baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: return B0;
    }
}

}  // namespace

bool SerialPort::SupportedBaud(uint32_t baud) { return SpeedOf(baud) != B0; }

SerialPort::SerialPort(std::string device, uint32_t baud, PortOptions options)
    : FileStreamPort("serial", std::move(device), options), baud_(baud) {
    WidenGap(GapFor(baud));
}

SerialPort::~SerialPort() = default;

std::string SerialPort::Describe() const { return "serial:" + Path() + "?baud=" + std::to_string(baud_); }

bool SerialPort::Configure(int fd, std::string* error) {
    termios mode{};
    if (::tcgetattr(fd, &mode) != 0) {
        *error = Path() + " is not a serial line: " + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&mode);  // 8 data bits, no parity, no translation
    mode.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
    mode.c_cflag |= CLOCAL | CREAD;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    ::cfsetispeed(&mode, SpeedOf(baud_));
    ::cfsetospeed(&mode, SpeedOf(baud_));
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
        *error = "cannot set up " + Path() + ": " + std::strerror(errno);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

}  // namespace autocut::ports
