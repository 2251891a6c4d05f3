#ifndef AUTOCUT_CONFIG_JSON_NUMBER_H
#define AUTOCUT_CONFIG_JSON_NUMBER_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace autocut::config {

// A JSON number written with a fraction or an exponent, kept in the parsed
// value as its text: a double would make 1e-400 into 0 and
// 65535.00000000000000000000000001 into 65535, so that a field would take a
// number that is no integer as one it is not.
class JsonNumber {
public:
    // The value that stands for the number in a parsed document. JSON text
    // holds no binary value, so no other value is one.
    static nlohmann::json Value(const std::string& text);
    static bool Is(const nlohmann::json& value);
    // The number as written, of a value Is holds.
    static std::string Text(const nlohmann::json& value);

    // The integer `text` names, exactly, when it is one an int64_t holds:
    // 2.00e2 is 200, 10e-1 is 1, -0.0 and 0e999999999 are 0; 1e-400 and
    // 1.5 are no integer, 1e19 is beyond the range. `text` matches JSON's
    // grammar of a number.
    static bool Integer(const std::string& text, int64_t* value);
};

}  // namespace autocut::config

#endif
