#include "configuration_document.h"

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

bool HasDocumentField(const json& object) {
    for (const std::string& key : DocumentKeys()) {
        if (key != "schema" && object.contains(key)) return true;
    }
    return false;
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
        if (field.hasLineCount) {
            if (!ReadByte(value, "lineCount", path, reader, &logo.lineCount)) return false;
        } else if (!(lines.is_number() && lines.get<double>() == 0)) {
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
    if (ok) {
        const bool wrapped = value.is_object() && value.contains("configuration") && !HasDocumentField(value);
        ok = wrapped ? Read(value.at("configuration"), "configuration", reader, out) : Read(value, "", reader, out);
    }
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
