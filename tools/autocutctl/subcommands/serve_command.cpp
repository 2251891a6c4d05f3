#include "serve_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "access_guard.h"
#include "access_token.h"
#include "api_router.h"
#include "browser_opener.h"
#include "exit_code.h"
#include "fleet_access.h"
#include "http_server.h"
#include "printer_board.h"
#include "report_output.h"
#include "request_handler.h"
#include "usage_error.h"

namespace autocut::tools {

void ServeCommand::AddArguments(CLI::App& app) {
    app.add_option("--listen", listenText_,
                   std::string("HOST:PORT to serve on (") + serve::ListenAddress::kDefault + "; port 0: any free one)")
        ->type_name("HOST:PORT");
    app.add_flag("--open", open_, "open the page in the default browser");
}

void ServeCommand::Finish() {
    std::string error;
    command_line::Require(serve::ListenAddress::Parse(listenText_, &listen_, &error), error, Name());
}

int ServeCommand::RunFleet(const FleetAccess& fleet) const {
    std::string error;
    const std::optional<serve::AccessToken> token = serve::AccessToken::Make(&error);
    if (!token) {
        std::fprintf(stderr, "autocutctl: serve: no access token could be made: %s\n", error.c_str());
        return command_line::kExitFailed;
    }
    serve::ServerLimits limits;
    if (!serve::ServerLimits::FromEnvironment(std::getenv(serve::ServerLimits::kDeadlineVariable),
                                              std::getenv(serve::ServerLimits::kConnectionsVariable), &limits,
                                              &error)) {
        std::fprintf(stderr, "autocutctl: serve: %s\n", error.c_str());
        return command_line::kExitBadArguments;
    }
    serve::HttpServer server(limits);
    if (!server.Listen(listen_.host, listen_.port, &error)) {
        std::fprintf(stderr, "autocutctl: serve: %s\n", error.c_str());
        return command_line::kExitFailed;
    }
    const uint16_t port = server.Port();
    if (!serve::ListenAddress::IsLoopback(listen_.host)) {
        std::fprintf(stderr,
                     "autocutctl: serve: listening on %s, not only on this computer: anyone who has the URL can "
                     "change the printers\n",
                     serve::ListenAddress::HostPort(listen_.host, port).c_str());
    }
    serve::PrinterBoard board(fleet);
    const serve::AccessGuard guard(*token, listen_.host, port);
    const serve::ApiRouter router(board);
    const serve::RequestHandler handler(guard, router);

    // On every address, this computer's own is the one to open.
    const std::string host = serve::ListenAddress::IsWildcard(listen_.host) ? "127.0.0.1" : listen_.host;
    const std::string url = "http://" + serve::ListenAddress::HostPort(host, port) + "/?token=" + token->Text();
    const size_t count = fleet.ports.size();
    std::printf("autocutctl: serving %zu printer%s at %s\n", count, count == 1 ? "" : "s", url.c_str());
    std::fflush(stdout);
    if (open_ && !serve::OpenInBrowser(url, &error)) {
        std::fprintf(stderr, "autocutctl: serve: the browser was not opened: %s; open the URL above\n", error.c_str());
    }

    // The page shows the printers as they are read, from the start.
    std::thread firstRead([&board] { board.ReadAll(); });
    server.Serve(handler, *fleet.stop, [&board] { board.Close(); });
    firstRead.join();
    std::fputs(board.Writing() ? "autocutctl: serve: stopped, a write still under way\n"
                               : "autocutctl: serve: stopped\n",
               stderr);
    return fleet.stopAtOnce->load() ? command_line::kExitInterrupted : command_line::kExitSucceeded;
}

void ServeCommand::Run(const PrinterSession& /*session*/, PrinterReport& report) const {
    report.failure = Failure::Internal;
    report.message = "serve works on the printers through its page, not once each";
}

nlohmann::ordered_json ServeCommand::ReportJson(const PrinterReport& report) const { return ReportHead(report); }

std::string ServeCommand::ReportText(const PrinterReport& report, bool /*several*/) const {
    return Label(report) + ": " + report.message;
}

}  // namespace autocut::tools
