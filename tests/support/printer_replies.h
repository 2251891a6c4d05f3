#ifndef AUTOCUT_TESTS_PRINTER_REPLIES_H
#define AUTOCUT_TESTS_PRINTER_REPLIES_H

// The commands and replies of the wire, written out byte by byte for the
// tests, apart from the library's src/commands/wire_bytes.h on purpose.
#include <cstdint>
#include <string>
#include <vector>

#include "scripted_port.h"

namespace autocut_test {
namespace wire {

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline const Bytes kReset = B({0x1B, 0x53, 0x1D, 0x54, 0x00, 0x1B, 0x61, 0x00, 0x1B, 0x21, 0x00});
inline const Bytes kEnter = B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E});
inline const Bytes kExit = B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54});
inline const Bytes kAsk100 = B({0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, 0x64});
inline const Bytes kAskTop = B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30});
inline const Bytes kAskBottom = B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31});
inline const Bytes kAskExtended = B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32});
inline const Bytes kClearTop = B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x30, 0x43, 0x4C, 0x52});
inline const Bytes kClearBottom = B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x31, 0x43, 0x4C, 0x52});
inline const Bytes kAck = B({0x37, 0x20, 0x00});

inline Bytes Set100(uint16_t value) {
    return B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, value & 0xFF, value >> 8});
}
inline Bytes SetTop(int k1, int k2, char alignment, int lines) {
    return B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, k1, k2, alignment, lines});
}
inline Bytes SetBottom(int k1, int k2, char alignment) {
    return B({0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02, k1, k2, alignment});
}
// Item codes and "0"/"1" pairs, already chosen.
inline Bytes SetExtended(const Bytes& pairs) {
    const int p = static_cast<int>(pairs.size()) + 2;
    return Cat({B({0x1C, 0x28, 0x45, p, 0x00, 0x40, 0x02}), pairs});
}

inline Bytes ValueReply(const std::string& number, const std::string& value) {
    return Cat({B({0x37, 0x27}), Text(number), B({0x1F}), Text(value), B({0x00})});
}
inline Bytes TopReply(int k1, int k2, char alignment, const std::string& lines) {
    return Cat({Text("7H202"), B({k1, k2, alignment}), Text(lines), B({0x00})});
}
inline Bytes BottomReply(int k1, int k2, char alignment) { return Cat({Text("7H212"), B({k1, k2, alignment, 0})}); }
inline Bytes ExtendedReply(const std::string& items) { return Cat({Text("7H222"), Text(items), B({0x00})}); }
inline const Bytes kTopEmpty = Cat({Text("7H20"), B({0x00})});
inline const Bytes kBottomEmpty = Cat({Text("7H21"), B({0x00})});

}  // namespace wire

// A logo record with the fields given and zero padding.
inline LogoSettingValue MakeLogo(int k1, int k2, int32_t alignment, int lines) {
    LogoSettingValue v{};
    v.keyCode1 = static_cast<uint8_t>(k1);
    v.keyCode2 = static_cast<uint8_t>(k2);
    v.alignment = alignment;
    v.lineCount = static_cast<uint8_t>(lines);
    return v;
}

}  // namespace autocut_test

#endif
