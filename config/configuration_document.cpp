#include "configuration_document.h"

#include <climits>

namespace autocut::config {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* const kLogoKeys[] = {"keyCode1", "keyCode2", "alignment", "lineCount"};

std::vector<std::string> DocumentKeys() {
    std::vector<std::string> keys = {"schema", "cutSetting"};
    for (const LogoField& logo : kLogoFields) keys.push_back(logo.name);
    for (const ExtendedField& item : kExtendedFields) keys.push_back(item.name);
    return keys;
}

bool ReadByte(const json& object, const char* key, const std::string& path, JsonFieldReader& reader,
              std::optional<uint8_t>* out) {
    if (!object.contains(key)) return true;
    int64_t value = 0;
    if (!reader.Integer(object.at(key), JsonFieldReader::Join(path, key), 0, 255, &value)) return false;
    *out = static_cast<uint8_t>(value);
    return true;
}

bool ReadLogo(const json& value, const LogoField& field, const std::string& path, JsonFieldReader& reader,
              LogoRequest* out) {
    LogoRequest logo;
    if (value.is_null()) {
        logo.none = true;
        *out = logo;
        return true;
    }
    if (!value.is_object())
        return reader.Fail(path, "must be an object or null (no logo), not " + JsonFieldReader::Quote(value));
    if (!reader.KnownKeys(value, path, {std::begin(kLogoKeys), std::end(kLogoKeys)})) return false;
    if (!ReadByte(value, "keyCode1", path, reader, &logo.keyCode1) ||
        !ReadByte(value, "keyCode2", path, reader, &logo.keyCode2)) {
        return false;
    }
    if (logo.keyCode1.has_value() != logo.keyCode2.has_value()) {
        return reader.Fail(JsonFieldReader::Join(path, logo.keyCode1 ? "keyCode2" : "keyCode1"),
                           "missing: keyCode1 and keyCode2 are given together");
    }
    if (logo.keyCode1 && *logo.keyCode1 == 0 && *logo.keyCode2 == 0) {
        return reader.Fail(path, "keyCode1 and keyCode2 are both 0, which is no logo: write null for that");
    }
    if (value.contains("alignment")) {
        int64_t alignment = 0;
        if (!reader.Integer(value.at("alignment"), JsonFieldReader::Join(path, "alignment"), 0, 2, &alignment)) {
            return false;
        }
        logo.alignment = static_cast<int32_t>(alignment);
    }
    if (value.contains("lineCount")) {
        const json& lines = value.at("lineCount");
        const std::string at = JsonFieldReader::Join(path, "lineCount");
        int64_t count = 0;
        if (field.hasLineCount) {
            if (!ReadByte(value, "lineCount", path, reader, &logo.lineCount)) return false;
        } else if (!(JsonFieldReader::IntegerOf(lines, &count) && count == 0)) {
            // A count the printer drops would read back as 0: refuse it rather than lose it.
            return reader.Fail(at, "must be 0, not " + JsonFieldReader::Quote(lines) +
                                       ": the printer does not keep a " + field.name + " line count");
        }
    }
    *out = logo;
    return true;
}

ordered_json LogoJson(const LogoRequest& logo, const LogoField& field) {
    if (logo.none) return nullptr;
    ordered_json j = ordered_json::object();
    if (logo.keyCode1) j["keyCode1"] = *logo.keyCode1;
    if (logo.keyCode2) j["keyCode2"] = *logo.keyCode2;
    if (logo.alignment) j["alignment"] = *logo.alignment;
    if (logo.lineCount && field.hasLineCount) j["lineCount"] = *logo.lineCount;
    return j;
}

// A line of show, top, bottom or get --json: the members beside its
// configuration, as the report prints them.
std::vector<std::string> ReportKeys() {
    std::vector<std::string> keys = {"schema", "port", "name", "result", "code", "value"};
    for (const LogoField& logo : kLogoFields) keys.push_back(logo.name);
    for (const ExtendedField& item : kExtendedFields) keys.push_back(item.name);
    keys.push_back("configuration");
    return keys;
}

// Every line autocutctl prints for a printer names its port; a document
// holds neither member.
bool IsReportLine(const json& value) {
    return value.is_object() && value.contains("port") && value.contains("configuration");
}

// A logo as a report prints the printer's record: all four numbers, key
// codes 0 and 0 for no logo.
bool ReadLogoRecord(const json& value, const LogoField& field, JsonFieldReader& reader, LogoRequest* out) {
    const std::string path = field.name;
    if (!reader.Object(value, path) || !reader.KnownKeys(value, path, {std::begin(kLogoKeys), std::end(kLogoKeys)}))
        return false;
    const int64_t limits[] = {255, 255, 2, 255};
    int64_t numbers[4] = {};
    for (size_t k = 0; k < std::size(kLogoKeys); ++k) {
        const std::string at = JsonFieldReader::Join(path, kLogoKeys[k]);
        if (!value.contains(kLogoKeys[k]))
            return reader.Fail(at, "missing: a report gives all four of a logo's numbers");
        if (!reader.Integer(value.at(kLogoKeys[k]), at, 0, limits[k], &numbers[k])) return false;
    }
    LogoRequest logo;
    logo.none = numbers[0] == 0 && numbers[1] == 0;
    if (!logo.none) {
        logo.keyCode1 = static_cast<uint8_t>(numbers[0]);
        logo.keyCode2 = static_cast<uint8_t>(numbers[1]);
        logo.alignment = static_cast<int32_t>(numbers[2]);
        if (field.hasLineCount) logo.lineCount = static_cast<uint8_t>(numbers[3]);
    }
    *out = logo;
    return true;
}

// What a report line says the printer held, beside its configuration: value,
// the logo records and the items as 0 or 1.
bool ReadReportedFields(const json& line, JsonFieldReader& reader, ConfigurationDocument* out) {
    for (const char* key : {"port", "name", "result"}) {
        if (line.contains(key) && !line.at(key).is_string()) {
            return reader.Fail(key, "must be a string, not " + JsonFieldReader::Quote(line.at(key)));
        }
    }
    int64_t number = 0;
    if (line.contains("code") && !reader.Integer(line.at("code"), "code", INT32_MIN, INT32_MAX, &number)) return false;
    ConfigurationDocument reported;
    if (line.contains("value")) {
        if (!reader.Integer(line.at("value"), "value", 0, 65535, &number)) return false;
        reported.cutSetting = static_cast<uint16_t>(number);
    }
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        if (!line.contains(kLogoFields[i].name)) continue;
        LogoRequest logo;
        if (!ReadLogoRecord(line.at(kLogoFields[i].name), kLogoFields[i], reader, &logo)) return false;
        reported.logos[i] = logo;
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const char* name = kExtendedFields[k].name;
        if (!line.contains(name)) continue;
        if (!reader.Integer(line.at(name), name, 0, 1, &number)) return false;
        reported.extended[k] = number == 1;
    }
    *out = reported;
    return true;
}

