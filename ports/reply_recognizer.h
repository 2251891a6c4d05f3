#ifndef AUTOCUT_PORTS_REPLY_RECOGNIZER_H
#define AUTOCUT_PORTS_REPLY_RECOGNIZER_H

#include <cstddef>
#include <cstdint>

namespace autocut::ports {

// Knows where each reply the library asks for ends, so that a stream port
// can hand it over at its last byte instead of waiting for the line to go
// quiet after a NUL (a NUL is also a valid key code inside a logo reply).
// Bytes ahead of the reply's header are skipped as the decoders skip them;
// once the bytes after the header break the reply's form, the recognizer
// gives up and the port falls back to its quiet rule.
class ReplyRecognizer {
public:
    enum class Form : uint8_t {
        None,             // no reply expected, or a command the port does not know
        Acknowledgement,  // "7 " NUL
        CustomValue,      // "7'" digits 1F digits NUL
        TopLogo,          // "7H20" NUL, or "7H20" "2" k1 k2 alignment digits NUL
        BottomLogo,       // "7H21" NUL, or "7H21" "2" k1 k2 alignment NUL
        Extended,         // "7H222" five of "0"/"1" NUL
    };
    enum class State : uint8_t {
        Searching,     // no header yet (or no reply expected)
        Inside,        // a header and what follows fit the form so far
        Complete,      // the reply's last byte has been seen
        Unrecognised,  // the bytes after the header break the form
    };

    // The reply a command draws; None for every other command.
    static Form FormFor(const uint8_t* command, size_t length);

    // Starts over, waiting for a reply of this form.
    void Expect(Form form);
    // Takes received bytes in arrival order and returns how many belong to
    // the reply: all of them, unless it completes inside them.
    size_t Feed(const uint8_t* data, size_t length);

    State Status() const { return state_; }
    bool Complete() const { return state_ == State::Complete; }
    bool Inside() const { return state_ == State::Inside; }

private:
    void Step(uint8_t byte);
    void MatchHeader(uint8_t byte);
    void MatchBody(uint8_t byte);

    Form form_ = Form::None;
    State state_ = State::Searching;
    uint8_t matched_ = 0;  // header bytes matched so far
    uint8_t token_ = 0;    // position in the body's pattern
    uint8_t digits_ = 0;   // digits read by the current run (saturates)
};

}  // namespace autocut::ports

#endif
