#ifndef AUTOCUT_PORTS_SERIAL_PORT_H
#define AUTOCUT_PORTS_SERIAL_PORT_H

#include <cstdint>

#include "serial_line.h"
#ifdef _WIN32
#include "stream_port.h"
#else
#include "file_stream_port.h"
#endif

namespace autocut::ports {

// A serial line set up as the address says (38400 8N1 by default): termios
// on Linux, the Win32 communications API on Windows (serial:COM3).
#ifdef _WIN32
class SerialPort : public StreamPort {
#else
class SerialPort : public FileStreamPort {
#endif
public:
    SerialPort(std::string device, SerialLine line, PortOptions options);
    ~SerialPort() override;

    std::string Describe() const override;
    static bool SupportedBaud(uint32_t baud);
    // Four characters' time (10 bits each) and 2 ms to spare: the quiet that
    // ends a reply on a line this slow.
    static int GapFor(uint32_t baud) { return static_cast<int>(40000 / (baud > 0 ? baud : 1)) + 2; }

protected:
#ifdef _WIN32
    bool Connect(int timeoutMs, std::string* error) override;
    bool Connected() const override { return handle_ != nullptr; }
    void Disconnect() override;
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override;
    IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) override;
    std::string ErrorText(int error) const override;
#else
    bool Configure(int fd, std::string* error) override;
#endif

private:
#ifdef _WIN32
    std::string device_;
    void* handle_ = nullptr;
#endif
    SerialLine line_;
};

}  // namespace autocut::ports

#endif
