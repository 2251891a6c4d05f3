#ifndef AUTOCUT_TOOLS_SERVE_HTTP_RESPONSE_H
#define AUTOCUT_TOOLS_SERVE_HTTP_RESPONSE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "event_stream.h"

namespace autocut::tools::serve {

// One answer, apart from any socket. With `stream`, the body is that
// stream's events, written as they come until it ends or the client goes.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::shared_ptr<EventStream> stream;

    void Set(const std::string& name, const std::string& value) {
        for (auto& header : headers) {
            if (header.first == name) {
                header.second = value;
                return;
            }
        }
        headers.emplace_back(name, value);
    }
    const std::string* Find(const std::string& name) const {
        for (const auto& header : headers) {
            if (header.first == name) return &header.second;
        }
        return nullptr;
    }
};

}  // namespace autocut::tools::serve

#endif
