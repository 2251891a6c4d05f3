#include "http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

#include "access_guard.h"
#include "listen_address.h"

namespace autocut::tools::serve {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// More at once than a page and a few scripts open is refused at the door.
constexpr size_t kMaxConnections = 256;
// How long a stream waits before it sends a comment that keeps it open.
constexpr std::chrono::seconds kKeepAlive{15};
#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif


struct Connection {
    tcp::socket socket;
    bool busy = false;  // between reading a request and answering it; under the server's lock
    bool done = false;
    std::thread thread;

    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
};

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

}  // namespace

struct HttpServer::State {
    const RequestHandler* handler = nullptr;
    asio::io_context context;
    tcp::acceptor acceptor{context};
    std::mutex lock;
    std::list<Connection> connections;
    bool stopping = false;


    void Accept();
    void Serve(Connection& connection);
    bool WriteStream(tcp::socket& socket, const HttpResponse& response);
    void Reap();
    void SetBusy(Connection& connection, bool busy) {
        std::lock_guard<std::mutex> guard(lock);
        connection.busy = busy;
    }
};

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
        std::lock_guard<std::mutex> guard(lock);
        if (stopping || connections.size() >= kMaxConnections) {
            boost::system::error_code ignored;
            socket.close(ignored);
        } else {
            Connection& connection = connections.emplace_back(std::move(socket));
            connection.thread = std::thread([this, &connection] { Serve(connection); });
        }
        if (!stopping) Accept();
    });
}

bool HttpServer::State::WriteStream(tcp::socket& socket, const HttpResponse& response) {
    // No length and no chunks: the events run until the connection closes.
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    boost::system::error_code error;
    asio::write(socket, asio::buffer(head), error);
    while (!error) {
        const std::optional<std::string> event = response.stream->Next(kKeepAlive);
        if (!event) break;
        asio::write(socket, asio::buffer(*event), error);
    }
    // Gone: the client closed it, or the server stops. Nothing it started stops with it.
    response.stream->Close();
    return false;
}

void HttpServer::State::Serve(Connection& connection) {
    tcp::socket& socket = connection.socket;
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    while (true) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping) break;
        }
        http::request_parser<http::string_body> parser;
        parser.body_limit(AccessGuard::kBodyLimit);
        http::read_header(socket, buffer, parser, error);
        if (error) break;
        SetBusy(connection, true);
        bool tooLong = AccessGuard::TooLong(parser.get().has_content_length()
                                                ? std::optional<std::string>(std::string(
                                                      parser.get()[http::field::content_length]))
                                                : std::nullopt);
        if (!tooLong) {
            http::read(socket, buffer, parser, error);
            if (error == http::error::body_limit) {
                tooLong = true;
            } else if (error) {
                break;
            }
        }
        const http::request<http::string_body>& message = parser.get();
        const HttpRequest request = RequestOf(message);
        const HttpResponse response = tooLong ? handler->HandleTooLong(request) : handler->Handle(request);
        if (response.stream) {
            WriteStream(socket, response);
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
        http::write(socket, answer, error);
        SetBusy(connection, false);
        if (error || !keepAlive) break;
    }
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    std::lock_guard<std::mutex> guard(lock);
    connection.busy = false;
    connection.done = true;
}

HttpServer::HttpServer() : state_(std::make_unique<State>()) {}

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
    for (Connection& connection : state_->connections) {
        if (connection.thread.joinable()) connection.thread.join();
    }
    state_->connections.clear();
}

}  // namespace autocut::tools::serve
