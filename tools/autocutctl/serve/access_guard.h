#ifndef AUTOCUT_TOOLS_SERVE_ACCESS_GUARD_H
#define AUTOCUT_TOOLS_SERVE_ACCESS_GUARD_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "access_token.h"
#include "http_request.h"
#include "http_response.h"

namespace autocut::tools::serve {

// What every request must pass before any route sees it: a Host that is
// this server (no DNS rebinding), the token (cookie, Bearer or ?token=), an
// Origin of its own for a request that changes something, a JSON body of
// bounded size.
class AccessGuard {
public:
    static constexpr size_t kBodyLimit = 65536;

    AccessGuard(AccessToken token, std::string listenHost, uint16_t port);

    // The cookie's name: cookies are kept per host, whatever the port, so
    // two servers on one computer each have their own.
    std::string CookieName() const;
    // None: the request may go on to its route. Otherwise the answer: a
    // refusal, or the redirect that trades a right ?token= for the cookie.
    std::optional<HttpResponse> Check(const HttpRequest& request) const;
    // Whether a declared body length is one that is refused unread.
    static bool TooLong(const std::optional<std::string>& contentLength);

    // The headers every answer carries, refusals too: a policy that lets the
    // page load its own files alone, and no framing.
    static void AddSecurityHeaders(HttpResponse& response);

private:
    // Whether "HOST:PORT" names this server: its port, and a loopback name,
    // the host listened on, or (listening on every address) an address literal.
    bool IsOwnHost(const std::string& hostPort) const;
    std::optional<std::string> TokenOf(const HttpRequest& request) const;

    AccessToken token_;
    std::string listenHost_;
    uint16_t port_;
};

}  // namespace autocut::tools::serve

#endif
