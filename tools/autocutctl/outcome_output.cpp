#include "outcome_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "autocut/result_names.h"
#include "config_fields.h"

namespace autocut::tools {

namespace {

using nlohmann::json;

const char* FailureName(Failure failure) {
    switch (failure) {
        case Failure::None:
            break;
        case Failure::PortUnavailable:
            return "PORT_UNAVAILABLE";
        case Failure::NotSaved:
            return "NOT_SAVED";
        case Failure::Internal:
            return "INTERNAL_ERROR";
    }
    return "";
}

json LogoJson(const LogoSettingValue& logo) {
    return {{"keyCode1", logo.keyCode1},
            {"keyCode2", logo.keyCode2},
            {"alignment", logo.alignment},
            {"lineCount", logo.lineCount}};
}

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string LogoText(const LogoSettingValue& logo) {
    if (logo.keyCode1 == 0 && logo.keyCode2 == 0) return "none";
    return "keyCode1=" + Hex(logo.keyCode1) + " keyCode2=" + Hex(logo.keyCode2) +
           " alignment=" + std::to_string(logo.alignment) + " lineCount=" + std::to_string(logo.lineCount);
}

}  // namespace

json OutcomeJson(const Outcome& o, Operation::Kind kind) {
    json j = {{"port", o.port}};
    if (o.failure != Failure::None) {
        j["result"] = FailureName(o.failure);
        j["message"] = o.message;
        return j;
    }
    j["result"] = AutocutResultName(o.result);
    j["code"] = o.result;
    if (o.result != RESULT_OK) {
        j["message"] = AutocutResultMeaning(o.result);
        if (!o.detail.empty()) j["detail"] = o.detail;
        return j;
    }
    if (kind == Operation::Kind::Show) {
        j["value"] = o.value;
        for (const LogoField& field : kLogoFields) j[field.name] = LogoJson(o.setting.*field.member);
        for (const ExtendedField& field : kExtendedFields) j[field.name] = o.setting.*field.member;
    } else if (kind == Operation::Kind::Top) {
        j["top"] = LogoJson(o.logo);
    } else if (kind == Operation::Kind::Bottom) {
        j["bottom"] = LogoJson(o.logo);
    }
    return j;
}

std::string OutcomeText(const Outcome& o, Operation::Kind kind, bool oneLine) {
    if (o.failure != Failure::None) return o.port + ": " + o.message;
    if (o.result != RESULT_OK) {
        return o.port + ": " + AutocutResultName(o.result) + " (" + std::to_string(o.result) +
               "): " + AutocutResultMeaning(o.result) + (o.detail.empty() ? "" : " (" + o.detail + ")");
    }
    std::vector<std::pair<std::string, std::string>> fields;
    if (kind == Operation::Kind::Show) {
        fields.push_back({"value", std::to_string(o.value)});
        for (const LogoField& field : kLogoFields) fields.push_back({field.name, LogoText(o.setting.*field.member)});
        for (const ExtendedField& field : kExtendedFields) {
            fields.push_back({field.name, o.setting.*field.member ? "on" : "off"});
        }
    } else if (kind == Operation::Kind::Top) {
        fields.push_back({"top", LogoText(o.logo)});
    } else if (kind == Operation::Kind::Bottom) {
        fields.push_back({"bottom", LogoText(o.logo)});
    }
    std::string text = o.port + ": " + AutocutResultName(o.result);
    for (const auto& [name, value] : fields) {
        text += oneLine ? " " + name + "=" + (value.find(' ') != std::string::npos ? "(" + value + ")" : value)
                        : "\n  " + name + std::string(12 - std::min<size_t>(name.size(), 11), ' ') + value;
    }
    return text;
}

OutcomeWriter::OutcomeWriter(const Operation& operation, Style style, std::FILE* out, std::FILE* err)
    : kind_(operation.kind), writes_(operation.Writes()), style_(style), out_(out), err_(err) {}

void OutcomeWriter::Write(const Outcome& o) const {
    const bool ok = o.Succeeded();
    if (style_.json) {
        // Text from a port or a file may not be UTF-8: replace what is not, rather than fail.
        std::fprintf(out_, "%s\n", OutcomeJson(o, kind_).dump(-1, ' ', false, json::error_handler_t::replace).c_str());
    } else if (!ok && !style_.several) {
        std::fprintf(err_, "autocutctl: %s\n", OutcomeText(o, kind_, false).c_str());
    } else if (!ok || !writes_ || !style_.quiet) {
        std::fprintf(out_, "%s\n", OutcomeText(o, kind_, style_.several).c_str());
    }
    std::fflush(out_);
}

}  // namespace autocut::tools
