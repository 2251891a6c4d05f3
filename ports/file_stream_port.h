#ifndef AUTOCUT_PORTS_FILE_STREAM_PORT_H
#define AUTOCUT_PORTS_FILE_STREAM_PORT_H

#include "stream_port.h"

namespace autocut::ports {

// A printer behind a character device: a printer-class USB device
// (/dev/usb/lp0), and the base of the serial line. Opened on the first
// command; any other kind of file is refused.
class FileStreamPort : public StreamPort {
public:
    FileStreamPort(std::string scheme, std::string path, PortOptions options);
    ~FileStreamPort() override;

    std::string Describe() const override { return scheme_ + ":" + path_; }

protected:
    // Sets the line up once the file is open.
    virtual bool Configure(int fd, std::string* error);

    bool Connect(int timeoutMs, std::string* error) override;
    bool Connected() const override { return fd_ >= 0; }
    void Disconnect() override;
    IoResult ReadSome(uint8_t* buffer, size_t capacity, int timeoutMs) override;
    IoResult WriteSome(const uint8_t* data, size_t length, int timeoutMs) override;
    std::string ErrorText(int error) const override;

    const std::string& Path() const { return path_; }
    // For a port that finds its device when it connects.
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    bool WaitFor(short events, int timeoutMs);

    std::string scheme_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace autocut::ports

#endif
