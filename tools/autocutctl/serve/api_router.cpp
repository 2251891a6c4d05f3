#include "api_router.h"

#include <algorithm>

#include "apply_command.h"
#include "configuration_document.h"
#include "diff_command.h"
#include "get_command.h"
#include "page_files.h"
#include "report_output.h"
#include "url_text.h"

namespace autocut::tools::serve {

namespace {

using config::ConfigurationDocument;
using nlohmann::ordered_json;

// 405, with the methods the path takes.
HttpResponse NotAllowed(const std::string& method, const std::string& allow, const std::string& what) {
    HttpResponse response = ApiError(405, method + " is not taken here: " + what).Response();
    response.Set("Allow", allow);
    return response;
}

// Checks that a query gives only parameters of `known`, each at most once
// but `repeated`.
std::optional<ApiError> CheckQuery(const std::string& query, const std::vector<std::string>& known,
                                   const std::string& repeated = "") {
    std::vector<std::string> seen;
    for (const std::string& name : UrlText::ParameterNames(query)) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::string list;
            for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
            return ApiError(400, "unknown query parameter " + UrlText::Printable(name) +
                                     (known.empty() ? std::string(": this path takes none")
                                                    : " (known here: " + list + ")"));
        }
        if (name != repeated && std::find(seen.begin(), seen.end(), name) != seen.end()) {
            return ApiError(400, "query parameter " + name + " given twice");
        }
        seen.push_back(name);
    }
    return std::nullopt;
}

// A true/false parameter; false when absent.
bool Flag(const std::string& query, const std::string& name, bool* value, std::optional<ApiError>* error) {
    const std::optional<std::string> text = UrlText::Parameter(query, name);
    if (!text) {
        *value = false;
        return true;
    }
    if (*text == "true" || *text == "false") {
        *value = *text == "true";
        return true;
    }
    *error = ApiError(400, name + " must be true or false, not " + UrlText::Printable(*text));
    return false;
}

bool ReadDocument(const std::string& body, ConfigurationDocument* document, std::optional<ApiError>* error) {
    std::string message;
    if (ConfigurationDocument::Parse(body, ApiError::kDocumentSource, document, &message)) return true;
    *error = ApiError::OfDocument(400, message);
    return false;
}

// Ends the write it was given when it goes, whatever happened meanwhile.
class WriteScope {
public:
    WriteScope(PrinterBoard& board, size_t index) : board_(board), index_(index) {}
    // Not ended with an outcome: nothing was sent, and the last outcome stays.
    ~WriteScope() {
        if (!ended_) board_.AbandonWrite(index_);
    }
    void End(const ordered_json& outcome) {
        board_.EndWrite(index_, outcome);
        ended_ = true;
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    PrinterBoard& board_;
    size_t index_;
    bool ended_ = false;
};

}  // namespace

ordered_json ApiRouter::WithId(ordered_json j, size_t index) const {
    j["id"] = board_.Id(index);
    return j;
}

std::optional<size_t> ApiRouter::Find(const std::string& id, std::optional<ApiError>* error) const {
    const std::optional<size_t> index = board_.Find(id);
    if (!index) *error = ApiError(404, "no printer " + UrlText::Printable(id) + ": the printers are " + board_.IdList());
    return index;
}

HttpResponse ApiRouter::PrinterObject(const Subcommand& subcommand, const PrinterReport& report, size_t index) const {
    const ordered_json object = WithId(subcommand.ReportJson(report), index);
    if (report.failure != Failure::NotApplicable) return ApiError::JsonResponse(200, object);
    ordered_json body = ApiError::OfDocument(422, report.message).Json();
    body["printer"] = object;
    return ApiError::JsonResponse(422, body);
}

HttpResponse ApiRouter::Handle(const HttpRequest& request) const {
    const UrlText::Target target = UrlText::Split(request.target);
    const std::optional<std::vector<std::string>> parts = UrlText::PathParts(target.path);
    if (!parts) return ApiError(400, "the path " + UrlText::Printable(target.path) + " is not well encoded").Response();
    const std::vector<std::string>& p = *parts;
    const std::string& method = request.method;
    if (p.empty() || p[0] != "api") {
        std::string path;
        for (const std::string& part : p) path += "/" + part;
        return File(method, path);
    }
    if (p.size() < 3 || p[1] != "v1") return ApiError(404, "no such path: the API is under /api/v1/").Response();

    if (p[2] == "printers" && p.size() == 3) return Printers(method, target.query);
    if (p[2] == "printers" && p.size() >= 4) {
        std::optional<ApiError> error;
        const std::optional<size_t> index = Find(p[3], &error);
        if (!index) return error->Response();
        return Printer(method, *index, std::vector<std::string>(p.begin() + 4, p.end()), request, target.query);
    }
    const bool post = method == "POST";
    if (p[2] == "validate" && p.size() == 3) {
        if (!post) return NotAllowed(method, "POST", "POST a document");
        if (auto error = CheckQuery(target.query, {})) return error->Response();
        return Validate(request.body);
    }
    if (p[2] == "fleet" && p.size() == 4 && (p[3] == "diff" || p[3] == "apply")) {
        if (!post) return NotAllowed(method, "POST", "POST a document");
        return p[3] == "diff" ? FleetDiff(request.body, target.query) : FleetApply(request.body, target.query);
    }
    return ApiError(404, "no such path: " + UrlText::Printable(target.path)).Response();
}

