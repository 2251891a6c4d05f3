// autocutctl serve's handling of one request, without a socket: the access
// checks, the routes, the documents in bodies. Whatever comes, the answer
// carries the page's policy and no CORS, is one of the statuses the API
// names, never gives the token away but in the cookie it was asked for (or
// in a quote of what it was sent), and
// reaches a printer only for a request that the checks let through.
//
// The input is a request as text: "METHOD TARGET", header lines
// "name: value", an empty line, the body.
#include <atomic>
#include <set>
#include <string>

#include "access_guard.h"
#include "api_router.h"
#include "fleet_access.h"
#include "fuzz_support.h"
#include "printer_board.h"
#include "request_handler.h"

using namespace autocut::tools;
using namespace autocut::tools::serve;

namespace {

// Not hex at its start, so that no quote's \xNN escape can run into it.
const char kToken[] = "zz112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr uint16_t kPort = 8631;

std::atomic<bool> stop{false};
std::atomic<bool> stopAtOnce{false};
std::atomic<int> printerCalls{0};

FleetAccess Fleet() {
    FleetAccess fleet;
    fleet.ports = {"tcp://192.0.2.1", "sim:kitchen.json"};
    fleet.names = {{"sim:kitchen.json", "kitchen"}};
    fleet.workers = 2;
    fleet.stop = &stop;
    fleet.stopAtOnce = &stopAtOnce;
    // No printer answers: the routes' failure paths are what is fuzzed here.
    fleet.run = [](const std::string& port, const Subcommand&, const PrinterSession::Progress&) {
        ++printerCalls;
        PrinterReport report;
        report.port = port;
        report.failure = Failure::PortUnavailable;
        report.message = "no printer while fuzzing";
        return report;
    };
    return fleet;
}

HttpRequest Parse(const std::string& text) {
    HttpRequest request;
    size_t at = text.find('\n');
    const std::string first = text.substr(0, at);
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    request.target = space == std::string::npos ? "/" : first.substr(space + 1);
    while (at != std::string::npos) {
        const size_t start = at + 1;
        at = text.find('\n', start);
        const std::string line = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (line.empty()) {
            if (at != std::string::npos) request.body = text.substr(at + 1);
            break;
        }
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        request.headers.emplace(name, value.empty() || value[0] != ' ' ? value : value.substr(1));
    }
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrinterBoard board(Fleet());
    static const AccessGuard guard(AccessToken(kToken), "127.0.0.1", kPort);
    static const ApiRouter router(board);
    static const RequestHandler handler(guard, router);
    static const std::set<int> statuses = {200, 303, 400, 401, 403, 404, 405, 409, 413, 415, 422, 502, 503};

    const autocut_fuzz::ExactCopy copy(data, size);
    const HttpRequest request = Parse(std::string(reinterpret_cast<const char*>(copy.data()), copy.size()));
    const int callsBefore = printerCalls.load();
    const HttpResponse response =
        request.body.size() > AccessGuard::kBodyLimit ? handler.HandleTooLong(request) : handler.Handle(request);

    FUZZ_CHECK(statuses.count(response.status) == 1);
    const std::string* policy = response.Find("Content-Security-Policy");
    FUZZ_CHECK(policy != nullptr && policy->find("frame-ancestors 'none'") != std::string::npos);
    FUZZ_CHECK(response.Find("X-Content-Type-Options") != nullptr);
    // The answers quote what they refuse (a method, a Host, a path): the token comes
    // out only where it was sent in a place that is quoted, never from the
    // server's own knowledge, and never from the credentials.
    bool quotable = request.method.find(kToken) != std::string::npos ||
                    request.target.find(kToken) != std::string::npos || request.body.find(kToken) != std::string::npos;
    for (const auto& [name, value] : request.headers) {
        if (name != "authorization" && name != "cookie") quotable = quotable || value.find(kToken) != std::string::npos;
    }
    for (const auto& [name, value] : response.headers) {
        FUZZ_CHECK(name.rfind("Access-Control-", 0) != 0);
        if (name != "Set-Cookie" && !quotable) FUZZ_CHECK(value.find(kToken) == std::string::npos);
    }
    if (!quotable) FUZZ_CHECK(response.body.find(kToken) == std::string::npos);
    if (response.Find("Set-Cookie") != nullptr) FUZZ_CHECK(response.status == 303);
    if (response.status >= 400 && request.method != "HEAD") {
        FUZZ_CHECK(response.body.rfind("{\"error\":{\"message\":", 0) == 0);
    }
    if (request.body.size() > AccessGuard::kBodyLimit) FUZZ_CHECK(response.status != 200);
    // Nothing reaches a printer unless the token and the Host were right.
    if (printerCalls.load() != callsBefore) {
        FUZZ_CHECK(response.status != 401 && response.status != 403);
        const std::string auth = request.Header("authorization").value_or("");
        const std::string cookie = request.Header("cookie").value_or("");
        FUZZ_CHECK(auth.find(kToken) != std::string::npos || cookie.find(kToken) != std::string::npos);
    }
    return 0;
}
