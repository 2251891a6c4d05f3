#ifndef AUTOCUT_TESTS_PORTS_PACED_PRINTER_H
#define AUTOCUT_TESTS_PORTS_PACED_PRINTER_H

#include <atomic>
#include <chrono>
#include <thread>

#include "virtual_printer.h"

namespace autocut_test {

// The virtual printer on loopback behind a slow link: every byte of a reply
// goes out on its own, a pause after the one before. The pause is a sleep
// on the printer's side; what is tested is what the host reads.
class PacedPrinter {
public:
    explicit PacedPrinter(std::chrono::milliseconds pause);
    ~PacedPrinter();
    int Port() const { return port_; }

private:
    void Serve();
    void Converse(int client);

    std::chrono::milliseconds pause_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    autocut::sim::VirtualPrinter printer_;
    std::thread thread_;
};

}  // namespace autocut_test

#endif