HttpResponse ApiRouter::Printers(const std::string& method, const std::string& query) const {
    if (method != "GET" && method != "HEAD") return NotAllowed(method, "GET, HEAD", "GET the list");
    if (auto error = CheckQuery(query, {"read"})) return error->Response();
    bool read = false;
    std::optional<ApiError> error;
    if (!Flag(query, "read", &read, &error)) return error->Response();
    if (read) board_.ReadAll();
    return ApiError::JsonResponse(200, board_.ListJson());
}

HttpResponse ApiRouter::Printer(const std::string& method, size_t index, const std::vector<std::string>& rest,
                                const HttpRequest& request, const std::string& query) const {
    const bool get = method == "GET" || method == "HEAD";
    const bool post = method == "POST";
    if (rest.empty() || (rest.size() == 1 && rest[0] == "document")) {
        if (!get) return NotAllowed(method, "GET, HEAD", "GET the printer's configuration");
        if (auto error = CheckQuery(query, {})) return error->Response();
        return Read(index, !rest.empty());
    }
    if (rest.size() == 1 && rest[0] == "diff") {
        if (!post) return NotAllowed(method, "POST", "POST a document");
        if (auto error = CheckQuery(query, {})) return error->Response();
        return Diff(index, request.body);
    }
    if (rest.size() == 1 && rest[0] == "apply") {
        if (get) {
            if (auto error = CheckQuery(query, {})) return error->Response();
            return ApiError::JsonResponse(200, board_.WriteJson(index));
        }
        if (!post) return NotAllowed(method, "GET, HEAD, POST", "POST a document, or GET the last outcome");
        if (auto error = CheckQuery(query, {"dryRun"})) return error->Response();
        bool dryRun = false;
        std::optional<ApiError> error;
        if (!Flag(query, "dryRun", &dryRun, &error)) return error->Response();
        return Apply(index, request.body, dryRun);
    }
    if (rest.size() == 2 && rest[0] == "apply" && rest[1] == "events") {
        if (!get) return NotAllowed(method, "GET, HEAD", "GET the stream");
        if (auto error = CheckQuery(query, {})) return error->Response();
        HttpResponse response;
        response.Set("Content-Type", "text/event-stream");
        response.stream = board_.Follow(index);
        return response;
    }
    return ApiError(404, "no such path under the printer " + UrlText::Printable(board_.Id(index)) +
                             ": there are diff, apply, apply/events and document")
        .Response();
}

HttpResponse ApiRouter::Read(size_t index, bool document) const {
    const GetCommand get;
    const PrinterReport report = board_.Run(index, get);
    board_.KeepRead(index, report);
    if (!document) return ApiError::JsonResponse(200, WithId(get.ReportJson(report), index));
    if (!report.Succeeded()) {
        ordered_json body = ApiError(502, get.ReportText(report, false)).Json();
        body["printer"] = WithId(get.ReportJson(report), index);
        return ApiError::JsonResponse(502, body);
    }
    HttpResponse response;
    response.Set("Content-Type", "application/json");
    response.Set("Content-Disposition",
                 "attachment; filename=\"" + UrlText::Encode(board_.Id(index)) + ".json\"");
    response.body = ConfigurationDocument::Text(FoundIn<Configuration>(report));
    return response;
}

HttpResponse ApiRouter::Validate(const std::string& body) const {
    ConfigurationDocument document;
    std::optional<ApiError> error;
    if (!ReadDocument(body, &document, &error)) return error->Response();
    return ApiError::JsonResponse(200, {{"valid", true}, {"document", document.ToJson()}});
}

HttpResponse ApiRouter::Diff(size_t index, const std::string& body) const {
    ConfigurationDocument document;
    std::optional<ApiError> error;
    if (!ReadDocument(body, &document, &error)) return error->Response();
    const DiffCommand diff(document);
    return PrinterObject(diff, board_.Run(index, diff), index);
}

HttpResponse ApiRouter::Apply(size_t index, const std::string& body, bool dryRun) const {
    ConfigurationDocument document;
    std::optional<ApiError> error;
    if (!ReadDocument(body, &document, &error)) return error->Response();
    const ApplyCommand apply(document, dryRun);
    if (dryRun) return PrinterObject(apply, board_.Run(index, apply), index);
    if (board_.Closed()) return ApiError(503, "the server is stopping: it starts no write").Response();
    if (!board_.BeginWrite(index)) {
        return ApiError(409, Label(board_.Port(index), board_.Fleet().NameOf(board_.Port(index))) +
                                 ": it is being written: one write per printer at a time; its outcome is at "
                                 "/api/v1/printers/" + UrlText::Encode(board_.Id(index)) + "/apply")
            .Response();
    }
    WriteScope scope(board_, index);
    const PrinterReport report =
        board_.Run(index, apply, [this, index](int32_t percent) { board_.WriteProgress(index, percent); });
    HttpResponse response = PrinterObject(apply, report, index);
    const ordered_json outcome = WithId(apply.ReportJson(report), index);
    scope.End(outcome);
    return response;
}