// Where the line and its configuration both give a field, they must agree:
// the configuration is what is applied, and an edit of the other alone would
// be lost without a word.
bool Agree(const json& line, const ConfigurationDocument& reported, const ConfigurationDocument& document,
           JsonFieldReader& reader) {
    const ordered_json said = reported.ToJson();
    const ordered_json wanted = document.ToJson();
    for (const auto& [field, value] : said.items()) {
        if (field == "schema" || !wanted.contains(field)) continue;
        const std::string key = field == "cutSetting" ? "value" : field;
        std::vector<std::string> parts;  // the members of a logo both give, or the field itself
        if (value.is_object() && wanted.at(field).is_object()) {
            for (const auto& item : value.items()) {
                if (wanted.at(field).contains(item.key())) parts.push_back(item.key());
            }
        } else {
            parts.push_back("");
        }
        for (const std::string& part : parts) {
            const ordered_json& a = part.empty() ? value : value.at(part);
            const ordered_json& b = part.empty() ? wanted.at(field) : wanted.at(field).at(part);
            if (a == b) continue;
            const std::string tail = part.empty() ? "" : "." + part;
            std::string differs;
            if (a.is_null() != b.is_null()) {  // a logo on one side only
                differs = std::string(a.is_null() ? "holds no logo" : "holds a logo") + " where configuration." +
                          field + (b.is_null() ? " is null" : " gives one");
            } else {
                const json& written = part.empty() ? line.at(key) : line.at(key).at(part);
                differs = "is " + JsonFieldReader::Quote(written) + " where configuration." + field + tail + " is " +
                          JsonFieldReader::Quote(b);
            }
            return reader.Fail(key + tail, differs + ": the configuration is what is applied, so the two must agree");
        }
    }
    return true;
}

bool ReadReportLine(const json& line, JsonFieldReader& reader, ConfigurationDocument* out) {
    if (!reader.Schema(line, "", ConfigurationDocument::kSchema, "report line") ||
        !reader.KnownKeys(line, "", ReportKeys())) {
        return false;
    }
    ConfigurationDocument reported;
    ConfigurationDocument document;
    if (!ReadReportedFields(line, reader, &reported) ||
        !ConfigurationDocument::Read(line.at("configuration"), "configuration", reader, &document) ||
        !Agree(line, reported, document, reader)) {
        return false;
    }
    *out = document;
    return true;
}

}  // namespace

bool ConfigurationDocument::Empty() const {
    bool given = cutSetting.has_value();
    for (const auto& logo : logos) given = given || logo.has_value();
    for (const auto& item : extended) given = given || item.has_value();
    return !given;
}

