#include "request_handler.h"

#include <exception>
#include <new>

#include "api_error.h"

namespace autocut::tools::serve {

HttpResponse RequestHandler::Finish(HttpResponse response, const HttpRequest& request) {
    AccessGuard::AddSecurityHeaders(response);
    if (request.method == "HEAD") {
        response.stream.reset();
        response.Set("Content-Length", std::to_string(response.body.size()));
        response.body.clear();
    }
    return response;
}

HttpResponse RequestHandler::Handle(const HttpRequest& request) const {
    try {
        if (std::optional<HttpResponse> refused = guard_.Check(request)) return Finish(std::move(*refused), request);
        return Finish(router_.Handle(request), request);
    } catch (const std::bad_alloc&) {
        return Finish(ApiError(500, "out of memory").Response(), request);
    } catch (const std::exception& e) {
        return Finish(ApiError(500, std::string("internal error: ") + e.what()).Response(), request);
    }
}

HttpResponse RequestHandler::HandleTooLong(const HttpRequest& headersOnly) const {
    if (std::optional<HttpResponse> refused = guard_.Check(headersOnly)) {
        if (refused->status != 413) return Finish(std::move(*refused), headersOnly);
    }
    return Finish(ApiError(413, "the body is longer than " + std::to_string(AccessGuard::kBodyLimit) + " bytes")
                      .Response(),
                  headersOnly);
}

HttpResponse RequestHandler::TooManyConnections(size_t most) {
    HttpResponse response = ApiError(503, "too many connections at once (at most " + std::to_string(most) +
                                              "): try again once one has closed")
                                .Response();
    response.Set("Retry-After", "1");
    return Finish(std::move(response), HttpRequest());
}

}  // namespace autocut::tools::serve