bool ApiRouter::FleetPrinters(const std::string& query, std::vector<size_t>* printers,
                              std::optional<ApiError>* error) const {
    const std::optional<std::vector<std::string>> ids = UrlText::Values(query, "printer");
    if (!ids) {
        *error = ApiError(400, "a printer parameter is not well encoded");
        return false;
    }
    printers->clear();
    for (const std::string& id : *ids) {
        const std::optional<size_t> index = Find(id, error);
        if (!index) return false;
        if (std::find(printers->begin(), printers->end(), *index) != printers->end()) {
            *error = ApiError(400, "the printer " + UrlText::Printable(id) + " is named twice");
            return false;
        }
        printers->push_back(*index);
    }
    if (ids->empty()) {
        for (size_t i = 0; i < board_.Count(); ++i) printers->push_back(i);
    }
    return true;
}

HttpResponse ApiRouter::FleetDiff(const std::string& body, const std::string& query) const {
    if (auto error = CheckQuery(query, {"reference", "printer"}, "printer")) return error->Response();
    std::vector<size_t> printers;
    std::optional<ApiError> error;
    if (!FleetPrinters(query, &printers, &error)) return error->Response();
    ConfigurationDocument reference;
    if (const std::optional<std::string> id = UrlText::Parameter(query, "reference")) {
        if (!body.empty()) return ApiError(400, "give the reference either as ?reference= or as the body, not both").Response();
        const std::optional<size_t> index = Find(*id, &error);
        if (!index) return error->Response();
        const GetCommand get;
        const PrinterReport report = board_.Run(*index, get);
        board_.KeepRead(*index, report);
        if (!report.Succeeded()) {
            ordered_json refused = ApiError(502, get.ReportText(report, false)).Json();
            refused["printer"] = WithId(get.ReportJson(report), *index);
            return ApiError::JsonResponse(502, refused);
        }
        reference = ConfigurationDocument::Of(FoundIn<Configuration>(report));
    } else if (!ReadDocument(body, &reference, &error)) {
        return error->Response();
    }
    const DiffCommand diff(reference);
    std::vector<PrinterReport> reports;
    const FleetSummary summary = board_.RunFleet(printers, diff, &reports);
    ordered_json objects = ordered_json::array();
    for (size_t i = 0; i < reports.size(); ++i) objects.push_back(WithId(diff.ReportJson(reports[i]), printers[i]));
    return ApiError::JsonResponse(200, {{"schema", kJsonSchema},
                                        {"reference", reference.ToJson()},
                                        {"printers", objects},
                                        {"summary", SummaryJson(summary, diff)}});
}

HttpResponse ApiRouter::FleetApply(const std::string& body, const std::string& query) const {
    if (auto error = CheckQuery(query, {"printer"}, "printer")) return error->Response();
    std::vector<size_t> printers;
    std::optional<ApiError> error;
    if (!FleetPrinters(query, &printers, &error)) return error->Response();
    ConfigurationDocument document;
    if (!ReadDocument(body, &document, &error)) return error->Response();
    if (board_.Closed()) return ApiError(503, "the server is stopping: it starts no write").Response();
    std::vector<std::unique_ptr<WriteScope>> scopes;
    for (const size_t index : printers) {
        if (!board_.BeginWrite(index)) {
            scopes.clear();  // none of them was sent
            return ApiError(409, Label(board_.Port(index), board_.Fleet().NameOf(board_.Port(index))) +
                                     ": it is being written: one write per printer at a time; nothing was sent "
                                     "to any printer")
                .Response();
        }
        scopes.push_back(std::make_unique<WriteScope>(board_, index));
    }
    const ApplyCommand apply(document, false);
    std::vector<PrinterReport> reports;
    const FleetSummary summary = board_.RunFleet(
        printers, apply, &reports, [this](size_t index, int32_t percent) { board_.WriteProgress(index, percent); });
    ordered_json objects = ordered_json::array();
    for (size_t i = 0; i < reports.size(); ++i) {
        const ordered_json outcome = WithId(apply.ReportJson(reports[i]), printers[i]);
        scopes[i]->End(outcome);
        objects.push_back(outcome);
    }
    return ApiError::JsonResponse(
        200, {{"schema", kJsonSchema}, {"printers", objects}, {"summary", SummaryJson(summary, apply)}});
}

HttpResponse ApiRouter::File(const std::string& method, const std::string& path) const {
    if (method != "GET" && method != "HEAD") return NotAllowed(method, "GET, HEAD", "GET the page's files");
    const std::optional<PageFiles::File> file = PageFiles::Find(path);
    if (!file) return ApiError(404, "no such file: " + UrlText::Printable(path)).Response();
    HttpResponse response;
    response.Set("Content-Type", file->type);
    response.body = file->bytes;
    return response;
}

}  // namespace autocut::tools::serve