bool ConfigurationDocument::Parse(const std::string& text, const std::string& source, ConfigurationDocument* out,
                                  std::string* error) {
    JsonFieldReader reader(source);
    json value;
    bool ok = reader.Parse(text, &value);
    if (ok && value.is_object() && value.contains("configuration") && !value.contains("port")) {
        // A virtual printer's state file, say, or a line cut down too far.
        ok = reader.Fail("configuration",
                         "unknown field: a document gives its fields at the top, and only a line of show, top, "
                         "bottom or get --json, which names its port, holds one as its configuration");
    }
    if (ok) ok = IsReportLine(value) ? ReadReportLine(value, reader, out) : Read(value, "", reader, out);
    if (!ok && error) *error = reader.Error();
    return ok;
}

bool ConfigurationDocument::Read(const json& value, const std::string& path, JsonFieldReader& reader,
                                 ConfigurationDocument* out) {
    if (!reader.Object(value, path)) return false;
    if (!reader.Schema(value, path, kSchema, "document") || !reader.KnownKeys(value, path, DocumentKeys()))
        return false;

    ConfigurationDocument document;
    if (value.contains("cutSetting")) {
        int64_t cut = 0;
        if (!reader.Integer(value.at("cutSetting"), JsonFieldReader::Join(path, "cutSetting"), 0, 65535, &cut)) {
            return false;
        }
        document.cutSetting = static_cast<uint16_t>(cut);
    }
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        const LogoField& field = kLogoFields[i];
        if (!value.contains(field.name)) continue;
        LogoRequest logo;
        if (!ReadLogo(value.at(field.name), field, JsonFieldReader::Join(path, field.name), reader, &logo))
            return false;
        document.logos[i] = logo;
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        const ExtendedField& field = kExtendedFields[k];
        if (!value.contains(field.name)) continue;
        bool on = false;
        if (!reader.Boolean(value.at(field.name), JsonFieldReader::Join(path, field.name), &on)) return false;
        document.extended[k] = on;
    }
    *out = document;
    return true;
}

bool ConfigurationDocument::ApplyTo(const Configuration& current, Configuration* desired, std::string* error) const {
    Configuration result = current.Normalised();
    if (cutSetting) result.cutSetting = *cutSetting;
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        const LogoField& field = kLogoFields[i];
        if (!logos[i]) continue;
        const LogoRequest& request = *logos[i];
        LogoSettingValue& logo = result.logos.*field.member;
        if (request.none) {
            logo = LogoSettingValue{};
            continue;
        }
        if (request.keyCode1) {
            if (!HasLogo(logo)) logo = LogoSettingValue{};  // a new logo starts left-aligned with no lines
            logo.keyCode1 = *request.keyCode1;
            logo.keyCode2 = *request.keyCode2;
        } else if (!HasLogo(logo)) {
            if (error) {
                *error = std::string(field.name) + ": the printer has no " + field.name +
                         " logo: give keyCode1 and keyCode2 to set one";
            }
            return false;
        }
        if (request.alignment) logo.alignment = *request.alignment;
        if (request.lineCount && field.hasLineCount) logo.lineCount = *request.lineCount;
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        if (extended[k]) result.logos.*kExtendedFields[k].member = *extended[k] ? 1 : 0;
    }
    *desired = result.Normalised();
    return true;
}

ConfigurationDocument ConfigurationDocument::Of(const Configuration& whole) {
    const Configuration n = whole.Normalised();
    ConfigurationDocument document;
    document.cutSetting = n.cutSetting;
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        const LogoField& field = kLogoFields[i];
        const LogoSettingValue& logo = n.logos.*field.member;
        LogoRequest request;
        request.none = !HasLogo(logo);
        if (!request.none) {
            request.keyCode1 = logo.keyCode1;
            request.keyCode2 = logo.keyCode2;
            request.alignment = logo.alignment;
            if (field.hasLineCount) request.lineCount = logo.lineCount;
        }
        document.logos[i] = request;
    }
    for (size_t k = 0; k < kExtendedCount; ++k) document.extended[k] = n.logos.*kExtendedFields[k].member != 0;
    return document;
}

ordered_json ConfigurationDocument::ToJson() const {
    ordered_json j = ordered_json::object();
    j["schema"] = kSchema;
    if (cutSetting) j["cutSetting"] = *cutSetting;
    for (size_t i = 0; i < std::size(kLogoFields); ++i) {
        if (logos[i]) j[kLogoFields[i].name] = LogoJson(*logos[i], kLogoFields[i]);
    }
    for (size_t k = 0; k < kExtendedCount; ++k) {
        if (extended[k]) j[kExtendedFields[k].name] = *extended[k];
    }
    return j;
}

std::string ConfigurationDocument::Text(const Configuration& whole) { return Of(whole).ToJson().dump(2) + "\n"; }

}  // namespace autocut::config
