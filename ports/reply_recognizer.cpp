#include "reply_recognizer.h"

#include <cstring>

#include "commands/wire_bytes.h"

namespace autocut::ports {

namespace {

using Form = ReplyRecognizer::Form;

// One element of a reply's body, after its header.
enum class Kind : uint8_t { Byte, Any, Digits, Alignment, Bit, End };
struct Token {
    Kind kind;
    uint8_t byte = 0;
};

struct Grammar {
    const uint8_t* header;
    uint8_t headerLength;
    bool emptyForm;         // a NUL right after the header is a whole reply (no logo set)
    bool searchOnMismatch;  // the decoder takes this reply anywhere, not at the first header only
    const Token* body;      // ends with its End token
};

constexpr Token kAckBody[] = {{Kind::End}};
constexpr Token kValueBody[] = {{Kind::Digits}, {Kind::Byte, wire::kFieldSeparator}, {Kind::Digits}, {Kind::End}};
constexpr Token kTopBody[] = {
    {Kind::Byte, wire::kLogoSet}, {Kind::Any}, {Kind::Any}, {Kind::Alignment}, {Kind::Digits}, {Kind::End}};
constexpr Token kBottomBody[] = {
    {Kind::Byte, wire::kLogoSet}, {Kind::Any}, {Kind::Any}, {Kind::Alignment}, {Kind::End}};
constexpr Token kExtendedBody[] = {{Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::End}};

template <size_t N>
constexpr Grammar Header(const wire::Bytes<N>& header, bool emptyForm, bool searchOnMismatch, const Token* body) {
    return {header.data(), static_cast<uint8_t>(N), emptyForm, searchOnMismatch, body};
}

// Indexed by Form. Every header starts with "7" and has no other "7", so a
// failed partial match restarts at the byte that broke it.
constexpr Grammar kGrammars[] = {
    {nullptr, 0, false, false, nullptr},
    Header(wire::kAcknowledgementHeader, false, true, kAckBody),
    Header(wire::kValueHeader, false, false, kValueBody),
    Header(wire::kTopLogoHeader, true, false, kTopBody),
    Header(wire::kBottomLogoHeader, true, false, kBottomBody),
    Header(wire::kExtendedHeader, false, false, kExtendedBody),
};

// `command` is `prefix` and then `more` bytes.
template <size_t N>
bool Starts(const uint8_t* command, size_t length, const wire::Bytes<N>& prefix, size_t more = 0) {
    return length == N + more && std::memcmp(command, prefix.data(), N) == 0;
}

const Grammar& GrammarOf(Form form) { return kGrammars[static_cast<size_t>(form)]; }

}  // namespace

ReplyRecognizer::Form ReplyRecognizer::FormFor(const uint8_t* command, size_t length) {
    if (command == nullptr) return Form::None;
    if (Starts(command, length, wire::kEnterSettingMode)) return Form::Acknowledgement;
    if (Starts(command, length, wire::kAskValuePrefix, 1)) return Form::CustomValue;  // then the setting's number
    if (Starts(command, length, wire::kAskTopLogo)) return Form::TopLogo;
    if (Starts(command, length, wire::kAskBottomLogo)) return Form::BottomLogo;
    if (Starts(command, length, wire::kAskExtended)) return Form::Extended;
    return Form::None;
}

void ReplyRecognizer::Expect(Form form) {
    form_ = form;
    state_ = State::Searching;
    matched_ = 0;
    token_ = 0;
    digits_ = 0;
}

size_t ReplyRecognizer::Feed(const uint8_t* data, size_t length) {
    size_t used = 0;
    while (used < length && state_ != State::Complete) Step(data[used++]);
    return used;
}

void ReplyRecognizer::Step(uint8_t byte) {
    if (form_ == Form::None) return;
    if (state_ == State::Searching) {
        MatchHeader(byte);
    } else if (state_ == State::Inside) {
        MatchBody(byte);
    }
}

void ReplyRecognizer::MatchHeader(uint8_t byte) {
    const Grammar& g = GrammarOf(form_);
    if (byte == g.header[matched_]) {
        if (++matched_ == g.headerLength) {
            state_ = State::Inside;
            token_ = 0;
            digits_ = 0;
        }
        return;
    }
    matched_ = byte == g.header[0] ? 1 : 0;
}

void ReplyRecognizer::MatchBody(uint8_t byte) {
    const Grammar& g = GrammarOf(form_);
    if (token_ == 0 && g.emptyForm && byte == wire::kReplyEnd) {
        state_ = State::Complete;
        return;
    }
    const Token& t = g.body[token_];
    bool fits = false;
    switch (t.kind) {
        case Kind::Digits:
            if (byte >= '0' && byte <= '9') {
                digits_ = 1;
                return;
            }
            if (digits_ == 0) break;
            // The run has ended: the byte belongs to the next token.
            ++token_;
            digits_ = 0;
            MatchBody(byte);
            return;
        case Kind::Byte: fits = byte == t.byte; break;
        case Kind::Any: fits = true; break;
        case Kind::Alignment: fits = byte >= '0' && byte <= '2'; break;
        case Kind::Bit: fits = byte == '0' || byte == '1'; break;
        case Kind::End:
            if (byte == wire::kReplyEnd) {
                state_ = State::Complete;
                return;
            }
            break;
    }
    if (fits) {
        ++token_;
        return;
    }
    if (g.searchOnMismatch) {
        state_ = State::Searching;
        matched_ = 0;
        MatchHeader(byte);
        return;
    }
    state_ = State::Unrecognised;
}

}  // namespace autocut::ports
