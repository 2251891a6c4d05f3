#include "http_server.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <exception>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>

#include "access_guard.h"
#include "event_stream.h"
#include "listen_address.h"

namespace autocut::tools::serve {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

using Clock = std::chrono::steady_clock;

// How long a stream waits before it sends a comment that keeps it open.
constexpr std::chrono::seconds kKeepAlive{15};
// How often a stream with nothing to send looks whether its client has left.
constexpr std::chrono::seconds kPresence{1};
// What is read and dropped of a body too long to take, at most, before the connection closes.
constexpr size_t kDrainLimit = 16 * 1024 * 1024;
// How long a refused connection is given to take its 503, at most.
constexpr std::chrono::seconds kRefusalLinger{5};
#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif


struct Connection {
    tcp::socket socket;
    bool busy = false;  // between reading a request and answering it; under the server's lock
    bool done = false;
    // While the connection waits on its client: when the watch cuts it. Under the server's lock.
    Clock::time_point deadline = Clock::time_point::max();
    std::thread thread;

    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
};

// Whether the client of a stream has closed its side: it sends nothing
// after its request, so an end read now is its going. Looked at without
// waiting; what it might send is dropped.
bool ClientLeft(tcp::socket& socket) {
    boost::system::error_code error;
    socket.non_blocking(true, error);
    if (error) return true;
    char sink[256];
    socket.read_some(asio::buffer(sink), error);
    boost::system::error_code ignored;
    socket.non_blocking(false, ignored);
    return error && error != asio::error::would_block && error != asio::error::try_again;
}

HttpRequest RequestOf(const http::request<http::string_body>& message) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        request.headers.emplace(std::move(name), std::string(field.value()));
    }
    request.body = message.body();
    return request;
}

// A connection beyond the limit, answered 503 without a thread: what it
// sends is read and dropped until it closes, so that the close does not
// reset the answer away, or until its time is up.
struct Refusal {
    tcp::socket socket;
    asio::steady_timer timer;
    std::string answer;
    char sink[1024];

    Refusal(tcp::socket s, std::string text)
        : socket(std::move(s)), timer(socket.get_executor()), answer(std::move(text)) {}
};

}  // namespace

struct HttpServer::State {
    explicit State(const ServerLimits& l) : limits(l) {}

    const ServerLimits limits;
    const RequestHandler* handler = nullptr;
    asio::io_context context;
    tcp::acceptor acceptor{context};
    std::mutex lock;
    std::list<Connection> connections;
    bool stopping = false;
    size_t refusing = 0;  // on the accepting thread only

    void Accept();
    void Refuse(tcp::socket socket);
    void Drop(const std::shared_ptr<Refusal>& refusal);
    // Cuts the connections whose client has kept them waiting past the deadline.
    void Watch();
    // A connection's thread: its requests, then its close.
    void Serve(Connection& connection);
    // Request after request until the connection or the server ends.
    void Exchange(Connection& connection);
    void WriteStream(Connection& connection, const HttpResponse& response);
    void Reap();
    void SetBusy(Connection& connection, bool busy) {
        std::lock_guard<std::mutex> guard(lock);
        connection.busy = busy;
    }
    // From now on the client has the deadline to send or take what is due; `on` false: it has no deadline.
    void Arm(Connection& connection, bool on) {
        std::lock_guard<std::mutex> guard(lock);
        connection.deadline = on ? Clock::now() + limits.deadline : Clock::time_point::max();
    }
};

void HttpServer::State::Watch() {
    std::lock_guard<std::mutex> guard(lock);
    const Clock::time_point now = Clock::now();
    for (Connection& connection : connections) {
        if (connection.done || connection.deadline > now) continue;
        // The blocked read or write returns, and the connection's thread ends it.
        boost::system::error_code ignored;
        connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
        connection.deadline = Clock::time_point::max();
    }
}

void HttpServer::State::Refuse(tcp::socket socket) {
    if (refusing >= limits.connections) {
        boost::system::error_code ignored;
        socket.close(ignored);  // a flood: not even an answer
        return;
    }
    const HttpResponse response = RequestHandler::TooManyConnections(limits.connections);
    http::response<http::string_body> answer;
    answer.result(static_cast<unsigned>(response.status));
    for (const auto& [name, value] : response.headers) answer.set(name, value);
    answer.body() = response.body;
    answer.keep_alive(false);
    answer.prepare_payload();
    std::ostringstream text;
    text << answer;
    auto refusal = std::make_shared<Refusal>(std::move(socket), text.str());
    ++refusing;
    refusal->timer.expires_after(std::min<Clock::duration>(limits.deadline, kRefusalLinger));
    refusal->timer.async_wait([refusal](const boost::system::error_code& error) {
        boost::system::error_code ignored;
        if (!error) refusal->socket.close(ignored);
    });
    asio::async_write(refusal->socket, asio::buffer(refusal->answer),
                      [this, refusal](const boost::system::error_code& error, size_t) {
                          boost::system::error_code ignored;
                          if (!error) refusal->socket.shutdown(tcp::socket::shutdown_send, ignored);
                          Drop(refusal);
                      });
}

