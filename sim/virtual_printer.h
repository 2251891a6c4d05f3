#ifndef AUTOCUT_SIM_VIRTUAL_PRINTER_H
#define AUTOCUT_SIM_VIRTUAL_PRINTER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "printer_link.h"

namespace autocut::sim {

class StateFile;

// One logo setting as the printer keeps it.
struct LogoState {
    bool set = false;
    uint8_t keyCode1 = 0;
    uint8_t keyCode2 = 0;
    uint8_t alignment = 0;  // 0, 1 or 2
    uint8_t lineCount = 0;  // top logo only

    bool operator==(const LogoState& other) const;
};

// Everything the printer remembers across power cycles.
struct PrinterState {
    std::array<uint16_t, 256> customized{};
    LogoState top;
    LogoState bottom;
    std::array<uint8_t, 5> extended{};  // items 30, 40, 41, 42, 43: 0 or 1

    bool operator==(const PrinterState& other) const;
};

// The printer's side of the protocol. It consumes the byte stream a host
// writes, in any split, and queues one reply per request it answers. What it
// does not understand it takes as data to print, which changes no setting.
// It has a parser of its own, so it can disagree with the library.
//
// Consume and the replies below are those of the printer's own link; more
// hosts can each talk to it through a PrinterLink of their own.
class VirtualPrinter {
public:
    // Receives one line per command understood, for logs.
    using Logger = std::function<void(const std::string&)>;

    VirtualPrinter() = default;
    VirtualPrinter(const VirtualPrinter&) = delete;
    VirtualPrinter& operator=(const VirtualPrinter&) = delete;

    void Consume(const uint8_t* data, size_t length) { link_.Consume(data, length); }
    void Consume(const Bytes& data) { Consume(data.data(), data.size()); }

    // Forgets a command left incomplete, as when its sender went away.
    void DropPartialCommand() { link_.DropPartialCommand(); }

    bool HasReply() const { return link_.HasReply(); }
    // Takes the oldest queued reply; empty when there is none.
    Bytes TakeReply() { return link_.TakeReply(); }
    void DropReplies() { link_.DropReplies(); }

    const PrinterState& State() const { return state_; }
    PrinterState& MutableState() { return state_; }
    bool InSettingMode() const { return settingMode_; }
    // Leaves setting mode without its closing command, as when the host
    // that entered it went away (or kept it too long): what it wrote stays.
    void AbandonSettingMode(const std::string& why = "its host went away");
    // Bytes taken as printable data.
    size_t PrintedBytes() const { return printed_; }

    void SetLogger(Logger logger) { logger_ = std::move(logger); }
    // Answers the enter-setting-mode command with something other than the
    // acknowledgement and stays out of setting mode.
    void SetRefuseSettingMode(bool refuse) { refuseSettingMode_ = refuse; }
    // Takes the next `commands` commands as usual, then answers none of the
    // ones after them (still carrying them out), as a printer whose way back
    // to the host has gone. 0: answers as usual.
    void SetSilentAfter(uint64_t commands) { silentFrom_ = commands == 0 ? 0 : commandsTaken_ + commands; }
    // Commands carried out so far (a print-mode reset is four).
    uint64_t CommandsTaken() const { return commandsTaken_; }

    // The state as its file holds it (sim/printer_state_text.h).
    std::string StateText() const;
    // Replaces the state; false (state unchanged) when the text is not a
    // state, with *error naming `source`, the key and the reason.
    bool LoadStateText(const std::string& text, const std::string& source, std::string* error = nullptr);
    // The state file held open (and locked) by the caller, or one opened
    // for this call only. A file that fails to load changes nothing.
    bool Save(StateFile& file, std::string* error = nullptr) const;
    bool Load(StateFile& file, std::string* error = nullptr);
    bool Save(const std::string& path, std::string* error = nullptr) const;
    bool Load(const std::string& path, std::string* error = nullptr);

private:
    friend class PrinterLink;

    // Carries out one whole command; its reply, if any, goes to *replies.
    void Execute(const uint8_t* command, size_t size, std::deque<Bytes>* replies);
    void ExecuteCustomized(const uint8_t* parameters, size_t count);
    void ExecuteLogo(const uint8_t* parameters, size_t count);
    void Reply(Bytes reply);
    void Log(const std::string& line) const;

    PrinterState state_;
    bool settingMode_ = false;
    bool refuseSettingMode_ = false;
    uint64_t commandsTaken_ = 0;
    uint64_t silentFrom_ = 0;  // commands after this one are not answered; 0: all are
    size_t printed_ = 0;
    std::deque<Bytes>* replyTo_ = nullptr;  // the asking link's replies, while a command runs
    Logger logger_;
    PrinterLink link_{*this};
};

}  // namespace autocut::sim

#endif
