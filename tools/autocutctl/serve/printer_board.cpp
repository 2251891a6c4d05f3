#include "printer_board.h"

#include <algorithm>

#include "fleet_runner.h"
#include "get_command.h"
#include "report_output.h"

namespace autocut::tools::serve {

namespace {

using nlohmann::ordered_json;

// What the list and the reads print a printer's read with.
const GetCommand& Reader() {
    static const GetCommand get;
    return get;
}

}  // namespace

PrinterBoard::PrinterBoard(FleetAccess fleet) : fleet_(std::move(fleet)) {
    for (const std::string& port : fleet_.ports) {
        auto printer = std::make_unique<Printer>();
        printer->port = port;
        printer->name = fleet_.NameOf(port);
        printer->id = printer->name.empty() ? port : printer->name;
        printer->reading = true;
        printers_.push_back(std::move(printer));
    }
}

PrinterBoard::~PrinterBoard() { Close(); }

std::optional<size_t> PrinterBoard::Find(const std::string& id) const {
    for (size_t i = 0; i < printers_.size(); ++i) {
        if (printers_[i]->id == id) return i;
    }
    for (size_t i = 0; i < printers_.size(); ++i) {
        if (printers_[i]->port == id) return i;
    }
    return std::nullopt;
}

std::string PrinterBoard::IdList() const {
    std::string list;
    for (const auto& printer : printers_) list += (list.empty() ? "" : ", ") + printer->id;
    return list;
}

PrinterReport PrinterBoard::Run(size_t index, const Subcommand& subcommand, const PrinterSession::Progress& progress) {
    Printer& printer = *printers_[index];
    std::lock_guard<std::mutex> guard(printer.work);
    PrinterReport report = fleet_.run(printer.port, subcommand, progress);
    report.name = printer.name;
    return report;
}

FleetSummary PrinterBoard::RunFleet(const std::vector<size_t>& printers, const Subcommand& subcommand,
                                    std::vector<PrinterReport>* reports, const FleetProgress& progressOf) {
    std::vector<std::string> ports;
    for (const size_t index : printers) ports.push_back(printers_[index]->port);
    // Addresses are unique on the command line, so each names its printer.
    auto job = [&](const std::string& port) {
        const auto found = std::find_if(printers_.begin(), printers_.end(),
                                        [&](const std::unique_ptr<Printer>& p) { return p->port == port; });
        const size_t index = static_cast<size_t>(found - printers_.begin());
        PrinterSession::Progress progress;
        if (progressOf) progress = [&progressOf, index](int32_t percent) { progressOf(index, percent); };
        return Run(index, subcommand, progress);
    };
    reports->clear();
    auto sink = [&](const PrinterReport& report) {
        reports->push_back(report);
        return true;
    };
    // A run of its own: the first interrupt stops it as it stops the server's other work.
    return FleetRunner(fleet_.workers).Run(ports, job, sink, *fleet_.stop);
}

void PrinterBoard::ReadAll() {
    std::vector<size_t> all(printers_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    std::vector<PrinterReport> reports;
    RunFleet(all, Reader(), &reports);
    for (size_t i = 0; i < reports.size(); ++i) KeepRead(i, reports[i]);
}

void PrinterBoard::KeepRead(size_t index, const PrinterReport& report) {
    std::lock_guard<std::mutex> guard(lock_);
    printers_[index]->lastRead = report;
    printers_[index]->reading = false;
}

ordered_json PrinterBoard::ListJson() const {
    ordered_json list = ordered_json::array();
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& p : printers_) {
        ordered_json entry = {{"id", p->id}, {"name", p->name}, {"port", p->port}};
        const bool ready = p->lastRead && p->lastRead->Succeeded();
        entry["state"] = !p->lastRead ? "reading" : ready ? "ready" : "failed";
        entry["writing"] = p->writing;
        if (p->lastRead) {
            if (!ready) entry["reason"] = Reader().ReportText(*p->lastRead, false);
            entry["printer"] = Reader().ReportJson(*p->lastRead);
        }
        list.push_back(std::move(entry));
    }
    return {{"schema", kJsonSchema}, {"printers", std::move(list)}};
}

bool PrinterBoard::BeginWrite(size_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    Printer& printer = *printers_[index];
    if (printer.writing || closed_) return false;
    printer.writing = true;
    printer.percent = 0;
    Publish(printer, "progress", JsonLine({{"percent", 0}}));
    return true;
}

void PrinterBoard::WriteProgress(size_t index, int32_t percent) {
    std::lock_guard<std::mutex> guard(lock_);
    Printer& printer = *printers_[index];
    const int32_t now = std::clamp(percent, 0, 100);
    if (!printer.writing || now <= printer.percent) return;
    printer.percent = now;
    Publish(printer, "progress", JsonLine({{"percent", now}}));
}

void PrinterBoard::EndWrite(size_t index, const ordered_json& outcome) {
    std::lock_guard<std::mutex> guard(lock_);
    Printer& printer = *printers_[index];
    printer.writing = false;
    printer.lastWrite = outcome;
    Publish(printer, "outcome", JsonLine(outcome));
}

void PrinterBoard::AbandonWrite(size_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    Printer& printer = *printers_[index];
    printer.writing = false;
    Publish(printer, "state", JsonLine(WriteJsonLocked(printer)));
}

ordered_json PrinterBoard::WriteJsonLocked(const Printer& printer) const {
    ordered_json j = {{"id", printer.id}, {"writing", printer.writing}, {"percent", nullptr}, {"last", nullptr}};
    if (printer.writing) j["percent"] = printer.percent;
    if (printer.lastWrite) j["last"] = *printer.lastWrite;
    return j;
}

ordered_json PrinterBoard::WriteJson(size_t index) const {
    std::lock_guard<std::mutex> guard(lock_);
    return WriteJsonLocked(*printers_[index]);
}

std::shared_ptr<EventStream> PrinterBoard::Follow(size_t index) {
    auto stream = std::make_shared<EventStream>();
    std::lock_guard<std::mutex> guard(lock_);
    Printer& printer = *printers_[index];
    stream->Publish("state", JsonLine(WriteJsonLocked(printer)));
    if (closed_) {
        stream->Close();
        return stream;
    }
    // Those that have gone are let go here too, not only when something is published.
    auto& followers = printer.followers;
    followers.erase(std::remove_if(followers.begin(), followers.end(),
                                   [](const std::weak_ptr<EventStream>& follower) { return follower.expired(); }),
                    followers.end());
    followers.push_back(stream);
    return stream;
}

void PrinterBoard::Publish(Printer& printer, const std::string& name, const std::string& data) {
    auto& followers = printer.followers;
    followers.erase(std::remove_if(followers.begin(), followers.end(),
                                   [&](const std::weak_ptr<EventStream>& follower) {
                                       const auto stream = follower.lock();
                                       if (!stream) return true;
                                       stream->Publish(name, data);
                                       return false;
                                   }),
                    followers.end());
}

bool PrinterBoard::Writing() const {
    std::lock_guard<std::mutex> guard(lock_);
    return std::any_of(printers_.begin(), printers_.end(), [](const auto& p) { return p->writing; });
}

void PrinterBoard::Close() {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    for (const auto& printer : printers_) {
        for (const auto& follower : printer->followers) {
            if (const auto stream = follower.lock()) stream->Close();
        }
        printer->followers.clear();
    }
}

bool PrinterBoard::Closed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

}  // namespace autocut::tools::serve
