#ifndef AUTOCUT_TOOLS_SERVE_API_ERROR_H
#define AUTOCUT_TOOLS_SERVE_API_ERROR_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http_response.h"

namespace autocut::tools::serve {

// A refused request as the API answers it (docs/http-api.md):
// {"error": {"message": ..., "field": ..., "reason": ...}}.
class ApiError {
public:
    // The word that stands for the request's body in the document reader's
    // messages, where the command line names the file.
    static constexpr const char* kDocumentSource = "document";

    ApiError(int status, std::string message, std::optional<std::string> field = std::nullopt);
    // A message of the document reader or the planner, with or without the
    // source before it: the field is the path it names, when it names one.
    static ApiError OfDocument(int status, const std::string& message);

    int Status() const { return status_; }
    nlohmann::ordered_json Json() const;
    HttpResponse Response() const;
    // A response of `status` with a JSON body.
    static HttpResponse JsonResponse(int status, const nlohmann::ordered_json& body);

private:
    int status_;
    std::string message_;
    std::optional<std::string> field_;
};

}  // namespace autocut::tools::serve

#endif
