#include "traffic_names.h"

#include <cstdio>
#include <cstring>

#include "argument_parsers.h"

namespace autocut::tools {

namespace {

struct Known {
    const char* name;
    size_t length;
    uint8_t prefix[12];
};

// Whole commands without parameters, and the fixed starts of the others.
constexpr Known kCommands[] = {
    {"reset print mode", 11, {0x1B, 0x53, 0x1D, 0x54, 0x00, 0x1B, 0x61, 0x00, 0x1B, 0x21, 0x00}},
    {"select font A", 3, {0x1B, 0x4D, 0x30}},
    {"select font B", 3, {0x1B, 0x4D, 0x31}},
    {"normal characters", 3, {0x1B, 0x21, 0x00}},
    {"small characters", 3, {0x1B, 0x21, 0x01}},
    {"user-defined characters on", 3, {0x1B, 0x25, 0x01}},
    {"user-defined characters off", 3, {0x1B, 0x25, 0x00}},
    {"kanji mode off", 2, {0x1C, 0x2E}},
    {"enter setting mode", 8, {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E}},
    {"leave setting mode", 9, {0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54}},
    {"ask top logo setting", 8, {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30}},
    {"ask bottom logo setting", 8, {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31}},
    {"ask extended items", 8, {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32}},
    {"clear top logo", 11, {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x30, 0x43, 0x4C, 0x52}},
    {"clear bottom logo", 11, {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x31, 0x43, 0x4C, 0x52}},
};

constexpr uint8_t kSetValues[] = {0x1D, 0x28, 0x45};  // pL pH, then function 05
constexpr uint8_t kAskValue[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x06};
constexpr uint8_t kSetTop[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02};
constexpr uint8_t kSetBottom[] = {0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02};
constexpr uint8_t kSetExtended[] = {0x1C, 0x28, 0x45};  // pL pH, then function 40 02

template <size_t N>
bool StartsWith(const uint8_t* data, size_t length, const uint8_t (&prefix)[N]) {
    return length >= N && std::memcmp(data, prefix, N) == 0;
}

// "top logo "AB" (41,42), centre"; the alignment travels as an ASCII digit.
std::string LogoWords(const uint8_t* p, size_t length) {
    if (length < 3) return "";
    std::string text = " " + KeyCodesText({p[0], p[1]}) + ", " + AlignmentName(p[2] - '0');
    if (length >= 4) text += ", " + std::to_string(p[3]) + (p[3] == 1 ? " line" : " lines");
    return text;
}

}  // namespace

std::string HexBytes(const uint8_t* data, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", static_cast<unsigned>(data[i]));
        text += byte;
    }
    return text;
}

std::string CommandName(const uint8_t* data, size_t length) {
    for (const Known& known : kCommands) {
        if (length == known.length && std::memcmp(data, known.prefix, known.length) == 0) return known.name;
    }
    if (StartsWith(data, length, kAskValue) && length == 7) return "ask customized setting " + std::to_string(data[6]);
    if (StartsWith(data, length, kSetTop)) return "set top logo" + LogoWords(data + 7, length - 7);
    if (StartsWith(data, length, kSetBottom)) return "set bottom logo" + LogoWords(data + 7, length - 7);
    if (StartsWith(data, length, kSetValues) && length >= 6 && data[5] == 0x05) {
        std::string text = "write customized setting";
        for (size_t at = 6; at + 2 < length; at += 3) {
            text += (at == 6 ? " " : ", ") + std::to_string(data[at]) + " = " +
                    std::to_string(data[at + 1] | (data[at + 2] << 8));
        }
        return text;
    }
    if (StartsWith(data, length, kSetExtended) && length >= 7 && data[5] == 0x40 && data[6] == 0x02) {
        std::string text = "set extended items";
        for (size_t at = 7; at + 1 < length; at += 2) {
            text += (at == 7 ? " " : ", ") + ExtendedItemCode(data[at]) + (data[at + 1] == '1' ? " on" : " off");
        }
        return text;
    }
    return "";
}

std::string ReplyName(const uint8_t* data, size_t length) {
    constexpr uint8_t kAcknowledged[] = {0x37, 0x20, 0x00};
    constexpr uint8_t kValue[] = {0x37, 0x27};
    constexpr uint8_t kTop[] = {0x37, 0x48, 0x32, 0x30};
    constexpr uint8_t kBottom[] = {0x37, 0x48, 0x32, 0x31};
    constexpr uint8_t kExtended[] = {0x37, 0x48, 0x32, 0x32, 0x32};
    if (StartsWith(data, length, kAcknowledged)) return "setting mode acknowledged";
    if (length > 0 && data[0] == 0x15) return "refused (NAK)";
    if (StartsWith(data, length, kValue)) {
        // "7'" NUMBER 1F VALUE NUL, both in decimal digits.
        const std::string body(reinterpret_cast<const char*>(data) + 2, length - 2);
        const size_t separator = body.find('\x1f');
        const size_t end = body.find('\0');
        const auto digits = [](const std::string& t) {
            return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (separator != std::string::npos && end != std::string::npos && separator < end &&
            digits(body.substr(0, separator)) && digits(body.substr(separator + 1, end - separator - 1))) {
            return "customized setting " + body.substr(0, separator) + " is " +
                   body.substr(separator + 1, end - separator - 1);
        }
        return "customized setting value";
    }
    if (StartsWith(data, length, kTop)) return "top logo setting";
    if (StartsWith(data, length, kBottom)) return "bottom logo setting";
    if (StartsWith(data, length, kExtended)) return "extended items";
    return "";
}

}  // namespace autocut::tools
