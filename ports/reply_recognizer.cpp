#include "reply_recognizer.h"

#include <cstring>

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
    const char* header;
    uint8_t headerLength;
    bool emptyForm;         // a NUL right after the header is a whole reply (no logo set)
    bool searchOnMismatch;  // the decoder takes this reply anywhere, not at the first header only
    const Token* body;      // ends with its End token
};

constexpr Token kAckBody[] = {{Kind::End}};
constexpr Token kValueBody[] = {{Kind::Digits}, {Kind::Byte, 0x1F}, {Kind::Digits}, {Kind::End}};
constexpr Token kTopBody[] = {{Kind::Byte, '2'}, {Kind::Any},    {Kind::Any},
                              {Kind::Alignment}, {Kind::Digits}, {Kind::End}};
constexpr Token kBottomBody[] = {{Kind::Byte, '2'}, {Kind::Any}, {Kind::Any}, {Kind::Alignment}, {Kind::End}};
constexpr Token kExtendedBody[] = {{Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::Bit}, {Kind::End}};

// Indexed by Form. Every header starts with "7" and has no other "7", so a
// failed partial match restarts at the byte that broke it.
constexpr Grammar kGrammars[] = {
    {"", 0, false, false, nullptr},
    {"7 ", 2, false, true, kAckBody},
    {"7'", 2, false, false, kValueBody},
    {"7H20", 4, true, false, kTopBody},
    {"7H21", 4, true, false, kBottomBody},
    {"7H222", 5, false, false, kExtendedBody},
};

// The requests whose replies have a known form.
constexpr uint8_t kEnterSettingMode[] = {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E};
constexpr uint8_t kAskCustomValue[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x06};  // then the setting number
constexpr uint8_t kAskLogo[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02};   // then the selector

template <size_t N>
bool Starts(const uint8_t* command, size_t length, const uint8_t (&prefix)[N], size_t total) {
    return length == total && std::memcmp(command, prefix, N) == 0;
}

const Grammar& GrammarOf(Form form) { return kGrammars[static_cast<size_t>(form)]; }

}  // namespace

ReplyRecognizer::Form ReplyRecognizer::FormFor(const uint8_t* command, size_t length) {
    if (command == nullptr) return Form::None;
    if (Starts(command, length, kEnterSettingMode, sizeof kEnterSettingMode)) return Form::Acknowledgement;
    if (Starts(command, length, kAskCustomValue, sizeof kAskCustomValue + 1)) return Form::CustomValue;
    if (Starts(command, length, kAskLogo, sizeof kAskLogo + 1)) {
        switch (command[sizeof kAskLogo]) {
            case '0': return Form::TopLogo;
            case '1': return Form::BottomLogo;
            case '2': return Form::Extended;
            default: break;
        }
    }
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
    if (byte == static_cast<uint8_t>(g.header[matched_])) {
        if (++matched_ == g.headerLength) {
            state_ = State::Inside;
            token_ = 0;
            digits_ = 0;
        }
        return;
    }
    matched_ = byte == static_cast<uint8_t>(g.header[0]) ? 1 : 0;
}

void ReplyRecognizer::MatchBody(uint8_t byte) {
    const Grammar& g = GrammarOf(form_);
    if (token_ == 0 && g.emptyForm && byte == 0x00) {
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
            if (byte == 0x00) {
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
