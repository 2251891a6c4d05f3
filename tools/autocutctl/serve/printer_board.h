#ifndef AUTOCUT_TOOLS_SERVE_PRINTER_BOARD_H
#define AUTOCUT_TOOLS_SERVE_PRINTER_BOARD_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "event_stream.h"
#include "fleet_access.h"
#include "fleet_summary.h"
#include "printer_report.h"
#include "subcommand.h"

namespace autocut::tools::serve {

// The printers the server serves and what it knows of each: the last read,
// whether a write runs and how far it is, the last write's outcome, and the
// clients following its progress. Work on one printer is done one at a time;
// a second write while one runs is refused, not queued.
class PrinterBoard {
public:
    explicit PrinterBoard(FleetAccess fleet);
    ~PrinterBoard();
    PrinterBoard(const PrinterBoard&) = delete;
    PrinterBoard& operator=(const PrinterBoard&) = delete;

    size_t Count() const { return printers_.size(); }
    // The printer's id (its name, or its address when it has none), address and name.
    const std::string& Id(size_t index) const { return printers_[index]->id; }
    const std::string& Port(size_t index) const { return printers_[index]->port; }
    // The printer with that id (or, failing that, that address).
    std::optional<size_t> Find(const std::string& id) const;
    // "kitchen, till-2": every id, for a message.
    std::string IdList() const;

    // Runs `subcommand` on one printer once other work on it has ended.
    PrinterReport Run(size_t index, const Subcommand& subcommand, const PrinterSession::Progress& progress = {});
    // Runs `subcommand` on the printers given, several at once, as the
    // command line runs a fleet; the reports in the order given. With
    // `progressOf`, each printer's progress goes there with its index.
    using FleetProgress = std::function<void(size_t index, int32_t percent)>;
    FleetSummary RunFleet(const std::vector<size_t>& printers, const Subcommand& subcommand,
                          std::vector<PrinterReport>* reports, const FleetProgress& progressOf = {});

    // Reads every printer (get), several at once, and keeps each read.
    void ReadAll();
    // Keeps a read: the printer's state follows it.
    void KeepRead(size_t index, const PrinterReport& report);
    // {"schema": 1, "printers": [...]} (docs/http-api.md).
    nlohmann::ordered_json ListJson() const;

    // Marks a write as begun; false when one already runs on that printer.
    bool BeginWrite(size_t index);
    // The progress of the write under way, 0 to 100; never goes back.
    void WriteProgress(size_t index, int32_t percent);
    // Ends the write with its outcome, kept as the printer's last and sent to its streams.
    void EndWrite(size_t index, const nlohmann::ordered_json& outcome);
    // Ends a write that sent nothing: the last outcome stays, and the streams get the state.
    void AbandonWrite(size_t index);
    // {"id", "writing", "percent", "last"}.
    nlohmann::ordered_json WriteJson(size_t index) const;
    // A stream of that printer's write events, starting with its state.
    std::shared_ptr<EventStream> Follow(size_t index);

    // Whether a write runs on any printer.
    bool Writing() const;
    // Ends every stream and lets none start: the server is stopping.
    void Close();
    bool Closed() const;

    const FleetAccess& Fleet() const { return fleet_; }

private:
    struct Printer {
        std::string id;
        std::string port;
        std::string name;
        std::mutex work;  // held while anything is sent to it
        // Under lock_:
        std::optional<PrinterReport> lastRead;
        bool reading = false;  // the first read has not ended
        bool writing = false;
        int32_t percent = 0;
        std::optional<nlohmann::ordered_json> lastWrite;
        std::vector<std::weak_ptr<EventStream>> followers;
    };

    nlohmann::ordered_json WriteJsonLocked(const Printer& printer) const;
    void Publish(Printer& printer, const std::string& name, const std::string& data);

    FleetAccess fleet_;
    std::vector<std::unique_ptr<Printer>> printers_;
    mutable std::mutex lock_;
    bool closed_ = false;
};

}  // namespace autocut::tools::serve

#endif
