#include "api_error.h"

#include <cctype>

#include "report_output.h"

namespace autocut::tools::serve {

namespace {

// "top.alignment", "extended41": a path of names, as the reader writes one.
bool IsFieldPath(const std::string& text) {
    if (text.empty()) return false;
    bool startOfName = true;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (startOfName) return false;
            startOfName = true;
        } else if (std::isalnum(u) || c == '_') {
            if (startOfName && std::isdigit(u)) return false;
            startOfName = false;
        } else {
            return false;
        }
    }
    return !startOfName;
}

}  // namespace

ApiError::ApiError(int status, std::string message, std::optional<std::string> field)
    : status_(status), message_(std::move(message)), field_(std::move(field)) {}

ApiError ApiError::OfDocument(int status, const std::string& message) {
    const std::string prefix = std::string(kDocumentSource) + ": ";
    const size_t start = message.compare(0, prefix.size(), prefix) == 0 ? prefix.size() : 0;
    const size_t colon = message.find(": ", start);
    std::optional<std::string> field;
    if (colon != std::string::npos && IsFieldPath(message.substr(start, colon - start))) {
        field = message.substr(start, colon - start);
    }
    return ApiError(status, message, field);
}

nlohmann::ordered_json ApiError::Json() const {
    std::string reason = message_;
    if (field_) {
        const size_t at = message_.find(*field_ + ": ");
        if (at != std::string::npos) reason = message_.substr(at + field_->size() + 2);
    }
    nlohmann::ordered_json error = {{"message", message_}, {"field", nullptr}, {"reason", reason}};
    if (field_) error["field"] = *field_;
    return {{"error", error}};
}

HttpResponse ApiError::Response() const { return JsonResponse(status_, Json()); }

HttpResponse ApiError::JsonResponse(int status, const nlohmann::ordered_json& body) {
    HttpResponse response;
    response.status = status;
    response.Set("Content-Type", "application/json");
    response.body = JsonLine(body) + "\n";
    return response;
}

}  // namespace autocut::tools::serve
