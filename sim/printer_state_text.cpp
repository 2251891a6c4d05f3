#include "printer_state_text.h"

#include "config_fields.h"
#include "configuration_document.h"
#include "json_field_reader.h"

namespace autocut::sim {

namespace {

using config::Configuration;
using config::ConfigurationDocument;
using config::JsonFieldReader;
using nlohmann::json;

constexpr size_t kCutSetting = 100;
const char* const kItemKeys[5] = {"30", "40", "41", "42", "43"};  // the earlier form's names

Configuration ConfigurationOf(const PrinterState& state) {
    Configuration c;
    c.cutSetting = state.customized[kCutSetting];
    for (const config::LogoField& field : config::kLogoFields) {
        const LogoState& logo = field.selectBit == SELECT_TOP ? state.top : state.bottom;
        if (!logo.set) continue;
        LogoSettingValue& to = c.logos.*field.member;
        to.keyCode1 = logo.keyCode1;
        to.keyCode2 = logo.keyCode2;
        to.alignment = logo.alignment;
        to.lineCount = logo.lineCount;
    }
    for (size_t k = 0; k < config::kExtendedCount; ++k) c.logos.*config::kExtendedFields[k].member = state.extended[k];
    return c.Normalised();
}

LogoState LogoOf(const LogoSettingValue& value) {
    LogoState logo;
    logo.set = config::HasLogo(value);
    if (!logo.set) return logo;
    logo.keyCode1 = value.keyCode1;
    logo.keyCode2 = value.keyCode2;
    logo.alignment = static_cast<uint8_t>(value.alignment);
    logo.lineCount = value.lineCount;
    return logo;
}

void Store(const Configuration& c, PrinterState* state) {
    state->customized[kCutSetting] = c.cutSetting;
    state->top = LogoOf(c.logos.top);
    state->bottom = LogoOf(c.logos.bottom);
    for (size_t k = 0; k < config::kExtendedCount; ++k) {
        state->extended[k] = c.logos.*config::kExtendedFields[k].member != 0 ? 1 : 0;
    }
}

// A customized setting's number as the file names it: plain decimal, 0 to 255.
bool SettingNumber(const std::string& key, size_t* number) {
    if (key.empty() || key.size() > 3 || key.find_first_not_of("0123456789") != std::string::npos) return false;
    if (key.size() > 1 && key[0] == '0') return false;
    *number = std::stoul(key);
    return *number <= 255;
}

bool ReadCustomized(const json& object, bool withCutSetting, JsonFieldReader& reader, PrinterState* state) {
    if (!reader.Object(object, "customized")) return false;
    for (const auto& [key, value] : object.items()) {
        const std::string path = JsonFieldReader::Join("customized", key);
        size_t number = 0;
        if (!SettingNumber(key, &number)) return reader.Fail(path, "not a customized setting's number (0 to 255)");
        if (number == kCutSetting && !withCutSetting) {
            return reader.Fail(path, "setting 100 is kept as configuration.cutSetting");
        }
        int64_t setting = 0;
        if (!reader.Integer(value, path, 0, 65535, &setting)) return false;
        state->customized[number] = static_cast<uint16_t>(setting);
    }
    return true;
}

bool ReadCurrentForm(const json& file, JsonFieldReader& reader, PrinterState* state) {
    if (!reader.Schema(file, "", 1, "state file") ||
        !reader.KnownKeys(file, "", {"schema", "configuration", "customized"})) {
        return false;
    }
    if (!file.contains("configuration")) return reader.Fail("configuration", "missing");
    ConfigurationDocument document;
    if (!ConfigurationDocument::Read(file.at("configuration"), "configuration", reader, &document)) return false;
    // Left out of the document means as a new printer has it.
    Configuration configuration;
    std::string why;
    if (!document.ApplyTo(Configuration{}, &configuration, &why)) return reader.Fail("", "configuration." + why);
    if (file.contains("customized") && !ReadCustomized(file.at("customized"), false, reader, state)) return false;
    Store(configuration, state);
    return true;
}

bool ReadEarlierLogo(const json& value, const config::LogoField& field, JsonFieldReader& reader, LogoState* out) {
    const std::string path = field.name;
    if (value.is_null()) {
        *out = LogoState{};
        return true;
    }
    std::vector<std::string> keys = {"keyCode1", "keyCode2", "alignment"};
    if (field.hasLineCount) keys.push_back("lineCount");
    if (!reader.Object(value, path) || !reader.KnownKeys(value, path, keys)) return false;
    int64_t numbers[4] = {0, 0, 0, 0};
    const int64_t limits[4] = {255, 255, 2, 255};
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = JsonFieldReader::Join(path, keys[i]);
        if (!value.contains(keys[i])) {
            if (keys[i] == "lineCount") continue;
            return reader.Fail(at, "missing");
        }
        if (!reader.Integer(value.at(keys[i]), at, 0, limits[i], &numbers[i])) return false;
    }
    LogoState logo;
    logo.set = numbers[0] != 0 || numbers[1] != 0;  // key codes 0 and 0 always meant no logo here
    if (logo.set) {
        logo.keyCode1 = static_cast<uint8_t>(numbers[0]);
        logo.keyCode2 = static_cast<uint8_t>(numbers[1]);
        logo.alignment = static_cast<uint8_t>(numbers[2]);
        logo.lineCount = static_cast<uint8_t>(numbers[3]);
    }
    *out = logo;
    return true;
}

bool ReadEarlierForm(const json& file, JsonFieldReader& reader, PrinterState* state) {
    if (!reader.KnownKeys(file, "", {"customized", "top", "bottom", "extended"})) return false;
    if (file.contains("customized") && !ReadCustomized(file.at("customized"), true, reader, state)) return false;
    for (const config::LogoField& field : config::kLogoFields) {
        LogoState& logo = field.selectBit == SELECT_TOP ? state->top : state->bottom;
        if (file.contains(field.name) && !ReadEarlierLogo(file.at(field.name), field, reader, &logo)) return false;
    }
    if (!file.contains("extended")) return true;
    const json& extended = file.at("extended");
    if (!reader.Object(extended, "extended") ||
        !reader.KnownKeys(extended, "extended", {std::begin(kItemKeys), std::end(kItemKeys)})) {
        return false;
    }
    for (size_t k = 0; k < 5; ++k) {
        if (!extended.contains(kItemKeys[k])) continue;
        int64_t on = 0;
        if (!reader.Integer(extended.at(kItemKeys[k]), JsonFieldReader::Join("extended", kItemKeys[k]), 0, 1, &on)) {
            return false;
        }
        state->extended[k] = static_cast<uint8_t>(on);
    }
    return true;
}

}  // namespace

std::string PrinterStateText::Print(const PrinterState& state) {
    nlohmann::ordered_json customized = nlohmann::ordered_json::object();
    for (size_t n = 0; n < state.customized.size(); ++n) {
        if (n != kCutSetting && state.customized[n] != 0) customized[std::to_string(n)] = state.customized[n];
    }
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    file["schema"] = 1;
    file["configuration"] = ConfigurationDocument::Of(ConfigurationOf(state)).ToJson();
    file["customized"] = customized;
    return file.dump(2) + "\n";
}

bool PrinterStateText::Read(const std::string& text, const std::string& source, PrinterState* state,
                            std::string* error) {
    JsonFieldReader reader(source);
    json file;
    PrinterState read;
    bool ok = reader.Parse(text, &file) && reader.Object(file, "");
    if (ok) {
        const bool current = file.contains("schema") || file.contains("configuration");
        ok = current ? ReadCurrentForm(file, reader, &read) : ReadEarlierForm(file, reader, &read);
    }
    if (!ok) {
        if (error) *error = reader.Error();
        return false;
    }
    *state = read;
    return true;
}

}  // namespace autocut::sim
