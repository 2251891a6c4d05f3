#include "printer_link.h"

#include "virtual_printer.h"

namespace autocut::sim {

void PrinterLink::Consume(const uint8_t* data, size_t length) {
    printer_.printed_ += parser_.Feed(data, length, Executor());
}

void PrinterLink::Consume(const uint8_t* data, size_t length, CommandParser::Clock::time_point now) {
    bool dropped = false;
    const size_t printed = parser_.Feed(data, length, now, Executor(), &dropped);
    if (dropped) printer_.Log("incomplete command dropped after a quiet line");
    printer_.printed_ += printed;
}

CommandParser::OnCommand PrinterLink::Executor() {
    return [this](const uint8_t* command, size_t size) {
        printer_.Execute(command, size, &replies_);
        ++commands_;
    };
}

Bytes PrinterLink::TakeReply() {
    if (replies_.empty()) return {};
    Bytes reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

}  // namespace autocut::sim
