#include "outcome_output.h"

#include <utility>
#include <vector>

#include "argument_parsers.h"
#include "atomic_file.h"
#include "autocut/result_names.h"
#include "config_fields.h"
#include "configuration_document.h"
#include "plan_output.h"

namespace autocut::tools {

using config::ExtendedField;
using config::kExtendedFields;
using config::kLogoFields;
using config::LogoField;
using support::WriteFileAtomically;

namespace {

using nlohmann::ordered_json;

ordered_json LogoJson(const LogoSettingValue& logo) {
    return {{"keyCode1", logo.keyCode1},
            {"keyCode2", logo.keyCode2},
            {"alignment", logo.alignment},
            {"lineCount", logo.lineCount}};
}

// "\"AB\" (41,42), centre (1), 2 lines", or "none".
std::string LogoText(const LogoSettingValue& logo, bool hasLineCount) {
    if (logo.keyCode1 == 0 && logo.keyCode2 == 0) return "none";
    std::string text = KeyCodesText({logo.keyCode1, logo.keyCode2}) + ", " + AlignmentName(logo.alignment) + " (" +
                       std::to_string(logo.alignment) + ")";
    if (hasLineCount) text += ", " + std::to_string(logo.lineCount) + (logo.lineCount == 1 ? " line" : " lines");
    return text;
}

// "30 off, 40 off, 41 on, 42 off, 43 off".
std::string ExtendedText(const AutoCutLogoSetting& setting) {
    std::string text;
    for (const ExtendedField& field : kExtendedFields) {
        text += (text.empty() ? "" : ", ") + ExtendedItemCode(field.code) + (setting.*field.member ? " on" : " off");
    }
    return text;
}

// The configuration document of what a read found: the whole of it for
// show, the one logo for top and bottom.
ordered_json DocumentJson(const Outcome& o, Operation::Kind kind) {
    Configuration read;
    read.cutSetting = o.value;
    read.logos = o.setting;
    if (kind != Operation::Kind::Show) read.logos.*kLogoFields[kind == Operation::Kind::Top ? 0 : 1].member = o.logo;
    ConfigurationDocument document = ConfigurationDocument::Of(read);
    if (kind != Operation::Kind::Show) {
        document.cutSetting.reset();
        document.logos[kind == Operation::Kind::Top ? 1 : 0].reset();
        for (auto& item : document.extended) item.reset();
    }
    return document.ToJson();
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

std::string Label(const std::string& port, const std::string& name) {
    return name.empty() ? port : name + " (" + port + ")";
}

// "the printer sent nothing back: PORT'S REASON (ERR_NO_RESPONSE, -64)".
std::string ResultText(ResultCode result, const std::string& detail) {
    std::string cause = AutocutResultMeaning(result);
    if (!detail.empty()) cause += ": " + detail;
    return cause + " (" + AutocutResultName(result) + ", " + std::to_string(result) + ")";
}

std::string FailureText(const Outcome& o) {
    if (o.failure != Failure::None) return o.message + " (" + FailureName(o.failure) + ")";
    return ResultText(o.result, o.detail);
}

ordered_json OutcomeJson(const Outcome& o, Operation::Kind kind) {
    ordered_json j = {{"schema", kJsonSchema}, {"port", o.port}};
    if (!o.name.empty()) j["name"] = o.name;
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
    j["configuration"] = DocumentJson(o, kind);
    return j;
}

std::string JsonLine(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string OutcomeText(const Outcome& o, Operation::Kind kind, bool oneLine) {
    if (!o.Succeeded()) return Label(o) + ": failed: " + FailureText(o);
    std::vector<std::pair<std::string, std::string>> fields;
    if (kind == Operation::Kind::Show) {
        fields.push_back({"cut setting", std::to_string(o.value) + " (customized setting 100)"});
        for (const LogoField& field : kLogoFields) {
            fields.push_back({std::string(field.name) + " logo", LogoText(o.setting.*field.member, field.hasLineCount)});
        }
        fields.push_back({"extended items", ExtendedText(o.setting)});
    } else if (kind == Operation::Kind::Top || kind == Operation::Kind::Bottom) {
        const LogoField& field = kLogoFields[kind == Operation::Kind::Top ? 0 : 1];
        fields.push_back({std::string(field.name) + " logo", LogoText(o.logo, field.hasLineCount)});
    }
    std::string text = Label(o) + ": OK";
    for (const auto& [name, value] : fields) {
        text += oneLine ? "; " + name + " " + value : "\n  " + name + std::string(16 - name.size(), ' ') + value;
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
