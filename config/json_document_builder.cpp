#include "json_document_builder.h"

#include "json_field_reader.h"
#include "json_number.h"

namespace autocut::config {

namespace {

// The parser's id of a number beyond a double's range (1e400): valid JSON,
// which no field here takes.
constexpr int kNumberOverflow = 406;

}  // namespace

bool JsonDocumentBuilder::null() {
    Add(nullptr);
    return true;
}

bool JsonDocumentBuilder::boolean(bool value) {
    Add(value);
    return true;
}

bool JsonDocumentBuilder::number_integer(json::number_integer_t value) {
    Add(value);
    return true;
}

bool JsonDocumentBuilder::number_unsigned(json::number_unsigned_t value) {
    Add(value);
    return true;
}

bool JsonDocumentBuilder::number_float(json::number_float_t, const json::string_t& text) {
    Add(JsonNumber::Value(text));
    return true;
}

bool JsonDocumentBuilder::string(json::string_t& value) {
    Add(std::move(value));
    return true;
}

bool JsonDocumentBuilder::binary(json::binary_t&) {
    return Refuse(Here(), "not JSON: a binary value, which no JSON text holds");
}

bool JsonDocumentBuilder::start_object(std::size_t) {
    frames_.push_back({Add(json::object()), {}});
    return true;
}

bool JsonDocumentBuilder::key(json::string_t& name) {
    Frame& frame = frames_.back();
    frame.key = name;
    return !frame.value->contains(name) || Refuse(Here(), "given twice");
}

bool JsonDocumentBuilder::end_object() {
    frames_.pop_back();
    return true;
}

bool JsonDocumentBuilder::start_array(std::size_t) {
    frames_.push_back({Add(json::array()), {}});
    return true;
}

bool JsonDocumentBuilder::end_array() {
    frames_.pop_back();
    return true;
}

bool JsonDocumentBuilder::parse_error(std::size_t, const std::string& token, const json::exception& error) {
    if (error.id == kNumberOverflow) {
        return Refuse(Here(), "out of range: no field takes a number as far from 0 as " +
                                  JsonFieldReader::Quote(JsonNumber::Value(token)));
    }
    // The library's message less its "[json.exception.parse_error.101] " tag.
    const std::string what = error.what();
    const size_t tag = what.find("] ");
    return Refuse("", "not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
}

nlohmann::json* JsonDocumentBuilder::Add(json value) {
    if (frames_.empty()) {
        *root_ = std::move(value);
        return root_;
    }
    Frame& frame = frames_.back();
    if (frame.value->is_object()) {
        json& slot = (*frame.value)[frame.key];
        slot = std::move(value);
        return &slot;
    }
    // An array grows only while no value in it is open, so the places of
    // the open values stay where they are.
    frame.value->push_back(std::move(value));
    return &frame.value->back();
}

std::string JsonDocumentBuilder::Here() const {
    std::string path;
    for (const Frame& frame : frames_) path = JsonFieldReader::Join(path, frame.value->is_object() ? frame.key : "[]");
    return path;
}

bool JsonDocumentBuilder::Refuse(const std::string& path, const std::string& reason) {
    path_ = path;
    reason_ = reason;
    return false;
}

}  // namespace autocut::config
