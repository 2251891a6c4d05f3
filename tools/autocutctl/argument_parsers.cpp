#include "argument_parsers.h"

#include <cstdio>
#include <vector>

#include "config_fields.h"
#include "duration_parser.h"
#include "near_miss.h"
#include "number_parser.h"
#include "usage_error.h"

namespace autocut::tools {

using config::kAlignmentNames;

namespace {

bool Fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

using command_line::Quoted;
using support::DidYouMean;

bool Graphic(uint8_t c) { return c > 0x20 && c < 0x7F; }

std::string HexByte(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
    return text;
}

}  // namespace

bool ParseNumberArgument(const std::string& what, const std::string& text, uint32_t min, uint32_t max, uint32_t* out,
                         std::string* error) {
    uint32_t value = 0;
    if (!support::ParseNumber(text, max, &value, support::NumberBase::DecimalOrHex) || value < min) {
        // No bound above but the type's: none worth telling.
        const std::string range = max == UINT32_MAX ? "of " + std::to_string(min) + " or more"
                                                    : "from " + std::to_string(min) + " to " + std::to_string(max);
        return Fail(error, what + ": " + Quoted(text) + " is not a number " + range + " (decimal, or hex after 0x)");
    }
    *out = value;
    return true;
}

bool ParseKeyCodes(const std::string& what, const std::string& text, KeyCodes* out, std::string* error) {
    const std::string forms = "give two characters (AB), two hex bytes (41,42) or none";
    if (text == "none") {
        *out = KeyCodes{};
        return true;
    }
    KeyCodes codes;
    if (text.size() == 2 && Graphic(static_cast<uint8_t>(text[0])) && Graphic(static_cast<uint8_t>(text[1]))) {
        codes = {static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1])};
    } else if (const size_t comma = text.find(','); comma != std::string::npos) {
        uint32_t first = 0, second = 0;
        if (!support::ParseNumber(text.substr(0, comma), 0xFF, &first, support::NumberBase::Hex) ||
            !support::ParseNumber(text.substr(comma + 1), 0xFF, &second, support::NumberBase::Hex)) {
            return Fail(error, what + ": " + Quoted(text) + " is not two hex bytes: " + forms);
        }
        codes = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
        if (codes.first == 0 && codes.second == 0) return Fail(error, what + ": 00,00 is no logo: give none");
    } else {
        for (const char c : text) {
            if (!Graphic(static_cast<uint8_t>(c))) {
                std::string hex;
                for (const char b : text) hex += (hex.empty() ? "" : " ") + HexByte(static_cast<uint8_t>(b));
                const std::string example = text.size() == 2 ? HexByte(static_cast<uint8_t>(text[0])) + "," +
                                                                   HexByte(static_cast<uint8_t>(text[1]))
                                                             : "41,42";
                return Fail(error, what + ": " + Quoted(text) + " holds bytes outside printable ASCII (" + hex +
                                       "): give the two key codes in hex, like " + example);
            }
        }
        return Fail(error, what + ": " + Quoted(text) + " is not a pair of key codes: " + forms);
    }
    *out = codes;
    return true;
}

std::string KeyCodesText(KeyCodes codes) {
    const std::string hex = HexByte(codes.first) + "," + HexByte(codes.second);
    if (!Graphic(codes.first) || !Graphic(codes.second)) return hex;
    return "\"" + std::string{static_cast<char>(codes.first), static_cast<char>(codes.second)} + "\" (" + hex + ")";
}

std::string ExtendedItemCode(uint8_t code) { return HexByte(code); }

bool ParseAlignment(const std::string& what, const std::string& text, int32_t* out, std::string* error) {
    const std::vector<std::string> names = {"left", "centre", "center", "right"};
    const int32_t numbers[] = {0, 1, 1, 2};
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i] || text == std::to_string(numbers[i])) {
            *out = numbers[i];
            return true;
        }
    }
    return Fail(error, what + ": " + Quoted(text) + " is not an alignment: give left, centre or right (or 0, 1, 2)" +
                           DidYouMean(text, names));
}

std::string AlignmentName(int32_t alignment) {
    if (alignment >= 0 && alignment < static_cast<int32_t>(std::size(kAlignmentNames))) {
        return kAlignmentNames[alignment];
    }
    return "alignment " + std::to_string(alignment);
}

bool ParseOnOff(const std::string& what, const std::string& text, int32_t* out, std::string* error) {
    if (text == "on" || text == "1") {
        *out = 1;
    } else if (text == "off" || text == "0") {
        *out = 0;
    } else {
        return Fail(error, what + ": " + Quoted(text) + " is not on or off" + DidYouMean(text, {"on", "off"}));
    }
    return true;
}

bool ParseDuration(const std::string& what, const std::string& text, uint32_t minMs, uint32_t maxMs, uint32_t* out,
                   std::string* error) {
    std::string why;
    if (!support::ParseDuration(text, minMs, maxMs, out, &why))
        return Fail(error, what + ": " + Quoted(text) + " " + why);
    return true;
}

}  // namespace autocut::tools
