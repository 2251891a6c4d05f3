#include "sim_faults.h"

#include <limits>
#include <sstream>

#include "number_parser.h"

namespace autocut::sim {

namespace {

bool ParseCount(const std::string& text, uint32_t* value) {
    return support::ParseNumber(text, std::numeric_limits<uint32_t>::max(), value);
}

}  // namespace

bool SimFaults::Parse(const std::string& text, SimFaults* faults, std::string* error) {
    SimFaults parsed;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        const bool hasValue = equals != std::string::npos;
        bool ok = true;
        if (name == "stall" && hasValue) {
            ok = ParseCount(value, &parsed.stallWrites);
        } else if (name == "chunk" && hasValue) {
            ok = ParseCount(value, &parsed.writeChunk) && parsed.writeChunk > 0;
        } else if (name == "read-chunk" && hasValue) {
            ok = ParseCount(value, &parsed.readChunk) && parsed.readChunk > 0;
        } else if (name == "junk" && hasValue) {
            ok = ParseCount(value, &parsed.junkBytes) && parsed.junkBytes <= 4096;
        } else if (name == "silent-after" && hasValue) {
            ok = ParseCount(value, &parsed.silentAfter) && parsed.silentAfter > 0;
        } else if (name == "silent" && !hasValue) {
            parsed.silent = true;
        } else if (name == "no-ack" && !hasValue) {
            parsed.noAcknowledgement = true;
        } else if (name == "busy" && !hasValue) {
            parsed.busy = true;
        } else {
            ok = false;
        }
        if (!ok) {
            if (error) *error = "bad fault \"" + item + "\"";
            return false;
        }
    }
    *faults = parsed;
    return true;
}

bool SimFaults::ShapeReply(std::vector<uint8_t>* reply) const {
    if (silent) return false;
    reply->insert(reply->begin(), junkBytes, static_cast<uint8_t>('.'));
    return true;
}

std::string SimFaults::ToString() const {
    std::string text;
    auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ",") + item; };
    if (stallWrites) add("stall=" + std::to_string(stallWrites));
    if (writeChunk) add("chunk=" + std::to_string(writeChunk));
    if (readChunk) add("read-chunk=" + std::to_string(readChunk));
    if (junkBytes) add("junk=" + std::to_string(junkBytes));
    if (silent) add("silent");
    if (silentAfter) add("silent-after=" + std::to_string(silentAfter));
    if (noAcknowledgement) add("no-ack");
    if (busy) add("busy");
    return text;
}

}  // namespace autocut::sim
