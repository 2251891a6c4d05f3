#ifndef AUTOCUT_TOOLS_SERVE_API_ROUTER_H
#define AUTOCUT_TOOLS_SERVE_API_ROUTER_H

#include <optional>
#include <string>
#include <vector>

#include "api_error.h"
#include "configuration_document.h"
#include "http_request.h"
#include "http_response.h"
#include "printer_board.h"
#include "printer_report.h"
#include "subcommand.h"

namespace autocut::tools::serve {

// The routes of the API and the page (docs/http-api.md), for a request that
// the access checks let through. Each printer's work runs on the calling
// thread, through the board, with the subcommands the command line has.
class ApiRouter {
public:
    explicit ApiRouter(PrinterBoard& board) : board_(board) {}

    HttpResponse Handle(const HttpRequest& request) const;

private:
    HttpResponse Printers(const std::string& method, const std::string& query) const;
    HttpResponse Printer(const std::string& method, size_t index, const std::vector<std::string>& rest,
                         const HttpRequest& request, const std::string& query) const;
    HttpResponse Read(size_t index, bool document) const;
    HttpResponse Diff(size_t index, const std::string& body) const;
    HttpResponse Apply(size_t index, const std::string& body, bool dryRun) const;
    HttpResponse FleetDiff(const std::string& body, const std::string& query) const;
    HttpResponse FleetApply(const std::string& body, const std::string& query) const;
    HttpResponse Validate(const std::string& body) const;
    HttpResponse File(const std::string& method, const std::string& path) const;

    // The printers a fleet request names (?printer=ID, repeated), every one when none.
    bool FleetPrinters(const std::string& query, std::vector<size_t>* printers, std::optional<ApiError>* error) const;
    // The printer with the id of a path, or the 404 that says there is none.
    std::optional<size_t> Find(const std::string& id, std::optional<ApiError>* error) const;
    // A subcommand's object for one printer, with its id; 422 where the
    // document could not be applied to it.
    HttpResponse PrinterObject(const Subcommand& subcommand, const PrinterReport& report, size_t index) const;
    // An object that tells of a printer, with its id last.
    nlohmann::ordered_json WithId(nlohmann::ordered_json j, size_t index) const;

    PrinterBoard& board_;
};

}  // namespace autocut::tools::serve

#endif
