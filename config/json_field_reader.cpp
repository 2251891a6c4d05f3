#include "json_field_reader.h"

#include "json_document_builder.h"
#include "json_number.h"

namespace autocut::config {

using nlohmann::json;

std::string JsonFieldReader::Join(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string JsonFieldReader::Quote(const json& value) {
    // Not the contents of an array or object: they may nest deeper than a
    // printer should recurse.
    if (value.is_array()) return value.empty() ? "[]" : "[...]";
    if (value.is_object()) return value.empty() ? "{}" : "{...}";
    std::string text =
        JsonNumber::Is(value) ? JsonNumber::Text(value) : value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

bool JsonFieldReader::Fail(const std::string& path, const std::string& reason) {
    if (error_.empty()) error_ = source_ + ": " + (path.empty() ? "" : path + ": ") + reason;
    return false;
}

bool JsonFieldReader::Parse(const std::string& text, json* value) {
    // The parser takes a NUL byte for the end of its input and would read
    // what comes before it alone; no JSON text holds one.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        return Fail("", "not JSON: a NUL byte at offset " + std::to_string(nul) + ", which no JSON text holds");
    }
    json parsed;
    JsonDocumentBuilder builder(&parsed);
    if (!json::sax_parse(text, &builder)) return Fail(builder.Path(), builder.Reason());
    *value = std::move(parsed);
    return true;
}

bool JsonFieldReader::Object(const json& value, const std::string& path) {
    return value.is_object() || Fail(path, "must be an object, not " + Quote(value));
}

bool JsonFieldReader::KnownKeys(const json& object, const std::string& path, const std::vector<std::string>& known) {
    for (const auto& item : object.items()) {
        bool found = false;
        for (const std::string& name : known) found = found || name == item.key();
        if (found) continue;
        std::string list;
        for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
        return Fail(Join(path, item.key()), "unknown field (known here: " + list + ")");
    }
    return true;
}

bool JsonFieldReader::IntegerOf(const json& value, int64_t* out) {
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return false;
        *out = static_cast<int64_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        *out = value.get<int64_t>();
        return true;
    }
    return JsonNumber::Is(value) && JsonNumber::Integer(JsonNumber::Text(value), out);
}

bool JsonFieldReader::Integer(const json& value, const std::string& path, int64_t min, int64_t max, int64_t* out) {
    int64_t number = 0;
    if (!IntegerOf(value, &number) || number < min || number > max) {
        return Fail(path, "must be an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
                              Quote(value));
    }
    *out = number;
    return true;
}

bool JsonFieldReader::Boolean(const json& value, const std::string& path, bool* out) {
    if (!value.is_boolean()) return Fail(path, "must be true or false, not " + Quote(value));
    *out = value.get<bool>();
    return true;
}

bool JsonFieldReader::Schema(const json& object, const std::string& path, int version, const std::string& what) {
    const std::string at = Join(path, "schema");
    if (!object.contains("schema")) return Fail(at, "missing: the " + what + "'s schema, " + std::to_string(version));
    const json& schema = object.at("schema");
    int64_t given = 0;
    if (IntegerOf(schema, &given) && given == version) return true;
    return Fail(at, "must be " + std::to_string(version) + ", not " + Quote(schema) + ": no other schema is known");
}

}  // namespace autocut::config
