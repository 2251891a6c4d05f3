#ifndef AUTOCUT_CONFIG_JSON_FIELD_READER_H
#define AUTOCUT_CONFIG_JSON_FIELD_READER_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace autocut::config {

// Reads the fields of a JSON file strictly, for documents people write by
// hand: every refusal names the file, the field (as "top.alignment") and the
// reason, and the first one is kept. A number is an integer when the text
// that writes it names one exactly: 2, 2.0 and 2e0 are the integer 2; 2.5,
// 1e-400 and 65535.00000000000000000000000001 are no integer, however a
// double would round them. Booleans are never numbers.
class JsonFieldReader {
public:
    explicit JsonFieldReader(std::string source) : source_(std::move(source)) {}

    // One JSON value and nothing after it, a NUL byte included; an object
    // that names a key twice is refused, since which one counts would be a
    // guess, and so is a number beyond a double's range (1e400), since no
    // field takes one. A number written with a fraction or an exponent is
    // kept as its text (JsonNumber), for IntegerOf and Quote.
    bool Parse(const std::string& text, nlohmann::json* value);

    bool Object(const nlohmann::json& value, const std::string& path);
    // Refuses the first key of `object` that is not in `known`.
    bool KnownKeys(const nlohmann::json& object, const std::string& path, const std::vector<std::string>& known);
    // The integer `value` is, when it is one an int64_t holds.
    static bool IntegerOf(const nlohmann::json& value, int64_t* out);
    bool Integer(const nlohmann::json& value, const std::string& path, int64_t min, int64_t max, int64_t* out);
    bool Boolean(const nlohmann::json& value, const std::string& path, bool* out);
    // The object's "schema" member must be there and be `version`; `what`
    // names the file's kind for the message ("document").
    bool Schema(const nlohmann::json& object, const std::string& path, int version, const std::string& what);
    // Records a refusal; always false.
    bool Fail(const std::string& path, const std::string& reason);

    // "source: path: reason" for the first refusal.
    const std::string& Error() const { return error_; }
    const std::string& Source() const { return source_; }

    // "top" and "alignment" give "top.alignment"; an empty parent gives the key.
    static std::string Join(const std::string& parent, const std::string& key);
    // The value as it stands in the file, shortened for a message; an array
    // or object that is not empty as [...] or {...}.
    static std::string Quote(const nlohmann::json& value);

private:
    std::string source_;
    std::string error_;
};

}  // namespace autocut::config

#endif
