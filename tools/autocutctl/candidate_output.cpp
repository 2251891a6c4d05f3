#include "candidate_output.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ports_file.h"
#include "report_output.h"

namespace autocut::tools {

namespace {

using nlohmann::ordered_json;

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// Text from a device, for a line that a terminal shows: what it would act
// on becomes '?'.
std::string Shown(std::string text) {
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return ControlCharacterIn(text).empty() ? text : "?";
}

}  // namespace

ordered_json CandidateJson(const Candidate& c, bool probed) {
    ordered_json j = {{"schema", kJsonSchema}, {"port", c.address}, {"kind", KindName(c.kind)}, {"name", c.name}};
    switch (c.kind) {
        case Candidate::Kind::Usb: {
            ordered_json usb = {{"vendorId", Hex4(c.vendorId)}, {"productId", Hex4(c.productId)}};
            usb["serial"] = c.serial;
            usb["path"] = c.path;
            usb["deviceId"] = c.deviceId;
            usb["manufacturer"] = c.manufacturer;
            usb["model"] = c.model;
            if (!c.problem.empty()) usb["problem"] = c.problem;
            j["usb"] = usb;
            break;
        }
        case Candidate::Kind::Serial:
            j["serial"] = {{"path", c.path}, {"description", c.description}};
            break;
        case Candidate::Kind::Tcp:
            j["tcp"] = {{"host", c.host}, {"port", c.port}};
            break;
    }
    if (probed && c.cutSetting) j["probe"] = {{"result", "RESULT_OK"}, {"value", *c.cutSetting}};
    return j;
}

std::string CandidateFacts(const Candidate& c) {
    std::string facts;
    auto add = [&facts](const std::string& fact) {
        if (!fact.empty()) facts += (facts.empty() ? "" : ", ") + fact;
    };
    switch (c.kind) {
        case Candidate::Kind::Usb: {
            add(Hex4(c.vendorId) + ":" + Hex4(c.productId));
            if (!c.serial.empty()) add("serial " + Shown(c.serial));
            const std::string maker = Shown(c.manufacturer), model = Shown(c.model);
            add(maker.empty() || model.empty() ? maker + model : maker + " " + model);
            if (c.deviceId.empty() && !c.problem.empty()) add("no device ID: " + Shown(c.problem));
            break;
        }
        case Candidate::Kind::Serial:
            add(c.path);
            add(Shown(c.description));
            break;
        case Candidate::Kind::Tcp:
            add("accepts connections");
            break;
    }
    if (c.cutSetting) facts += "; setting 100: " + std::to_string(*c.cutSetting);
    return facts;
}

std::string CandidateTable(const std::vector<Candidate>& candidates) {
    std::vector<std::array<std::string, 4>> rows = {{"ADDRESS", "KIND", "NAME", "FOUND"}};
    for (const Candidate& c : candidates)
        rows.push_back({Shown(c.address), KindName(c.kind), c.name, CandidateFacts(c)});
    std::array<size_t, 3> widths{};
    for (const auto& row : rows) {
        for (size_t column = 0; column < widths.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    std::string text;
    for (const auto& row : rows) {
        for (size_t column = 0; column < widths.size(); ++column) {
            text += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
        }
        text += row[3] + "\n";
    }
    return text;
}

std::string CandidatePortsFile(const std::vector<Candidate>& candidates) {
    std::string text = "# Printers found by autocutctl discover: NAME ADDRESS, a line each.\n";
    for (const Candidate& c : candidates) {
        std::string facts = CandidateFacts(c);
        // A comment ends at the line's end: nothing in it may start another.
        std::replace(facts.begin(), facts.end(), '\n', ' ');
        text += c.name + " " + c.address + "  # " + facts + "\n";
    }
    return text;
}

}  // namespace autocut::tools