void HttpServer::State::Drop(const std::shared_ptr<Refusal>& refusal) {
    refusal->socket.async_read_some(asio::buffer(refusal->sink),
                                    [this, refusal](const boost::system::error_code& error, size_t) {
                                        if (!error) {
                                            Drop(refusal);
                                            return;
                                        }
                                        boost::system::error_code ignored;
                                        refusal->timer.cancel();
                                        refusal->socket.close(ignored);
                                        --refusing;
                                    });
}

void HttpServer::State::Reap() {
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->done) {
            it->thread.join();
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpServer::State::Accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            if (acceptor.is_open()) Accept();
            return;
        }
        Reap();
        std::unique_lock<std::mutex> guard(lock);
        if (stopping) {
            boost::system::error_code ignored;
            socket.close(ignored);
        } else if (connections.size() >= limits.connections) {
            guard.unlock();
            Refuse(std::move(socket));
            guard.lock();
        } else {
            Connection& connection = connections.emplace_back(std::move(socket));
            if (kWindows) {
                // There a receive or send under way is not ended by the
                // watch's shutdown from another thread: the system's own
                // timeouts end it, within the deadline after it.
                using ReceiveTimeout = asio::detail::socket_option::integer<SOL_SOCKET, SO_RCVTIMEO>;
                using SendTimeout = asio::detail::socket_option::integer<SOL_SOCKET, SO_SNDTIMEO>;
                const int ms = static_cast<int>(limits.deadline.count());
                boost::system::error_code ignored;
                connection.socket.set_option(ReceiveTimeout(ms), ignored);
                connection.socket.set_option(SendTimeout(ms), ignored);
            }
            try {
                connection.thread = std::thread([this, &connection] { Serve(connection); });
            } catch (const std::exception&) {
                // No thread to serve it: it is closed, and the server goes on.
                boost::system::error_code ignored;
                connection.socket.close(ignored);
                connections.pop_back();
            }
        }
        if (!stopping) Accept();
    });
}

void HttpServer::State::WriteStream(Connection& connection, const HttpResponse& response) {
    tcp::socket& socket = connection.socket;
    // No length and no chunks: the events run until the connection closes.
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    boost::system::error_code error;
    // Waiting for an event has no deadline; a client that does not take what
    // is sent, the keep-alive comments too, within it is let go.
    Arm(connection, true);
    asio::write(socket, asio::buffer(head), error);
    Arm(connection, false);
    Clock::time_point sent = Clock::now();
    while (!error) {
        const std::optional<std::string> event = response.stream->Next(kPresence);
        if (!event) break;
        if (*event == EventStream::kKeepAlive) {
            // A closed tab frees its connection within a second, not at the next comment that fails.
            if (ClientLeft(socket)) break;
            if (Clock::now() - sent < kKeepAlive) continue;
        }
        Arm(connection, true);
        asio::write(socket, asio::buffer(*event), error);
        Arm(connection, false);
        sent = Clock::now();
    }
    // Gone: the client closed it, or the server stops. Nothing it started stops with it.
    response.stream->Close();
}

void HttpServer::State::Serve(Connection& connection) {
    try {
        Exchange(connection);
    } catch (const std::exception&) {
        // Memory ran out between requests: this connection ends, the server goes on.
    }
    // Closed under the lock that the watch and the stop take to shut a
    // socket down: an Asio socket is not to be used from two threads at once.
    std::lock_guard<std::mutex> guard(lock);
    boost::system::error_code ignored;
    connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
    connection.socket.close(ignored);
    connection.busy = false;
    connection.done = true;
}

