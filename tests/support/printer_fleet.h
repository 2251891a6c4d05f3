#ifndef AUTOCUT_TESTS_PRINTER_FLEET_H
#define AUTOCUT_TESTS_PRINTER_FLEET_H

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "virtual_printer.h"

namespace autocut_test {

// Many raw-TCP printers on loopback in one process: a virtual printer behind
// each listener, all served by one thread. Printer i starts with setting 100
// at Value(i). With a gate of n, no printer answers until n connections are
// open at once, which only a host that works on n printers at once passes.
class PrinterFleet {
public:
    PrinterFleet(size_t printers, size_t gate = 0);
    ~PrinterFleet();
    PrinterFleet(const PrinterFleet&) = delete;
    PrinterFleet& operator=(const PrinterFleet&) = delete;

    // Empty when a listener could not be made (descriptors ran out).
    const std::vector<std::string>& Addresses() const { return addresses_; }
    static uint16_t Value(size_t printer) { return static_cast<uint16_t>(1000 + printer); }
    // The most connections that were open at once.
    size_t PeakConnections();

private:
    struct Printer {
        int listener = -1;
        int client = -1;
        autocut::sim::VirtualPrinter printer;
    };
    void Serve();
    void Accept(Printer& p);
    void Take(Printer& p);
    void Flush();

    std::vector<Printer> printers_;
    std::vector<std::string> addresses_;
    size_t gate_;
    bool open_ = false;  // the gate has opened
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    size_t connections_ = 0;
    size_t peak_ = 0;
    std::thread thread_;
};

}  // namespace autocut_test

#endif
