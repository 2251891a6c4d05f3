#ifndef AUTOCUT_TOOLS_SERVE_URL_TEXT_H
#define AUTOCUT_TOOLS_SERVE_URL_TEXT_H

#include <optional>
#include <string>
#include <vector>

namespace autocut::tools::serve {

// The parts of a request's target and their percent-encoding.
class UrlText {
public:
    struct Target {
        std::string path;   // as sent, still encoded
        std::string query;  // after '?', without it; empty when none
    };
    static Target Split(const std::string& target);

    // Percent-decoded; none for a broken escape or an encoded NUL. With
    // `plusIsSpace`, '+' stands for a space (as in a query).
    static std::optional<std::string> Decode(const std::string& text, bool plusIsSpace);
    // Every character but the unreserved ones escaped, as encodeURIComponent does.
    static std::string Encode(const std::string& text);

    // The decoded value of the first `name=VALUE` of a query; none when absent
    // or broken. A name given without '=' has the value "".
    static std::optional<std::string> Parameter(const std::string& query, const std::string& name);
    // The decoded values of every `name=VALUE` of a query, in order; none
    // when one of them is broken.
    static std::optional<std::vector<std::string>> Values(const std::string& query, const std::string& name);
    // The names of every parameter of a query, decoded, as given.
    static std::vector<std::string> ParameterNames(const std::string& query);
    // The query without any `name=...`.
    static std::string WithoutParameter(const std::string& query, const std::string& name);

    // The path split at '/', each part decoded: "/api/v1/printers/a%2Fb" is
    // "api", "v1", "printers", "a/b". None when a part does not decode.
    static std::optional<std::vector<std::string>> PathParts(const std::string& path);

    // Text quoted for a message, control characters and bytes beyond ASCII
    // written as \xNN, and cut after 100 characters.
    static std::string Printable(const std::string& text);
};

}  // namespace autocut::tools::serve

#endif
