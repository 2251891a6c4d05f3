#ifndef AUTOCUT_TESTS_WIN32_PIPE_PRINTER_H
#define AUTOCUT_TESTS_WIN32_PIPE_PRINTER_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "virtual_printer.h"

namespace autocut_test {

// The virtual printer behind a named pipe, \\.\pipe\NAME, that a port opens
// as it opens a USB printer's device interface. Each connection is served
// in turn; its bytes go to the printer and its replies come back.
class PipePrinter {
public:
    enum class Behaviour {
        Answer,                // as the printer does
        Silent,                // takes everything, answers nothing
        CloseOnFirstCommand,   // closes the pipe once the first bytes come: a printer unplugged
        Stuck,                 // takes nothing: a printer out of paper, its buffer full
    };
    // `setUp` runs on the printer before anything reaches it.
    explicit PipePrinter(Behaviour behaviour,
                         const std::function<void(autocut::sim::VirtualPrinter&)>& setUp = nullptr);
    ~PipePrinter();
    PipePrinter(const PipePrinter&) = delete;
    PipePrinter& operator=(const PipePrinter&) = delete;

    const std::string& Path() const { return path_; }
    // Ends the service; the printer may be looked at afterwards.
    void Stop();
    const autocut::sim::VirtualPrinter& Printer() const { return printer_; }

private:
    void Serve();
    // Waits for an overlapped transfer on the pipe; false once stopped.
    bool Await(void* overlapped, unsigned long* count);
    void Converse();

    Behaviour behaviour_;
    std::string path_;
    void* pipe_ = nullptr;
    void* event_ = nullptr;
    std::atomic<bool> stop_{false};
    autocut::sim::VirtualPrinter printer_;
    std::thread thread_;
};

}  // namespace autocut_test

#endif
