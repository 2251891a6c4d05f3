#ifndef AUTOCUT_TOOLS_ARGUMENT_PARSERS_H
#define AUTOCUT_TOOLS_ARGUMENT_PARSERS_H

#include <cstdint>
#include <string>

namespace autocut::tools {

// The values autocutctl's arguments take, each read whole. `what` names the
// argument in messages ("--top-align"). Each returns false with a one-line
// reason in *error that quotes the text and shows what is accepted, and
// leaves *out unchanged.

// A whole number from min to max: decimal, leading zeros and all ("010" is
// ten), or hex after 0x ("0x102"). A max of UINT32_MAX is no bound to the
// user: the message asks for min or more.
bool ParseNumberArgument(const std::string& what, const std::string& text, uint32_t min, uint32_t max,
                         uint32_t* out, std::string* error);

// A logo's two key codes, in one of the forms `show` prints: two printable
// ASCII characters ("AB"), or two hex bytes with a comma ("41,42",
// "0x41,0x42"); "none" is no logo (0 and 0). Codes outside printable ASCII
// are given in hex: "é" is two bytes of UTF-8, not two key codes.
struct KeyCodes {
    uint8_t first = 0;
    uint8_t second = 0;
};
bool ParseKeyCodes(const std::string& what, const std::string& text, KeyCodes* out, std::string* error);

// How `show` prints key codes: "\"AB\" (41,42)" when both are printable
// ASCII, "01,FF" otherwise; either part is a form ParseKeyCodes reads.
std::string KeyCodesText(KeyCodes codes);

// An extended item's code as its option (--ext41) and show name it: "41".
std::string ExtendedItemCode(uint8_t code);

// An alignment: left, centre (or center), right, or its number 0, 1, 2.
bool ParseAlignment(const std::string& what, const std::string& text, int32_t* out, std::string* error);

// The alignment's name, "centre", or "alignment N" for one the printer
// does not know.
std::string AlignmentName(int32_t alignment);

// on or off (1 or 0).
bool ParseOnOff(const std::string& what, const std::string& text, int32_t* out, std::string* error);

// A duration in milliseconds, from minMs to maxMs: "500ms", "3s", or a bare
// number of milliseconds ("500"); ports::ParseDuration with the argument
// named.
bool ParseDuration(const std::string& what, const std::string& text, uint32_t minMs, uint32_t maxMs, uint32_t* out,
                   std::string* error);

}  // namespace autocut::tools

#endif
