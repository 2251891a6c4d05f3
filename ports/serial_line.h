#ifndef AUTOCUT_PORTS_SERIAL_LINE_H
#define AUTOCUT_PORTS_SERIAL_LINE_H

#include <cstdint>
#include <string>

namespace autocut::ports {

// How a serial line is set up: 38400 baud, 8 data bits, no parity, 1 stop
// bit, no flow control unless an address says otherwise.
struct SerialLine {
    enum class Parity { None, Even, Odd };
    enum class Flow { None, RtsCts, XonXoff };

    uint32_t baud = 38400;
    uint32_t dataBits = 8;  // 5 to 8
    Parity parity = Parity::None;
    uint32_t stopBits = 1;  // 1 or 2
    Flow flow = Flow::None;

    // Reads the options of a serial address, the text after its '?':
    // key=value items joined by '&' or '+' ("baud=9600&parity=even"), keys
    // baud, bits, parity (none, even, odd), stop (1, 2) and flow (none,
    // rtscts, xonxoff), each at most once. False with a reason, *line
    // unchanged, for anything else.
    static bool Parse(const std::string& options, SerialLine* line, std::string* error);

    // The options in the same form: the rate always, the rest where they
    // differ from the default ("baud=9600&parity=even").
    std::string ToString() const;
};

}  // namespace autocut::ports

#endif
