#include "pipe_printer.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace autocut_test {

namespace {

std::string NewPipePath() {
    static std::atomic<int> serial{0};
    return "\\\\.\\pipe\\autocut-usb-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
}

}  // namespace

PipePrinter::PipePrinter(Behaviour behaviour, const std::function<void(autocut::sim::VirtualPrinter&)>& setUp)
    : behaviour_(behaviour), path_(NewPipePath()) {
    if (setUp) setUp(printer_);
    // Made before the port opens it: a client may open a pipe that exists
    // before its server waits for a connection.
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (pipe_ != INVALID_HANDLE_VALUE && event_ != nullptr) thread_ = std::thread([this] { Serve(); });
}

PipePrinter::~PipePrinter() {
    Stop();
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(static_cast<HANDLE>(pipe_));
    if (event_ != nullptr) CloseHandle(static_cast<HANDLE>(event_));
}

void PipePrinter::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool PipePrinter::Await(void* overlapped, unsigned long* count) {
    HANDLE pipe = static_cast<HANDLE>(pipe_);
    auto* ov = static_cast<OVERLAPPED*>(overlapped);
    while (WaitForSingleObject(ov->hEvent, 20) != WAIT_OBJECT_0) {
        if (stop_) {
            CancelIoEx(pipe, ov);
            DWORD ignored = 0;
            GetOverlappedResult(pipe, ov, &ignored, TRUE);
            return false;
        }
    }
    DWORD n = 0;
    const bool done = GetOverlappedResult(pipe, ov, &n, FALSE) != 0;
    *count = n;
    return done;
}

void PipePrinter::Serve() {
    HANDLE pipe = static_cast<HANDLE>(pipe_);
    while (!stop_) {
        OVERLAPPED ov{};
        ov.hEvent = static_cast<HANDLE>(event_);
        ResetEvent(ov.hEvent);
        unsigned long ignored = 0;
        const bool connected = ConnectNamedPipe(pipe, &ov) ? true
                               : GetLastError() == ERROR_PIPE_CONNECTED ? true
                               : GetLastError() == ERROR_IO_PENDING     ? Await(&ov, &ignored)
                                                                        : false;
        if (!connected) {
            if (stop_) return;
            DisconnectNamedPipe(pipe);
            continue;
        }
        if (behaviour_ == Behaviour::Stuck) {
            while (!stop_) Sleep(20);
            return;
        }
        Converse();
        // What the client left half-sent is not the next one's.
        printer_.DropPartialCommand();
        DisconnectNamedPipe(pipe);
        if (behaviour_ == Behaviour::CloseOnFirstCommand) return;
    }
}

void PipePrinter::Converse() {
    HANDLE pipe = static_cast<HANDLE>(pipe_);
    for (;;) {
        uint8_t buffer[512];
        OVERLAPPED ov{};
        ov.hEvent = static_cast<HANDLE>(event_);
        ResetEvent(ov.hEvent);
        unsigned long n = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING) return;
        if (!Await(&ov, &n)) return;  // the client went away, or the test is over
        if (behaviour_ == Behaviour::CloseOnFirstCommand) return;
        printer_.Consume(buffer, n);
        while (printer_.HasReply()) {
            if (behaviour_ == Behaviour::Silent) {
                printer_.DropReplies();
                break;
            }
            const autocut::sim::Bytes reply = printer_.TakeReply();
            OVERLAPPED out{};
            out.hEvent = static_cast<HANDLE>(event_);
            ResetEvent(out.hEvent);
            unsigned long written = 0;
            if (!WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), nullptr, &out) &&
                GetLastError() != ERROR_IO_PENDING) {
                return;
            }
            if (!Await(&out, &written)) return;
        }
    }
}

}  // namespace autocut_test
