#include "url_text.h"

#include <cstdio>

namespace autocut::tools::serve {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Calls `each(name, value)` for every parameter, both still encoded.
template <typename Each>
void ForEachParameter(const std::string& query, Each each) {
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (!pair.empty()) {
            each(pair.substr(0, equals), equals == std::string::npos ? std::string() : pair.substr(equals + 1), pair);
        }
        start = end + 1;
    }
}

}  // namespace

UrlText::Target UrlText::Split(const std::string& target) {
    const size_t mark = target.find('?');
    if (mark == std::string::npos) return {target, ""};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<std::string> UrlText::Decode(const std::string& text, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            const char byte = static_cast<char>(high * 16 + low);
            if (byte == '\0') return std::nullopt;
            out += byte;
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UrlText::Encode(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

std::optional<std::string> UrlText::Parameter(const std::string& query, const std::string& name) {
    std::optional<std::string> found;
    bool seen = false;
    ForEachParameter(query, [&](const std::string& key, const std::string& value, const std::string&) {
        if (seen || Decode(key, true) != name) return;
        seen = true;
        found = Decode(value, true);
    });
    return found;
}

std::optional<std::vector<std::string>> UrlText::Values(const std::string& query, const std::string& name) {
    std::vector<std::string> values;
    bool broken = false;
    ForEachParameter(query, [&](const std::string& key, const std::string& value, const std::string&) {
        if (Decode(key, true) != name) return;
        const std::optional<std::string> decoded = Decode(value, true);
        if (decoded) values.push_back(*decoded);
        broken = broken || !decoded;
    });
    if (broken) return std::nullopt;
    return values;
}

std::vector<std::string> UrlText::ParameterNames(const std::string& query) {
    std::vector<std::string> names;
    ForEachParameter(query, [&](const std::string& key, const std::string&, const std::string&) {
        names.push_back(Decode(key, true).value_or(key));
    });
    return names;
}

std::string UrlText::WithoutParameter(const std::string& query, const std::string& name) {
    std::string out;
    ForEachParameter(query, [&](const std::string& key, const std::string&, const std::string& pair) {
        if (Decode(key, true) == name) return;
        out += (out.empty() ? "" : "&") + pair;
    });
    return out;
}

std::optional<std::vector<std::string>> UrlText::PathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::optional<std::string> part = Decode(path.substr(start, end - start), false);
        if (!part) return std::nullopt;
        parts.push_back(*part);
        start = end + 1;
    }
    return parts;
}

std::string UrlText::Printable(const std::string& text) {
    std::string out = "\"";
    size_t shown = 0;
    for (const char c : text) {
        if (++shown > 100) {
            out += "...";
            break;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace autocut::tools::serve
