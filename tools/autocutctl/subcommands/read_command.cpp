#include "read_command.h"

#include <utility>
#include <vector>

#include "argument_parsers.h"
#include "autocut/result_names.h"
#include "config_fields.h"
#include "configuration.h"
#include "configuration_document.h"
#include "report_output.h"

namespace autocut::tools {

namespace {

using nlohmann::ordered_json;

// The logo that top and bottom read; null for show, which reads all.
const LogoField* LogoOf(ReadCommand::Part part) {
    switch (part) {
        case ReadCommand::Part::Top:
            return &kLogoFields[0];
        case ReadCommand::Part::Bottom:
            return &kLogoFields[1];
        case ReadCommand::Part::All:
            break;
    }
    return nullptr;
}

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
ordered_json ReadDocumentJson(const Configuration& read, const LogoField* logo) {
    ConfigurationDocument document = ConfigurationDocument::Of(read);
    if (logo != nullptr) {
        document.cutSetting.reset();
        document.logos[logo == &kLogoFields[0] ? 1 : 0].reset();
        for (auto& item : document.extended) item.reset();
    }
    return document.ToJson();
}

// A result of the library in words first, then the port's own account of it
// when there is one, then its name and code:
// "the printer sent nothing back: PORT'S REASON (ERR_NO_RESPONSE, -64)".
std::string ResultText(ResultCode result, const std::string& detail) {
    std::string cause = AutocutResultMeaning(result);
    if (!detail.empty()) cause += ": " + detail;
    return cause + " (" + AutocutResultName(result) + ", " + std::to_string(result) + ")";
}

// Why a printer failed: ResultText for the library's results, the tool's
// own message and FailureName for its own failures.
std::string FailureText(const PrinterReport& o) {
    if (o.failure != Failure::None) return o.message + " (" + FailureName(o.failure) + ")";
    return ResultText(o.result, o.detail);
}

}  // namespace

void ReadCommand::Run(const PrinterSession& session, PrinterReport& report) const {
    Configuration read;
    switch (part_) {
        case Part::All:
            read.logos.selectMask = kSelectAll;
            report.result = session.library.GetAutomaticPaperCutSetting(session.engine, &read.logos, &read.cutSetting);
            break;
        case Part::Top:
            report.result = session.library.GetAutoCutTopLogoSettingValue(session.engine, &read.logos.top);
            break;
        case Part::Bottom:
            report.result = session.library.GetAutoCutBottomLogoSettingValue(session.engine, &read.logos.bottom);
            break;
    }
    report.status = report.result == RESULT_OK ? PrinterStatus::Unchanged : PrinterStatus::Failed;
    if (report.result == RESULT_OK) report.found = read;
}

ordered_json ReadCommand::ReportJson(const PrinterReport& o) const {
    ordered_json j = ReportHead(o);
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
    const Configuration& read = FoundIn<Configuration>(o);
    if (const LogoField* logo = LogoOf(part_)) {
        j[logo->name] = LogoJson(read.logos.*logo->member);
    } else {
        j["value"] = read.cutSetting;
        for (const LogoField& field : kLogoFields) j[field.name] = LogoJson(read.logos.*field.member);
        for (const ExtendedField& field : kExtendedFields) j[field.name] = read.logos.*field.member;
    }
    j["configuration"] = ReadDocumentJson(read, LogoOf(part_));
    return j;
}

std::string ReadCommand::ReportText(const PrinterReport& o, bool several) const {
    if (!o.Succeeded()) return NotEndedHead(o) + FailureText(o);
    const Configuration& read = FoundIn<Configuration>(o);
    std::vector<std::pair<std::string, std::string>> fields;
    if (const LogoField* logo = LogoOf(part_)) {
        fields.push_back({std::string(logo->name) + " logo", LogoText(read.logos.*logo->member, logo->hasLineCount)});
    } else {
        fields.push_back({"cut setting", std::to_string(read.cutSetting) + " (customized setting 100)"});
        for (const LogoField& field : kLogoFields) {
            fields.push_back({std::string(field.name) + " logo", LogoText(read.logos.*field.member, field.hasLineCount)});
        }
        fields.push_back({"extended items", ExtendedText(read.logos)});
    }
    std::string text = Label(o) + ": OK";
    for (const auto& [name, value] : fields) {
        text += several ? "; " + name + " " + value : "\n  " + name + std::string(16 - name.size(), ' ') + value;
    }
    return text;
}

}  // namespace autocut::tools