void HttpServer::State::Exchange(Connection& connection) {
    tcp::socket& socket = connection.socket;
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    bool drain = false;
    while (true) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping) break;
        }
        http::request_parser<http::string_body> parser;
        parser.body_limit(AccessGuard::kBodyLimit);
        // From waiting for the request to its last byte, the client has the deadline.
        Arm(connection, true);
        http::read_header(socket, buffer, parser, error);
        // Beast tells a declared length beyond the limit once it has the header.
        bool tooLong = error == http::error::body_limit;
        if (error && !tooLong) break;
        SetBusy(connection, true);
        if (!tooLong) {
            http::read(socket, buffer, parser, error);
            if (error == http::error::body_limit) {
                tooLong = true;
            } else if (error) {
                break;
            }
        }
        Arm(connection, false);
        const http::request<http::string_body>& message = parser.get();
        const HttpRequest request = RequestOf(message);
        const HttpResponse response = tooLong ? handler->HandleTooLong(request) : handler->Handle(request);
        if (response.stream) {
            WriteStream(connection, response);
            break;
        }
        http::response<http::string_body> answer;
        answer.version(message.version());
        answer.result(static_cast<unsigned>(response.status));
        for (const auto& [name, value] : response.headers) answer.set(name, value);
        answer.body() = response.body;
        // A body left unread ends the connection; HEAD keeps the length of what GET would send.
        const bool keepAlive = !tooLong && message.keep_alive();
        answer.keep_alive(keepAlive);
        if (request.method != "HEAD") answer.prepare_payload();
        Arm(connection, true);
        http::write(socket, answer, error);
        Arm(connection, false);
        SetBusy(connection, false);
        drain = tooLong;
        if (error || !keepAlive) break;
    }
    boost::system::error_code ignored;
    if (drain) {
        // A body left unread would make the close a reset, which can take
        // the answer with it: what is still sent is read and dropped, up to a bound.
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        Arm(connection, true);
        char sink[4096];
        size_t dropped = 0;
        while (dropped < kDrainLimit) {
            const size_t got = socket.read_some(asio::buffer(sink), ignored);
            if (ignored || got == 0) break;
            dropped += got;
        }
    }
}

HttpServer::HttpServer(const ServerLimits& limits) : state_(std::make_unique<State>(limits)) {}

HttpServer::~HttpServer() {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->stopping = true;
        for (Connection& connection : state_->connections) {
            boost::system::error_code ignored;
            connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
        }
    }
    for (Connection& connection : state_->connections) {
        if (connection.thread.joinable()) connection.thread.join();
    }
}

bool HttpServer::Listen(const std::string& host, uint16_t port, std::string* error) {
    boost::system::error_code code;
    const asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, code);
    if (code) {
        *error = "cannot listen on " + ListenAddress::HostPort(host, port) + ": " + host + " is not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(address, port);
    tcp::acceptor& acceptor = state_->acceptor;
    const auto failed = [&](const char* step) {
        *error = "cannot listen on " + ListenAddress::HostPort(host, port) + ": " + step + ": " + code.message();
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return false;
    };
    acceptor.open(endpoint.protocol(), code);
    if (code) return failed("socket");
    // A server started again at once gets its port back (on Windows, the
    // option would let another program take a port in use).
    if (!kWindows) acceptor.set_option(asio::socket_base::reuse_address(true), code);
    if (code) return failed("SO_REUSEADDR");
    acceptor.bind(endpoint, code);
    if (code) return failed("bind");
    acceptor.listen(asio::socket_base::max_listen_connections, code);
    if (code) return failed("listen");
    return true;
}

uint16_t HttpServer::Port() const {
    boost::system::error_code ignored;
    return state_->acceptor.local_endpoint(ignored).port();
}

void HttpServer::Serve(const RequestHandler& handler, const std::atomic<bool>& stop,
                       const std::function<void()>& stopping) {
    state_->handler = &handler;
    state_->Accept();
    while (!stop.load()) {
        state_->context.run_for(std::chrono::milliseconds(100));
        if (state_->context.stopped()) state_->context.restart();
        state_->Watch();
    }
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
    state_->context.poll();
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->stopping = true;
    }
    if (stopping) stopping();
    {
        // Those waiting for a request are let go; those at work answer first.
        std::lock_guard<std::mutex> guard(state_->lock);
        for (Connection& connection : state_->connections) {
            if (!connection.busy && !connection.done) connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
        }
    }
    // An answer that its client does not take is cut at its deadline here too.
    while (true) {
        {
            std::lock_guard<std::mutex> guard(state_->lock);
            if (std::all_of(state_->connections.begin(), state_->connections.end(),
                            [](const Connection& c) { return c.done; })) {
                break;
            }
        }
        state_->Watch();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (Connection& connection : state_->connections) {
        if (connection.thread.joinable()) connection.thread.join();
    }
    state_->connections.clear();
}

}  // namespace autocut::tools::serve
