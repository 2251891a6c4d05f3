#ifndef AUTOCUT_TOOLS_SERVE_HTTP_SERVER_H
#define AUTOCUT_TOOLS_SERVE_HTTP_SERVER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "request_handler.h"
#include "server_limits.h"

namespace autocut::tools::serve {

// The sockets of autocutctl serve, on Boost.Beast and Boost.Asio: accepts
// connections, reads each request (its body bounded), hands it to the
// handler and writes the answer, or the events of its stream. A connection
// is served on a thread of its own, so a request that works on a printer
// holds up no other; a client that keeps it waiting past the limits'
// deadline is cut off, and connections beyond their number get 503. The one
// file that sees Asio; what a request means is the handler's.
class HttpServer {
public:
    explicit HttpServer(const ServerLimits& limits = ServerLimits());
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; false, with the reason in *error, when it cannot.
    bool Listen(const std::string& host, uint16_t port, std::string* error);
    // The port listened on (the one chosen, for port 0).
    uint16_t Port() const;

    // Serves until `stop` is set, each request through `handler`. Then it takes no new connection, calls
    // `stopping` (which ends the streams), closes the connections that wait
    // for a request, and returns once those at work have answered.
    void Serve(const RequestHandler& handler, const std::atomic<bool>& stop, const std::function<void()>& stopping);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace autocut::tools::serve

#endif
