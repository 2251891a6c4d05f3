#include "serial_line.h"

#include "number_parser.h"
#include "serial_port.h"

namespace autocut::ports {

namespace {

const char* const kParityNames[] = {"none", "even", "odd"};
const char* const kFlowNames[] = {"none", "rtscts", "xonxoff"};

// The index of `word` among `names`, or -1.
template <size_t N>
int IndexOf(const std::string& word, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (word == names[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool SerialLine::Parse(const std::string& options, SerialLine* line, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    SerialLine parsed;
    std::string seen = "&";
    size_t start = 0;
    while (start <= options.size()) {
        const size_t end = options.find_first_of("&+", start);
        const std::string item = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? options.size() + 1 : end + 1;
        const size_t equals = item.find('=');
        if (item.empty() || equals == std::string::npos || equals == 0 || equals + 1 == item.size()) {
            return fail("serial option \"" + item + "\" is not KEY=VALUE (baud=9600&parity=even)");
        }
        const std::string key = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        if (seen.find("&" + key + "&") != std::string::npos) return fail("serial option " + key + " given twice");
        seen += key + "&";
        uint32_t number = 0;
        if (key == "baud") {
            if (!support::ParseNumber(value, 4000000, &number) || !SerialPort::SupportedBaud(number)) {
                return fail("unsupported baud rate " + value +
                            " (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 or 230400)");
            }
            parsed.baud = number;
        } else if (key == "bits") {
            if (!support::ParseNumber(value, 8, &number) || number < 5) {
                return fail("bits must be 5, 6, 7 or 8, not " + value);
            }
            parsed.dataBits = number;
        } else if (key == "parity") {
            const int index = IndexOf(value, kParityNames);
            if (index < 0) return fail("parity must be none, even or odd, not " + value);
            parsed.parity = static_cast<Parity>(index);
        } else if (key == "stop") {
            if (!support::ParseNumber(value, 2, &number) || number < 1) {
                return fail("stop must be 1 or 2, not " + value);
            }
            parsed.stopBits = number;
        } else if (key == "flow") {
            const int index = IndexOf(value, kFlowNames);
            if (index < 0) return fail("flow must be none, rtscts or xonxoff, not " + value);
            parsed.flow = static_cast<Flow>(index);
        } else {
            return fail("unknown serial option " + key + " (baud, bits, parity, stop, flow)");
        }
    }
    *line = parsed;
    return true;
}

std::string SerialLine::ToString() const {
    const SerialLine standard;
    std::string text = "baud=" + std::to_string(baud);
    if (dataBits != standard.dataBits) text += "&bits=" + std::to_string(dataBits);
    if (parity != standard.parity) text += std::string("&parity=") + kParityNames[static_cast<int>(parity)];
    if (stopBits != standard.stopBits) text += "&stop=" + std::to_string(stopBits);
    if (flow != standard.flow) text += std::string("&flow=") + kFlowNames[static_cast<int>(flow)];
    return text;
}

}  // namespace autocut::ports
