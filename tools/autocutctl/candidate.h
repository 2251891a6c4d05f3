#ifndef AUTOCUT_TOOLS_CANDIDATE_H
#define AUTOCUT_TOOLS_CANDIDATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "autocut/ports.h"

namespace autocut::tools {

// A printer that discover found, or a place where one may be: what it is
// reached by, what is known of it, and the name suggested for a ports file.
struct Candidate {
    enum class Kind { Usb, Serial, Tcp };

    Kind kind = Kind::Tcp;
    std::string address;  // as --port takes it
    std::string name;     // suggested, unique among those found (NameCandidates)
    std::string path;     // USB and serial: where it is now (/dev/usb/lp0, /dev/ttyUSB0, COM3)
    // USB
    unsigned vendorId = 0;
    unsigned productId = 0;
    std::string serial;
    std::string deviceId;      // IEEE 1284, as the printer sent it
    std::string manufacturer;  // its MFG (or MANUFACTURER) field
    std::string model;         // its MDL (or MODEL) field
    std::string problem;       // why the device ID could not be read
    // serial
    std::string description;
    // TCP
    std::string host;
    int port = 0;
    // With --probe, for one that answered: setting 100 as it read.
    std::optional<uint16_t> cutSetting;

    static Candidate OfUsb(const ports::UsbPrinter& printer);
    static Candidate OfSerial(const ports::SerialDevice& line);
    static Candidate OfTcp(const std::string& host, int port);
};

// "usb", "serial", "tcp".
const char* KindName(Candidate::Kind kind);

// A field of an IEEE 1284 device ID, by its key or its long key ("MDL",
// "MODEL"), without the spaces around it; empty when it has none.
std::string DeviceIdField(const std::string& deviceId, const std::string& key, const std::string& longKey);

// Gives each candidate a name for a ports file: its model ("tm-t88v"), else
// its kind and address ("tcp-192-0-2-7", "usb-04b8-0202-A1", "ttyUSB0"), in
// lower case where taken from a model, with what a name cannot hold (a
// space, '#') made '-'; a name already given gets "-2", "-3" after it.
void NameCandidates(std::vector<Candidate>* candidates);

}  // namespace autocut::tools

#endif
