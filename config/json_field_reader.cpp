#include "json_field_reader.h"

#include <cmath>
#include <set>

namespace autocut::config {

namespace {

using nlohmann::json;

struct DuplicateKey {
    std::string path;
};

// Where the parser stands: one frame per open object or array, with the
// keys seen so far and the key whose value is being read.
struct Frame {
    bool isObject;
    std::set<std::string> keys;
    std::string current;
};

std::string PathOf(const std::vector<Frame>& frames, const std::string& key) {
    std::string path;
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        path = JsonFieldReader::Join(path, frames[i].isObject ? frames[i].current : "[]");
    }
    return JsonFieldReader::Join(path, key);
}

}  // namespace

std::string JsonFieldReader::Join(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string JsonFieldReader::Quote(const json& value) {
    // Not the contents of an array or object: they may nest deeper than a
    // printer should recurse.
    if (value.is_array()) return value.empty() ? "[]" : "[...]";
    if (value.is_object()) return value.empty() ? "{}" : "{...}";
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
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
    std::vector<Frame> frames;
    const json::parser_callback_t track = [&frames](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                frames.push_back({true, {}, {}});
                break;
            case json::parse_event_t::array_start:
                frames.push_back({false, {}, {}});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                frames.pop_back();
                break;
            case json::parse_event_t::key: {
                const std::string key = parsed.get<std::string>();
                if (!frames.back().keys.insert(key).second) throw DuplicateKey{PathOf(frames, key)};
                frames.back().current = key;
                break;
            }
            case json::parse_event_t::value:
                break;
        }
        return true;
    };
    try {
        *value = json::parse(text, track);
        return true;
    } catch (const DuplicateKey& duplicate) {
        return Fail(duplicate.path, "given twice");
    } catch (const json::exception& e) {
        // The library's message less its "[json.exception.parse_error.101] " tag.
        const std::string what = e.what();
        const size_t tag = what.find("] ");
        return Fail("", "not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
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

bool JsonFieldReader::Integer(const json& value, const std::string& path, int64_t min, int64_t max, int64_t* out) {
    bool whole = false;
    int64_t number = 0;
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        whole = u <= static_cast<uint64_t>(max);
        number = whole ? static_cast<int64_t>(u) : 0;
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
        whole = true;
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        whole =
            std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max);
        number = whole ? static_cast<int64_t>(d) : 0;
    }
    if (!whole || number < min || number > max) {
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
    if (schema.is_number() && schema.get<double>() == version) return true;
    return Fail(at, "must be " + std::to_string(version) + ", not " + Quote(schema) + ": no other schema is known");
}

}  // namespace autocut::config
