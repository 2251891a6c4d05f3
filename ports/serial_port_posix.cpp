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

tcflag_t DataBitsFlag(uint32_t bits) {
    switch (bits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

}  // namespace

bool SerialPort::SupportedBaud(uint32_t baud) { return SpeedOf(baud) != B0; }

SerialPort::SerialPort(std::string device, SerialLine line, PortOptions options)
    : FileStreamPort("serial", std::move(device), options), line_(line) {
    WidenGap(GapFor(line.baud));
}

SerialPort::~SerialPort() = default;

std::string SerialPort::Describe() const { return "serial:" + Path() + "?" + line_.ToString(); }

bool SerialPort::Configure(int fd, std::string* error) {
    termios mode{};
    if (::tcgetattr(fd, &mode) != 0) {
        *error = Path() + " is not a serial line: " + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&mode);  // no translation, no software flow control
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    mode.c_cflag |= CLOCAL | CREAD | DataBitsFlag(line_.dataBits);
    if (line_.parity != SerialLine::Parity::None) mode.c_cflag |= PARENB;
    if (line_.parity == SerialLine::Parity::Odd) mode.c_cflag |= PARODD;
    if (line_.stopBits == 2) mode.c_cflag |= CSTOPB;
    if (line_.flow == SerialLine::Flow::RtsCts) mode.c_cflag |= CRTSCTS;
    if (line_.flow == SerialLine::Flow::XonXoff) mode.c_iflag |= IXON | IXOFF;
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    ::cfsetispeed(&mode, SpeedOf(line_.baud));
    ::cfsetospeed(&mode, SpeedOf(line_.baud));
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
        *error = "cannot set up " + Path() + ": " + std::strerror(errno);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

}  // namespace autocut::ports
