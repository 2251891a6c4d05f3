// autocutctl serve's checks and its reading of URLs and messages, apart from
// any socket: each as a table of requests and what they come to.
#include <gtest/gtest.h>

#include <string>

#include "access_guard.h"
#include "api_error.h"
#include "server_limits.h"
#include "url_text.h"

namespace {

using autocut::tools::serve::AccessGuard;
using autocut::tools::serve::AccessToken;
using autocut::tools::serve::ApiError;
using autocut::tools::serve::HttpRequest;
using autocut::tools::serve::ServerLimits;
using autocut::tools::serve::UrlText;

const std::string kToken(64, 'a');

HttpRequest Request(const std::string& method, const std::string& host,
                    std::map<std::string, std::string> more = {}, std::string body = "") {
    HttpRequest request;
    request.method = method;
    request.target = "/api/v1/printers";
    request.headers = std::move(more);
    request.headers.emplace("host", host);
    if (!request.headers.count("authorization") && !request.headers.count("cookie")) {
        request.headers.emplace("authorization", "Bearer " + kToken);
    }
    request.body = std::move(body);
    return request;
}

// The status a request gets from the checks; 0: let through.
int Status(const AccessGuard& guard, const HttpRequest& request) {
    const auto refused = guard.Check(request);
    return refused ? refused->status : 0;
}

TEST(ServeAccess, HostHeaders) {
    const AccessGuard loopback(AccessToken(kToken), "127.0.0.1", 8631);
    const AccessGuard everywhere(AccessToken(kToken), "0.0.0.0", 8631);
    const AccessGuard named(AccessToken(kToken), "192.0.2.7", 8631);
    const struct {
        const AccessGuard& guard;
        const char* host;
        int status;
    } cases[] = {
        {loopback, "127.0.0.1:8631", 0},
        {loopback, "localhost:8631", 0},
        {loopback, "LocalHost:8631", 0},
        {loopback, "localhost.:8631", 0},
        {loopback, "127.0.0.2:8631", 0},
        {loopback, "[::1]:8631", 0},
        {loopback, " 127.0.0.1:8631 ", 0},
        {loopback, "127.0.0.1:8632", 403},
        {loopback, "127.0.0.1", 403},
        {loopback, "127.0.0.1:", 403},
        {loopback, "127.0.0.1.evil.example:8631", 403},
        {loopback, "localhost.evil.example:8631", 403},
        {loopback, "evil.example:8631", 403},
        {loopback, "0.0.0.0:8631", 403},
        {loopback, "[::1]", 403},
        {loopback, "[::1:8631", 403},
        {loopback, "127.0.0.1:8631:8631", 403},
        {loopback, "", 403},
        {everywhere, "192.168.1.5:8631", 0},
        {everywhere, "[fe80::1]:8631", 0},
        {everywhere, "printer.example:8631", 403},
        {named, "192.0.2.7:8631", 0},
        {named, "192.0.2.8:8631", 403},
        {named, "localhost:8631", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Status(c.guard, Request("GET", c.host)), c.status) << c.host;
    }
}

TEST(ServeAccess, TokensOriginsAndBodies) {
    const AccessGuard guard(AccessToken(kToken), "127.0.0.1", 8631);
    const std::string host = "127.0.0.1:8631";
    const std::string json = "{\"schema\":1}";
    const struct {
        const char* what;
        HttpRequest request;
        int status;
    } cases[] = {
        {"bearer", Request("GET", host), 0},
        {"bearer in other case", Request("GET", host, {{"authorization", "BEARER " + kToken}}), 0},
        {"a short token", Request("GET", host, {{"authorization", "Bearer " + kToken.substr(1)}}), 401},
        {"a longer token", Request("GET", host, {{"authorization", "Bearer " + kToken + "a"}}), 401},
        {"basic", Request("GET", host, {{"authorization", "Basic " + kToken}}), 401},
        {"the cookie", Request("GET", host, {{"cookie", "autocut-token-8631=" + kToken}}), 0},
        {"among cookies", Request("GET", host, {{"cookie", "x=1;autocut-token-8631=" + kToken + "; y=2"}}), 0},
        {"another port's cookie", Request("GET", host, {{"cookie", "autocut-token-8632=" + kToken}}), 401},
        {"a cookie named alike", Request("GET", host, {{"cookie", "xautocut-token-8631=" + kToken}}), 401},
        {"no origin", Request("POST", host, {{"content-type", "application/json"}}, json), 0},
        {"own origin", Request("POST", host, {{"content-type", "application/json"}, {"origin", "http://localhost:8631"}}, json), 0},
        {"foreign origin", Request("POST", host, {{"content-type", "application/json"}, {"origin", "http://evil.example"}}, json), 403},
        {"https origin", Request("POST", host, {{"content-type", "application/json"}, {"origin", "https://127.0.0.1:8631"}}, json), 403},
        {"null origin", Request("POST", host, {{"content-type", "application/json"}, {"origin", "null"}}, json), 403},
        {"a GET's origin", Request("GET", host, {{"origin", "http://evil.example"}}), 0},
        {"json with charset", Request("POST", host, {{"content-type", "Application/JSON; charset=utf-8"}}, json), 0},
        {"a look-alike type", Request("POST", host, {{"content-type", "application/jsonx"}}, json), 415},
        {"a form", Request("POST", host, {{"content-type", "application/x-www-form-urlencoded"}}, json), 415},
        {"no type", Request("POST", host, {}, json), 415},
        {"no body, no type", Request("POST", host, {}, ""), 0},
        {"declared too long", Request("POST", host, {{"content-type", "application/json"}, {"content-length", "65537"}}, json), 413},
        {"declared at the limit", Request("POST", host, {{"content-type", "application/json"}, {"content-length", "65536"}}, json), 0},
        {"a body too long", Request("POST", host, {{"content-type", "application/json"}}, std::string(65537, ' ')), 413},
    };
    for (const auto& c : cases) EXPECT_EQ(Status(guard, c.request), c.status) << c.what;
}

TEST(ServeAccess, TheTokenInTheUrl) {
    const AccessGuard guard(AccessToken(kToken), "127.0.0.1", 8631);
    HttpRequest request;
    request.method = "GET";
    request.headers = {{"host", "127.0.0.1:8631"}};
    const struct {
        std::string target;
        int status;
        const char* location;
    } cases[] = {
        {"/?token=" + kToken, 303, "/"},
        {"/app.js?a=1&token=" + kToken + "&b=2", 303, "/app.js?a=1&b=2"},
        {"/?token=" + kToken.substr(2), 401, nullptr},
        {"/?token=", 401, nullptr},
        {"/?tokens=" + kToken, 401, nullptr},  // not the token: no cookie or bearer either
    };
    for (const auto& c : cases) {
        request.target = c.target;
        const auto answer = guard.Check(request);
        ASSERT_TRUE(answer) << c.target;
        EXPECT_EQ(answer->status, c.status) << c.target;
        if (c.location == nullptr) continue;
        EXPECT_EQ(*answer->Find("Location"), c.location);
        EXPECT_EQ(*answer->Find("Set-Cookie"), "autocut-token-8631=" + kToken + "; Path=/; HttpOnly; SameSite=Strict");
    }
}

TEST(ServeUrlText, DecodingAndParameters) {
    const struct {
        const char* text;
        bool plusIsSpace;
        std::optional<std::string> decoded;
    } decodes[] = {
        {"sim%3Aa.json", false, "sim:a.json"}, {"a+b", false, "a+b"}, {"a+b", true, "a b"},
        {"%41%62", false, "Ab"},               {"%4", false, std::nullopt}, {"%", false, std::nullopt},
        {"%zz", false, std::nullopt},          {"%00", false, std::nullopt}, {"", false, ""},
    };
    for (const auto& d : decodes) EXPECT_EQ(UrlText::Decode(d.text, d.plusIsSpace), d.decoded) << d.text;
    EXPECT_EQ(UrlText::Encode("tcp://192.0.2.1:9100 a"), "tcp%3A%2F%2F192.0.2.1%3A9100%20a");
    EXPECT_EQ(UrlText::Parameter("a=1&dryRun=true&dryRun=false", "dryRun"), "true");
    EXPECT_EQ(UrlText::Parameter("read", "read"), "");
    EXPECT_EQ(UrlText::Parameter("reading=1", "read"), std::nullopt);
    EXPECT_EQ(UrlText::Values("printer=a&x=1&printer=b%2Cc", "printer"), (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(UrlText::Values("printer=%zz", "printer"), std::nullopt);
    EXPECT_EQ(UrlText::PathParts("/api/v1/printers/a%2Fb"),
              (std::vector<std::string>{"api", "v1", "printers", "a/b"}));
    EXPECT_EQ(UrlText::PathParts("/"), (std::vector<std::string>{""}));
    EXPECT_EQ(UrlText::Printable("a\"\x1b" "b"), "\"a\\x22\\x1bb\"");
}

TEST(ServeApiError, TheFieldOfAMessage) {
    const struct {
        const char* message;
        const char* field;  // null: none
        const char* reason;
    } cases[] = {
        {"document: top.alignment: must be an integer from 0 to 2, not 3", "top.alignment",
         "must be an integer from 0 to 2, not 3"},
        {"document: extended41: must be true or false, not 1", "extended41", "must be true or false, not 1"},
        {"top: the printer has no top logo: give keyCode1 and keyCode2 to set one", "top",
         "the printer has no top logo: give keyCode1 and keyCode2 to set one"},
        {"document: not JSON: parse error at line 1, column 2", nullptr,
         "document: not JSON: parse error at line 1, column 2"},
        {"document: must be an object", nullptr, "document: must be an object"},
        {"no printer \"x\": the printers are a", nullptr, "no printer \"x\": the printers are a"},
    };
    for (const auto& c : cases) {
        const nlohmann::ordered_json error = ApiError::OfDocument(400, c.message).Json()["error"];
        EXPECT_EQ(error["message"], c.message);
        if (c.field == nullptr) {
            EXPECT_TRUE(error["field"].is_null()) << c.message;
        } else {
            EXPECT_EQ(error["field"], c.field);
        }
        EXPECT_EQ(error["reason"], c.reason);
    }
}

TEST(ServeLimits, FromTheEnvironment) {
    const struct {
        const char* deadline;     // null: unset
        const char* connections;  // null: unset
        long long deadlineMs;     // -1: refused
        size_t connectionsOut;
        const char* error;
    } cases[] = {
        {nullptr, nullptr, 30000, 256, ""},
        {"500", "3", 500, 3, ""},
        {"3600000", "4096", 3600000, 4096, ""},
        {"0", nullptr, -1, 0, "AUTOCUT_SERVE_DEADLINE_MS must be a whole number from 1 to 3600000, not \"0\""},
        {"3600001", nullptr, -1, 0,
         "AUTOCUT_SERVE_DEADLINE_MS must be a whole number from 1 to 3600000, not \"3600001\""},
        {"1.5", nullptr, -1, 0, "AUTOCUT_SERVE_DEADLINE_MS must be a whole number from 1 to 3600000, not \"1.5\""},
        {"", nullptr, -1, 0, "AUTOCUT_SERVE_DEADLINE_MS must be a whole number from 1 to 3600000, not \"\""},
        {"99999999999999999999", nullptr, -1, 0,
         "AUTOCUT_SERVE_DEADLINE_MS must be a whole number from 1 to 3600000, not \"99999999999999999999\""},
        {nullptr, "-1", -1, 0, "AUTOCUT_SERVE_CONNECTIONS must be a whole number from 1 to 4096, not \"-1\""},
        {"500", "4097", -1, 0, "AUTOCUT_SERVE_CONNECTIONS must be a whole number from 1 to 4096, not \"4097\""},
    };
    for (const auto& c : cases) {
        ServerLimits limits;
        limits.connections = 7;  // untouched when refused
        std::string error;
        const bool ok = ServerLimits::FromEnvironment(c.deadline, c.connections, &limits, &error);
        EXPECT_EQ(ok, c.deadlineMs >= 0) << error;
        EXPECT_EQ(error, c.error);
        if (ok) {
            EXPECT_EQ(limits.deadline.count(), c.deadlineMs);
            EXPECT_EQ(limits.connections, c.connectionsOut);
        } else {
            EXPECT_EQ(limits.connections, 7u);
        }
    }
}

}  // namespace
