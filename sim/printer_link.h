#ifndef AUTOCUT_SIM_PRINTER_LINK_H
#define AUTOCUT_SIM_PRINTER_LINK_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "command_parser.h"

namespace autocut::sim {

class VirtualPrinter;

// One host's way in to a virtual printer: the link keeps its own parser
// state and its own replies, while the printer's settings are shared by
// every link. Each command is carried out whole, so commands from several
// links never mix.
class PrinterLink {
public:
    explicit PrinterLink(VirtualPrinter& printer) : printer_(printer) {}
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    void Consume(const uint8_t* data, size_t length);
    // The same on a live line: a command left incomplete for the parser's
    // quiet time before `now` is dropped first.
    void Consume(const uint8_t* data, size_t length, CommandParser::Clock::time_point now);

    // Forgets a command left incomplete, as when its sender went away.
    void DropPartialCommand() { parser_.DropPartial(); }
    bool HasPartialCommand() const { return parser_.HasPartial(); }
    // Commands carried out so far.
    size_t Commands() const { return commands_; }

    bool HasReply() const { return !replies_.empty(); }
    // Takes the oldest queued reply; empty when there is none.
    Bytes TakeReply();
    void DropReplies() { replies_.clear(); }

private:
    CommandParser::OnCommand Executor();

    VirtualPrinter& printer_;
    CommandParser parser_;
    std::deque<Bytes> replies_;
    size_t commands_ = 0;
};

}  // namespace autocut::sim

#endif
