#include "command_parser.h"

namespace autocut::sim {

namespace {

// The printer's own copy of the bytes, apart from src/commands/wire_bytes.h on purpose: it checks the library's.
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t GS = 0x1D;
constexpr uint8_t FS = 0x1C;

// A parameterised command the printer knows: its parameter counts
// (minCount, minCount + step, ... up to maxCount) and the bytes that must
// follow the function byte, '?' for any.
struct Form {
    uint8_t prefix;
    uint8_t kind;
    uint8_t function;
    uint16_t minCount;
    uint16_t maxCount;
    uint16_t step;
    const char* fixed;
};

constexpr Form kForms[] = {
    {GS, 0x45, 0x01, 3, 3, 1, "IN"},
    {GS, 0x45, 0x02, 4, 4, 1, "OUT"},
    {GS, 0x45, 0x05, 4, CommandParser::kMaxParameters, 3, ""},
    {GS, 0x45, 0x06, 2, 2, 1, ""},
    {FS, 0x45, 0x3C, 6, 6, 1, "\x02?CLR"},
    {FS, 0x45, 0x3D, 3, 3, 1, "\x02"},
    {FS, 0x45, 0x3E, 6, 6, 1, "\x02"},
    {FS, 0x45, 0x3F, 5, 5, 1, "\x02"},
    {FS, 0x45, 0x40, 4, CommandParser::kMaxParameters, 2, "\x02"},
};

}  // namespace

bool CommandParser::IsParameterised(const uint8_t* p) {
    return (p[0] == GS && p[1] == 0x28 && (p[2] == 0x45 || p[2] == 0x46)) || (p[0] == FS && p[1] == 0x28 && p[2] == 0x45);
}

size_t CommandParser::Feed(const uint8_t* data, size_t size, const OnCommand& onCommand) {
    pending_.insert(pending_.end(), data, data + size);
    size_t printed = 0;
    size_t at = 0;
    while (at < pending_.size()) {
        const size_t n = CommandSize(pending_.data() + at, pending_.size() - at);
        if (n == 0) break;  // wait for the rest of the command
        if (n == kNotACommand) {
            ++printed;
            ++at;
            continue;
        }
        onCommand(pending_.data() + at, n);
        at += n;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return printed;
}

size_t CommandParser::Feed(const uint8_t* data, size_t size, Clock::time_point now, const OnCommand& onCommand,
                           bool* dropped) {
    const bool stale = !pending_.empty() && now - lastByte_ > kQuietDrop;
    if (stale) pending_.clear();
    if (dropped) *dropped = stale;
    if (size > 0) lastByte_ = now;
    return Feed(data, size, onCommand);
}

bool CommandParser::FitsKnownForm(const uint8_t* p, size_t n, size_t count) {
    if (count > kMaxParameters) return false;
    if (count == 0 || n < 6) return true;  // no function byte (yet): bytes after the command are not its own
    for (const Form& form : kForms) {
        if (form.prefix != p[0] || form.kind != p[2] || form.function != p[5]) continue;
        if (count < form.minCount || count > form.maxCount || (count - form.minCount) % form.step != 0) return false;
        for (size_t i = 0; form.fixed[i] != '\0' && 6 + i < n && 1 + i < count; ++i) {
            if (form.fixed[i] != '?' && static_cast<uint8_t>(form.fixed[i]) != p[6 + i]) return false;
        }
        return true;
    }
    return true;  // a function the printer does not model: taken whole and ignored
}

size_t CommandParser::CommandSize(const uint8_t* p, size_t n) {
    if (p[0] == ESC) {
        if (n < 2) return 0;
        switch (p[1]) {
            case 0x53: return 2;                         // ESC S
            case 0x21: case 0x4D: case 0x25: case 0x61:  // ESC ! n, ESC M n, ESC % n, ESC a n
                return n < 3 ? 0 : 3;
            default: return kNotACommand;
        }
    }
    if (p[0] == FS) {
        if (n < 2) return 0;
        if (p[1] == 0x2E) return 2;  // FS .
        if (p[1] != 0x28) return kNotACommand;
    }
    if (p[0] == GS) {
        if (n < 2) return 0;
        if (p[1] == 0x54) return n < 3 ? 0 : 3;  // GS T n
        if (p[1] != 0x28) return kNotACommand;
    }
    if (p[0] == GS || p[0] == FS) {
        if (n < 3) return 0;
        if (!IsParameterised(p)) return kNotACommand;
        if (n < 5) return 0;
        const size_t count = p[3] + 256u * p[4];
        // Judged on the bytes there are, so the verdict is the same in any split.
        if (!FitsKnownForm(p, n, count)) return kNotACommand;
        return n < 5 + count ? 0 : 5 + count;
    }
    return kNotACommand;
}

}  // namespace autocut::sim
