#include "outcome_output.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "autocut/result_names.h"
#include "config_fields.h"
#include "configuration_document.h"
#include "plan_output.h"

namespace autocut::tools {

namespace {

using nlohmann::json;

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

// Text from a port or a file may not be UTF-8: replace what is not, rather than fail.
template <typename Json>
std::string JsonLine(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsPlanKind(Operation::Kind kind) {
    return kind == Operation::Kind::Get || kind == Operation::Kind::Diff || kind == Operation::Kind::Apply;
}

}  // namespace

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
        case Failure::NotApplicable:
            return "NOT_APPLICABLE";
        case Failure::NotConfirmed:
            return "NOT_CONFIRMED";
        case Failure::NotStarted:
            return "NOT_STARTED";
    }
    return "";
}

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
        // The same as `get` prints, so that this output can be applied as it stands.
        j["configuration"] = ConfigurationDocument::Of(Configuration{o.value, o.setting}).ToJson();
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
    : operation_(operation), style_(std::move(style)), out_(out), err_(err) {}

bool OutcomeWriter::Shown(std::FILE* stream) const {
    // A closed pipe or a full disk: the caller stops starting new work.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

bool OutcomeWriter::Write(const Outcome& o) const {
    const Operation::Kind kind = operation_.kind;
    if (IsPlanKind(kind)) return WritePlanOutcome(o);
    const bool ok = o.Succeeded();
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonLine(OutcomeJson(o, kind)).c_str());
    } else if (!ok && !style_.several) {
        std::fprintf(err_, "autocutctl: %s\n", OutcomeText(o, kind, false).c_str());
        return Shown(err_) && Shown(out_);
    } else if (!ok || !operation_.Writes() || !style_.quiet) {
        std::fprintf(out_, "%s\n", OutcomeText(o, kind, style_.several).c_str());
    }
    return Shown(out_);
}

bool OutcomeWriter::WritePlanOutcome(const Outcome& o) const {
    const bool ok = o.verdict != Verdict::Failed && o.verdict != Verdict::Interrupted;
    bool saved = true;
    if (ok && !style_.outputPath.empty()) {
        std::string error;
        saved = WriteFileAtomically(style_.outputPath, ConfigurationDocument::Text(o.current), &error);
        if (!saved) std::fprintf(err_, "autocutctl: %s\n", error.c_str());
    }
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonLine(PlanOutcomeJson(o, operation_)).c_str());
        return saved && Shown(out_) && Shown(err_);
    }
    const std::string text = PlanOutcomeText(o, operation_, style_.several);
    if (!ok && !style_.several) {
        std::fprintf(err_, "autocutctl: %s\n", text.c_str());
    } else if (!ok || !operation_.Writes() || !style_.quiet) {
        if (style_.outputPath.empty()) std::fprintf(out_, "%s\n", text.c_str());
    }
    return saved && Shown(out_) && Shown(err_);
}

bool OutcomeWriter::WriteSummary(const FleetSummary& summary) const {
    const Operation::Kind kind = operation_.kind;
    const bool wanted = kind == Operation::Kind::Apply || (IsPlanKind(kind) && style_.several);
    if (!wanted) return true;
    if (style_.json) {
        std::fprintf(out_, "%s\n", JsonLine(SummaryJson(summary, operation_)).c_str());
    } else if (!style_.quiet || summary.failed > 0 || summary.interrupted > 0) {
        std::fprintf(out_, "%s\n", SummaryText(summary, operation_).c_str());
    }
    return Shown(out_);
}

}  // namespace autocut::tools
