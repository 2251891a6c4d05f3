// A C++ host with a port over raw TCP (a network printer): writes customized
// setting 100, reads it back and prints it.
// Usage: tcp_host HOST PORT VALUE
#include <autocut/autocut.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

class TcpPrinterPort final : public PrinterPort {
public:
    TcpPrinterPort(std::string host, std::string service) : host_(std::move(host)), service_(std::move(service)) {}
    ~TcpPrinterPort() { Disconnect(); }
    TcpPrinterPort(const TcpPrinterPort&) = delete;
    TcpPrinterPort& operator=(const TcpPrinterPort&) = delete;

    // The library calls this once per command before writing: connect here,
    // so a printer that was switched off and on is reached again. Nothing
    // that came before the command answers it: a late reply is dropped.
    PortStatus AUTOCUT_PORT_CALL QueryState() noexcept override {
        if (fd_ < 0 && !Connect()) return PORT_ERR_OPEN;
        return ClearInput();
    }

    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count,
                                       int32_t /* always -1 */) noexcept override {
        *count = 0;
        if (fd_ < 0) return PORT_ERR_NOT_OPEN;
        // A full send queue is a stall: the library pauses 500 ms and retries.
        if (!WaitFor(POLLOUT, kWriteWait)) return PORT_STALLED;
        ssize_t n;
        do {
            n = ::send(fd_, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return PORT_STALLED;
        if (n < 0) return Broken(PORT_ERR_IO);
        *count = static_cast<uint32_t>(n);
        deadline_ = Clock::now() + kReplyTimeout;  // the reply is due from the last byte sent
        return PORT_OK;
    }

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count,
                                      int32_t /* always -1 */) noexcept override {
        *count = 0;
        if (fd_ < 0) return PORT_ERR_NOT_OPEN;
        // One deadline per request: a silent printer costs one timeout, not one per read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (!WaitFor(POLLIN, left)) return PORT_NO_DATA;
        uint32_t got = 0;
        while (got < capacity) {
            const ssize_t n = ::recv(fd_, buffer + got, capacity - got, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n == 0 && got == 0) return Broken(PORT_ERR_CLOSED);
            if (n < 0 && got == 0) return Broken(PORT_ERR_IO);
            if (n <= 0) break;  // what came is delivered; the next read reports the failure
            got += static_cast<uint32_t>(n);
            if (!WaitFor(POLLIN, kQuietGap)) break;
        }
        if (got == 0) return PORT_NO_DATA;
        *count = got;
        // Complete once it ends with NUL and the line is quiet: a NUL may also
        // be a key code inside a logo reply, and the rest then follows at once.
        return got == capacity || buffer[got - 1] != 0 ? PORT_MORE_DATA : PORT_OK;
    }

    PortStatus AUTOCUT_PORT_CALL ClearInput() noexcept override {
        uint8_t discard[256];
        while (fd_ >= 0 && ::recv(fd_, discard, sizeof discard, MSG_DONTWAIT) > 0) {
        }
        return PORT_OK;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kReplyTimeout{3000};
    static constexpr std::chrono::milliseconds kWriteWait{1000};
    static constexpr std::chrono::milliseconds kQuietGap{20};

    bool Connect() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host_.c_str(), service_.c_str(), &hints, &found) != 0) return false;
        for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
            fd_ = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (fd_ >= 0 && ::connect(fd_, a->ai_addr, a->ai_addrlen) != 0) Disconnect();
        }
        ::freeaddrinfo(found);
        if (fd_ < 0) return false;
        const int on = 1;  // commands are small: send each at once
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }

    void Disconnect() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // A broken connection is dropped; the next command's QueryState reconnects.
    PortStatus Broken(PortStatus status) {
        Disconnect();
        return status;
    }

    bool WaitFor(short events, std::chrono::milliseconds timeout) const {
        pollfd p{fd_, events, 0};
        int n;
        do {
            n = ::poll(&p, 1, timeout.count() > 0 ? static_cast<int>(timeout.count()) : 0);
        } while (n < 0 && errno == EINTR);
        return n > 0;
    }

    std::string host_;
    std::string service_;
    int fd_ = -1;
    Clock::time_point deadline_{};
};

extern "C" int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    std::fprintf(stderr, "%s: %d %%\n", static_cast<const char*>(context), static_cast<int>(percent));
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tcp_host HOST PORT VALUE\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(argv[3], &end, 10);
    if (*argv[3] == '\0' || *end != '\0' || parsed > 0xFFFF) {
        std::fprintf(stderr, "tcp_host: VALUE must be a number from 0 to 65535\n");
        return 2;
    }
    const uint16_t value = static_cast<uint16_t>(parsed);

    TcpPrinterPort port(argv[1], argv[2]);  // declared first: it must outlive the engine
    EngineHandle engine = Initialize(&port);
    if (engine == nullptr) return 1;
    RegisterCallback(engine, OnProgress, argv[0]);

    ResultCode result = SetCloserToAutoCutSetting(engine, &value);
    AutoCutLogoSetting setting{};  // selectMask 0: setting 100 only
    uint16_t readBack = 0;
    if (result == RESULT_OK) result = GetAutomaticPaperCutSetting(engine, &setting, &readBack);
    if (result == RESULT_OK) {
        std::printf("setting 100: %u\n", readBack);
    } else {
        std::fprintf(stderr, "tcp_host: result %d\n", static_cast<int>(result));
    }
    Finalize(&engine);
    return result == RESULT_OK ? 0 : 1;
}
