#include "access_guard.h"

#include <algorithm>
#include <cctype>

#include "api_error.h"
#include "listen_address.h"
#include "url_text.h"

namespace autocut::tools::serve {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The value of cookie `name` in a Cookie header: "a=1; name=2".
std::optional<std::string> CookieValue(const std::string& header, const std::string& name) {
    size_t start = 0;
    while (start <= header.size()) {
        const size_t end = std::min(header.find(';', start), header.size());
        const std::string pair = Trim(header.substr(start, end - start));
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
        start = end + 1;
    }
    return std::nullopt;
}

bool Changes(const std::string& method) { return method != "GET" && method != "HEAD"; }

const char* const kNoToken =
    "this needs the access token: open the URL that autocutctl serve printed (with its ?token=), or send "
    "Authorization: Bearer TOKEN";

}  // namespace

AccessGuard::AccessGuard(AccessToken token, std::string listenHost, uint16_t port)
    : token_(std::move(token)), listenHost_(Lower(std::move(listenHost))), port_(port) {}

std::string AccessGuard::CookieName() const { return "autocut-token-" + std::to_string(port_); }

bool AccessGuard::IsOwnHost(const std::string& hostPort) const {
    const std::string text = Lower(hostPort);
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || text.compare(close + 1, 1, ":") != 0) return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (port != std::to_string(port_)) return false;
    if (host == listenHost_ || ListenAddress::IsLoopback(host)) return true;
    return ListenAddress::IsWildcard(listenHost_) && ListenAddress::IsAddressLiteral(host);
}

std::optional<std::string> AccessGuard::TokenOf(const HttpRequest& request) const {
    if (const auto authorization = request.Header("authorization")) {
        const std::string scheme = "bearer ";
        if (Lower(authorization->substr(0, scheme.size())) == scheme) return Trim(authorization->substr(scheme.size()));
        return std::string();  // another scheme: no token of ours
    }
    if (const auto cookie = request.Header("cookie")) return CookieValue(*cookie, CookieName());
    return std::nullopt;
}

bool AccessGuard::TooLong(const std::optional<std::string>& contentLength) {
    if (!contentLength) return false;
    const std::string digits = Trim(*contentLength);
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;  // not a length: the parser refuses it
    }
    return std::stoull(digits) > kBodyLimit;
}

std::optional<HttpResponse> AccessGuard::Check(const HttpRequest& request) const {
    const std::optional<std::string> host = request.Header("host");
    if (!host) return ApiError(403, "no Host header: this server answers requests for its own address only").Response();
    if (!IsOwnHost(Trim(*host))) {
        return ApiError(403, "Host " + UrlText::Printable(*host) +
                                 " is not this server's address: it answers " +
                                 ListenAddress::HostPort(listenHost_, port_) + " and loopback names only")
            .Response();
    }

    const UrlText::Target target = UrlText::Split(request.target);
    const std::optional<std::string> queryToken = UrlText::Parameter(target.query, "token");
    if (queryToken) {
        if (!token_.Matches(*queryToken)) return ApiError(401, "the token in the URL is not this server's").Response();
        // The token leaves the address bar and the history for a cookie that no script can read.
        HttpResponse redirect;
        redirect.status = 303;
        const std::string rest = UrlText::WithoutParameter(target.query, "token");
        redirect.Set("Location", target.path + (rest.empty() ? "" : "?" + rest));
        redirect.Set("Set-Cookie", CookieName() + "=" + token_.Text() + "; Path=/; HttpOnly; SameSite=Strict");
        return redirect;
    }
    const std::optional<std::string> token = TokenOf(request);
    if (!token) return ApiError(401, kNoToken).Response();
    if (!token_.Matches(*token)) return ApiError(401, "the token is not this server's: " + std::string(kNoToken)).Response();

    if (TooLong(request.Header("content-length")) || request.body.size() > kBodyLimit) {
        return ApiError(413, "the body is longer than " + std::to_string(kBodyLimit) + " bytes").Response();
    }
    if (Changes(request.method)) {
        if (const auto origin = request.Header("origin")) {
            const std::string scheme = "http://";
            const std::string text = Lower(Trim(*origin));
            if (text.compare(0, scheme.size(), scheme) != 0 || !IsOwnHost(text.substr(scheme.size()))) {
                return ApiError(403, "a request from the page of " + UrlText::Printable(*origin) +
                                         " may not change anything here: only this server's own page may")
                    .Response();
            }
        }
        if (!request.body.empty()) {
            const std::string type = Lower(Trim(request.Header("content-type").value_or("")));
            const std::string json = "application/json";
            if (type.compare(0, json.size(), json) != 0 ||
                (type.size() > json.size() && type[json.size()] != ';' && type[json.size()] != ' ')) {
                return ApiError(415, "the body must be a JSON document sent as Content-Type: application/json")
                    .Response();
            }
        }
    }
    return std::nullopt;
}

void AccessGuard::AddSecurityHeaders(HttpResponse& response) {
    response.Set("Content-Security-Policy",
                 "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
                 "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    response.Set("X-Content-Type-Options", "nosniff");
    response.Set("X-Frame-Options", "DENY");
    response.Set("Referrer-Policy", "no-referrer");
    response.Set("Cache-Control", "no-store");
}

}  // namespace autocut::tools::serve
