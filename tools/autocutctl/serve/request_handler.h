#ifndef AUTOCUT_TOOLS_SERVE_REQUEST_HANDLER_H
#define AUTOCUT_TOOLS_SERVE_REQUEST_HANDLER_H

#include "access_guard.h"
#include "api_router.h"
#include "http_request.h"
#include "http_response.h"

namespace autocut::tools::serve {

// Every request from the socket to its answer, apart from the socket: the
// access checks, then the route, and the headers every answer carries. What
// the server and the fuzz target both call.
class RequestHandler {
public:
    RequestHandler(const AccessGuard& guard, const ApiRouter& router) : guard_(guard), router_(router) {}

    HttpResponse Handle(const HttpRequest& request) const;
    // A request whose body was not read, as it is longer than the limit:
    // its headers alone, refused with 413 unless the checks refuse it first.
    HttpResponse HandleTooLong(const HttpRequest& headersOnly) const;
    // The answer to a connection beyond the `most` served at once, before
    // anything of it is read.
    static HttpResponse TooManyConnections(size_t most);

private:
    static HttpResponse Finish(HttpResponse response, const HttpRequest& request);

    const AccessGuard& guard_;
    const ApiRouter& router_;
};

}  // namespace autocut::tools::serve

#endif
