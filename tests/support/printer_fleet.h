#ifndef AUTOCUT_TESTS_PRINTER_FLEET_H
#define AUTOCUT_TESTS_PRINTER_FLEET_H

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "virtual_printer.h"

namespace autocut_test {

// Many raw-TCP printers on loopback in one process, each a virtual printer
// behind its own listener, served by a thread of its own so that no printer
// waits for another. Printer i starts with setting 100 at Value(i). With a
// gate of n, no printer answers until n connections are open at once, which
// only a host that works on n printers at once passes.
class PrinterFleet {
public:
    explicit PrinterFleet(size_t printers, size_t gate = 0);
    ~PrinterFleet();
    PrinterFleet(const PrinterFleet&) = delete;
    PrinterFleet& operator=(const PrinterFleet&) = delete;

    // One a printer; fewer when the listeners could not all be made (descriptors ran out).
    const std::vector<std::string>& Addresses() const { return addresses_; }
    static uint16_t Value(size_t printer) { return static_cast<uint16_t>(1000 + printer); }
    // The most connections that were open at once.
    size_t PeakConnections() const { return peak_; }

private:
    struct Printer {
        int listener = -1;
        autocut::sim::VirtualPrinter printer;
    };
    void Serve(Printer& p);
    // Serves one connection to its end, or to the fleet's.
    void Converse(Printer& p, int client);
    void Connected(int change);

    std::vector<std::unique_ptr<Printer>> printers_;
    std::vector<std::string> addresses_;
    size_t gate_;
    int stop_[2] = {-1, -1};    // readable once the fleet stops
    int opened_[2] = {-1, -1};  // readable once the gate has opened
    std::mutex mutex_;
    size_t connections_ = 0;
    std::atomic<size_t> peak_{0};
    std::atomic<bool> open_;
    std::vector<std::thread> threads_;
};

}  // namespace autocut_test

#endif
