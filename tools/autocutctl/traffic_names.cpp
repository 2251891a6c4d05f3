#include "traffic_names.h"

#include <cstdio>
#include <cstring>

#include "argument_parsers.h"
#include "commands/wire_bytes.h"

namespace autocut::tools {

namespace {

struct Known {
    const char* name;
    const uint8_t* bytes;
    size_t length;
};

template <size_t N>
constexpr Known Name(const char* name, const wire::Bytes<N>& bytes) {
    return {name, bytes.data(), N};
}

// The commands without parameters.
constexpr Known kCommands[] = {
    Name("reset print mode", wire::kPrintModeReset),
    Name("select font A", wire::kFontA),
    Name("select font B", wire::kFontB),
    Name("normal characters", wire::kNormalCharacters),
    Name("small characters", wire::kSmallCharacters),
    Name("user-defined characters on", wire::kUserCharactersOn),
    Name("user-defined characters off", wire::kUserCharactersOff),
    Name("kanji mode off", wire::kKanjiOff),
    Name("enter setting mode", wire::kEnterSettingMode),
    Name("leave setting mode", wire::kExitSettingMode),
    Name("ask top logo setting", wire::kAskTopLogo),
    Name("ask bottom logo setting", wire::kAskBottomLogo),
    Name("ask extended items", wire::kAskExtended),
    Name("clear top logo", wire::kClearTopLogo),
    Name("clear bottom logo", wire::kClearBottomLogo),
};

template <size_t N>
bool StartsWith(const uint8_t* data, size_t length, const wire::Bytes<N>& prefix) {
    return length >= N && std::memcmp(data, prefix.data(), N) == 0;
}

// The fixed start of a command whose parameter count varies: every byte of
// `prefix` but the count's two.
template <size_t N>
bool StartsWithAnyCount(const uint8_t* data, size_t length, const wire::Bytes<N>& prefix) {
    if (length < N) return false;
    for (size_t i = 0; i < N; ++i) {
        if (i != wire::kCountAt && i != wire::kCountAt + 1 && data[i] != prefix[i]) return false;
    }
    return true;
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
        if (length == known.length && std::memcmp(data, known.bytes, known.length) == 0) return known.name;
    }
    constexpr size_t kAsk = wire::kAskValuePrefix.size();
    if (StartsWith(data, length, wire::kAskValuePrefix) && length == kAsk + 1) {
        return "ask customized setting " + std::to_string(data[kAsk]);
    }
    constexpr size_t kLogo = wire::kSetTopLogoPrefix.size();
    if (StartsWith(data, length, wire::kSetTopLogoPrefix))
        return "set top logo" + LogoWords(data + kLogo, length - kLogo);
    constexpr size_t kBottom = wire::kSetBottomLogoPrefix.size();
    if (StartsWith(data, length, wire::kSetBottomLogoPrefix)) {
        return "set bottom logo" + LogoWords(data + kBottom, length - kBottom);
    }
    if (StartsWithAnyCount(data, length, wire::kSetValuesPrefix)) {
        constexpr size_t kFirst = wire::kSetValuesPrefix.size();
        std::string text = "write customized setting";
        for (size_t at = kFirst; at + 2 < length; at += 3) {
            text += (at == kFirst ? " " : ", ") + std::to_string(data[at]) + " = " +
                    std::to_string(data[at + 1] | (data[at + 2] << 8));
        }
        return text;
    }
    if (StartsWithAnyCount(data, length, wire::kSetExtendedPrefix)) {
        constexpr size_t kFirst = wire::kSetExtendedPrefix.size();
        std::string text = "set extended items";
        for (size_t at = kFirst; at + 1 < length; at += 2) {
            text += (at == kFirst ? " " : ", ") + ExtendedItemCode(data[at]) +
                    (data[at + 1] == wire::kItemOn ? " on" : " off");
        }
        return text;
    }
    return "";
}

std::string ReplyName(const uint8_t* data, size_t length) {
    if (StartsWith(data, length, wire::kAcknowledgement)) return "setting mode acknowledged";
    if (length > 0 && data[0] == wire::kRefusal) return "refused (NAK)";
    if (StartsWith(data, length, wire::kValueHeader)) {
        // "7'" NUMBER 1F VALUE NUL, both in decimal digits.
        constexpr size_t kHeader = wire::kValueHeader.size();
        const std::string body(reinterpret_cast<const char*>(data) + kHeader, length - kHeader);
        const size_t separator = body.find(static_cast<char>(wire::kFieldSeparator));
        const size_t end = body.find(static_cast<char>(wire::kReplyEnd));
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
    if (StartsWith(data, length, wire::kTopLogoHeader)) return "top logo setting";
    if (StartsWith(data, length, wire::kBottomLogoHeader)) return "bottom logo setting";
    if (StartsWith(data, length, wire::kExtendedHeader)) return "extended items";
    return "";
}

}  // namespace autocut::tools
