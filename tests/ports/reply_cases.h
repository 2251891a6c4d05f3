#ifndef AUTOCUT_TESTS_PORTS_REPLY_CASES_H
#define AUTOCUT_TESTS_PORTS_REPLY_CASES_H

// Every reply form the library asks for, each after the request that draws
// it, with key codes of 00 inside the logo replies and bytes ahead of the
// header as the decoders skip them.
#include "printer_replies.h"

namespace autocut_test {

struct ReplyCase {
    const char* name;
    Bytes request;
    Bytes reply;
};

inline const ReplyCase kReplyCases[] = {
    {"acknowledgement", wire::kEnter, wire::kAck},
    {"acknowledgement after other bytes", wire::kEnter, wire::Cat({Text("7x7"), wire::kAck})},
    {"value", wire::kAsk100, wire::ValueReply("100", "65535")},
    {"value after noise", wire::kAsk100, wire::Cat({B({0x15, 0x2E}), wire::ValueReply("100", "0")})},
    {"top, none set", wire::kAskTop, wire::kTopEmpty},
    {"top", wire::kAskTop, wire::TopReply(0x20, 0x21, '1', "5")},
    {"top, key codes 00 41", wire::kAskTop, wire::TopReply(0x00, 0x41, '0', "1")},
    {"top, key codes 00 00, 255 lines", wire::kAskTop, wire::TopReply(0x00, 0x00, '2', "255")},
    {"top, key codes are digits", wire::kAskTop, wire::TopReply('3', '4', '1', "12")},
    {"bottom, none set", wire::kAskBottom, wire::kBottomEmpty},
    {"bottom, key codes 41 00", wire::kAskBottom, wire::BottomReply(0x41, 0x00, '2')},
    {"bottom, key codes 00 00", wire::kAskBottom, wire::BottomReply(0x00, 0x00, '0')},
    {"extended", wire::kAskExtended, wire::ExtendedReply("10101")},
    {"extended after junk", wire::kAskExtended, wire::Cat({Text("...."), wire::ExtendedReply("00000")})},
};

}  // namespace autocut_test

#endif
