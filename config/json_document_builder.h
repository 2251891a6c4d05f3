#ifndef AUTOCUT_CONFIG_JSON_DOCUMENT_BUILDER_H
#define AUTOCUT_CONFIG_JSON_DOCUMENT_BUILDER_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace autocut::config {

// Builds the value of a JSON text from the parser's events, as
// nlohmann::json::sax_parse hands them over, with what the parsed value
// alone would lose: a number written with a fraction or an exponent is kept
// as its text (JsonNumber), an object that names a key twice is refused, and
// a refusal names where in the text it stands ("top.alignment").
class JsonDocumentBuilder {
public:
    using json = nlohmann::json;

    // The value is built into *root, which stays as it is until the first event.
    explicit JsonDocumentBuilder(json* root) : root_(root) {}

    // The parser's events; false stops the parse, with Path and Reason set.
    bool null();
    bool boolean(bool value);
    bool number_integer(json::number_integer_t value);
    bool number_unsigned(json::number_unsigned_t value);
    bool number_float(json::number_float_t value, const json::string_t& text);
    bool string(json::string_t& value);
    bool binary(json::binary_t& value);
    bool start_object(std::size_t size);
    bool key(json::string_t& name);
    bool end_object();
    bool start_array(std::size_t size);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& token, const json::exception& error);

    // Where the parse stopped ("" for the text as a whole) and why.
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    // One open object or array, and the key whose value is read next in it.
    struct Frame {
        json* value;
        std::string key;
    };

    // Puts `value` where the text has it; the place it is kept.
    json* Add(json value);
    // The path of the value read next.
    std::string Here() const;
    bool Refuse(const std::string& path, const std::string& reason);

    json* root_;
    std::vector<Frame> frames_;
    std::string path_;
    std::string reason_;
};

}  // namespace autocut::config

#endif
