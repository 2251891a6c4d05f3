#ifndef AUTOCUT_COMMANDS_WIRE_BYTES_H
#define AUTOCUT_COMMANDS_WIRE_BYTES_H

// The bytes of every command the library sends and the fixed parts of the
// replies it reads, in one place: the command sets build from these tables,
// and the ports' reply recognizer and autocutctl's trace read the traffic
// with them. Header only, installed nowhere. The virtual printer and the
// tests keep copies of their own on purpose: they are what checks these.
#include <array>
#include <cstddef>
#include <cstdint>

namespace autocut::wire {

template <size_t N>
using Bytes = std::array<uint8_t, N>;

// `prefix` followed by `more`, for the commands that share a fixed start.
template <size_t N, typename... More>
constexpr Bytes<N + sizeof...(More)> Then(const Bytes<N>& prefix, More... more) {
    Bytes<N + sizeof...(More)> joined{};
    for (size_t i = 0; i < N; ++i) joined[i] = prefix[i];
    const uint8_t tail[] = {static_cast<uint8_t>(more)..., 0};
    for (size_t i = 0; i < sizeof...(More); ++i) joined[N + i] = tail[i];
    return joined;
}

inline constexpr uint8_t ESC = 0x1B;
inline constexpr uint8_t FS = 0x1C;
inline constexpr uint8_t GS = 0x1D;

// ---- Printer control ---------------------------------------------------------

// ESC S, GS T 00, ESC a 00, ESC ! 00: standard mode, print position at the
// start of the line, left alignment, default character mode.
inline constexpr Bytes<11> kPrintModeReset = {ESC, 0x53, GS, 0x54, 0x00, ESC, 0x61, 0x00, ESC, 0x21, 0x00};
inline constexpr Bytes<3> kFontA = {ESC, 0x4D, 0x30};              // ESC M 0
inline constexpr Bytes<3> kFontB = {ESC, 0x4D, 0x31};              // ESC M 1
inline constexpr Bytes<3> kNormalCharacters = {ESC, 0x21, 0x00};   // ESC ! 00
inline constexpr Bytes<3> kSmallCharacters = {ESC, 0x21, 0x01};    // ESC ! 01
inline constexpr Bytes<3> kUserCharactersOn = {ESC, 0x25, 0x01};   // ESC % 01
inline constexpr Bytes<3> kUserCharactersOff = {ESC, 0x25, 0x00};  // ESC % 00
inline constexpr Bytes<2> kKanjiOff = {FS, 0x2E};                  // FS .

// ---- Parameterised commands: GS ( E or FS ( E, pL pH, then that many bytes ----

// Where the 16-bit parameter count (low byte first) and the function byte stand.
inline constexpr size_t kCountAt = 3;
inline constexpr size_t kFunctionAt = 5;

// Setting mode and customized settings.
inline constexpr Bytes<8> kEnterSettingMode = {GS, 0x28, 0x45, 0x03, 0x00, 0x01, 'I', 'N'};      // function 01
inline constexpr Bytes<9> kExitSettingMode = {GS, 0x28, 0x45, 0x04, 0x00, 0x02, 'O', 'U', 'T'};  // function 02
// Function 05, its count filled in, then three bytes a setting: the number,
// the value low byte first.
inline constexpr Bytes<6> kSetValuesPrefix = {GS, 0x28, 0x45, 0x00, 0x00, 0x05};
inline constexpr Bytes<7> kFunction61 = {GS, 0x28, 0x46, 0x02, 0x00, 0x61, 0x02};
// Function 06: transmit customized setting n, which follows.
inline constexpr Bytes<6> kAskValuePrefix = {GS, 0x28, 0x45, 0x02, 0x00, 0x06};
template <uint8_t n>
inline constexpr Bytes<7> kAskValue = Then(kAskValuePrefix, n);

// Logos: the selector after the function's 02 names the part.
inline constexpr uint8_t kTopSelector = '0';
inline constexpr uint8_t kBottomSelector = '1';
inline constexpr uint8_t kExtendedSelector = '2';
inline constexpr Bytes<7> kAskLogoPrefix = {FS, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02};
inline constexpr Bytes<8> kAskTopLogo = Then(kAskLogoPrefix, kTopSelector);
inline constexpr Bytes<8> kAskBottomLogo = Then(kAskLogoPrefix, kBottomSelector);
inline constexpr Bytes<8> kAskExtended = Then(kAskLogoPrefix, kExtendedSelector);
inline constexpr Bytes<7> kClearLogoPrefix = {FS, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02};
inline constexpr Bytes<11> kClearTopLogo = Then(kClearLogoPrefix, kTopSelector, 'C', 'L', 'R');
inline constexpr Bytes<11> kClearBottomLogo = Then(kClearLogoPrefix, kBottomSelector, 'C', 'L', 'R');
// Then key code 1, key code 2, the alignment as an ASCII digit and, for the
// top logo, its line count.
inline constexpr Bytes<7> kSetTopLogoPrefix = {FS, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02};
inline constexpr Bytes<7> kSetBottomLogoPrefix = {FS, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02};
// Its count filled in, then an item code and "0" or "1" for each item sent.
inline constexpr Bytes<7> kSetExtendedPrefix = {FS, 0x28, 0x45, 0x0C, 0x00, 0x40, 0x02};
inline constexpr Bytes<5> kExtendedItemCodes = {0x30, 0x40, 0x41, 0x42, 0x43};
inline constexpr uint8_t kItemOff = '0';
inline constexpr uint8_t kItemOn = '1';

// ---- Replies -------------------------------------------------------------------

inline constexpr uint8_t kReplyStart = 0x37;  // "7"
inline constexpr uint8_t kFieldSeparator = 0x1F;
inline constexpr uint8_t kReplyEnd = 0x00;
inline constexpr uint8_t kRefusal = 0x15;  // NAK: setting mode refused

inline constexpr Bytes<2> kAcknowledgementHeader = {kReplyStart, 0x20};  // "7 "
inline constexpr Bytes<3> kAcknowledgement = Then(kAcknowledgementHeader, kReplyEnd);
// Then the setting's number, the separator, its value (decimal digits), the end.
inline constexpr Bytes<2> kValueHeader = {kReplyStart, 0x27};  // "7'"
// Then the end alone (no logo), or "2", both key codes, the alignment digit
// and (top only) the line count in decimal digits, and the end.
inline constexpr Bytes<4> kTopLogoHeader = {kReplyStart, 'H', '2', '0'};     // "7H20"
inline constexpr Bytes<4> kBottomLogoHeader = {kReplyStart, 'H', '2', '1'};  // "7H21"
inline constexpr uint8_t kLogoSet = '2';
// Then five of "0" and "1" in the order of kExtendedItemCodes, and the end.
inline constexpr Bytes<5> kExtendedHeader = {kReplyStart, 'H', '2', '2', '2'};  // "7H222"

}  // namespace autocut::wire

#endif
