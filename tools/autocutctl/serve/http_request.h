#ifndef AUTOCUT_TOOLS_SERVE_HTTP_REQUEST_H
#define AUTOCUT_TOOLS_SERVE_HTTP_REQUEST_H

#include <map>
#include <optional>
#include <string>

namespace autocut::tools::serve {

// One request as the server read it, apart from any socket: what the access
// checks and the routes look at.
struct HttpRequest {
    std::string method;  // "GET"
    std::string target;  // "/api/v1/printers?read=true", as sent
    // Field names in lower case; a field sent twice keeps the first.
    std::map<std::string, std::string> headers;
    std::string body;

    // The field's value, or none when it was not sent.
    std::optional<std::string> Header(const std::string& lowerCaseName) const {
        const auto found = headers.find(lowerCaseName);
        if (found == headers.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace autocut::tools::serve

#endif
