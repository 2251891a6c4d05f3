#include "sim_faults.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "near_miss.h"
#include "number_parser.h"

namespace autocut::sim {

namespace {

// Each fault by name: a flag, or a count with its bounds.
struct FaultName {
    const char* name;
    bool* flag;       // set by the bare name
    uint32_t* count;  // or set by name=N
    uint32_t min, max;
};

std::vector<FaultName> Names(SimFaults& f) {
    const uint32_t any = std::numeric_limits<uint32_t>::max();
    return {
        {"stall", nullptr, &f.stallWrites, 0, any},
        {"chunk", nullptr, &f.writeChunk, 1, any},
        {"read-chunk", nullptr, &f.readChunk, 1, any},
        {"junk", nullptr, &f.junkBytes, 0, 4096},
        {"silent", &f.silent, nullptr, 0, 0},
        {"silent-after", nullptr, &f.silentAfter, 1, any},
        {"no-ack", &f.noAcknowledgement, nullptr, 0, 0},
        {"busy", &f.busy, nullptr, 0, 0},
    };
}

// Why `item` is no fault, or "" when it was taken.
std::string Take(const std::string& item, std::vector<FaultName>& names) {
    const size_t equals = item.find('=');
    const std::string name = item.substr(0, equals);
    const std::string quoted = "bad fault \"" + item + "\"";
    const auto known = std::find_if(names.begin(), names.end(), [&](const FaultName& n) { return name == n.name; });
    if (known == names.end()) {
        std::vector<std::string> all;
        for (const FaultName& n : names) all.emplace_back(n.name);
        return quoted + support::DidYouMean(name, all);
    }
    if (known->flag != nullptr) {
        if (equals != std::string::npos) return quoted + ": " + name + " takes no value";
        *known->flag = true;
        return "";
    }
    const std::string range = known->max == std::numeric_limits<uint32_t>::max()
                                  ? "of " + std::to_string(known->min) + " or more"
                                  : "from " + std::to_string(known->min) + " to " + std::to_string(known->max);
    uint32_t value = 0;
    if (equals == std::string::npos || !support::ParseNumber(item.substr(equals + 1), known->max, &value) ||
        value < known->min) {
        return quoted + ": give " + name + "=N, N a number " + range;
    }
    *known->count = value;
    return "";
}

}  // namespace

bool SimFaults::Parse(const std::string& text, SimFaults* faults, std::string* error) {
    SimFaults parsed;
    std::vector<FaultName> names = Names(parsed);
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item.empty()) continue;
        const std::string why = Take(item, names);
        if (!why.empty()) {
            if (error) *error = why;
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
