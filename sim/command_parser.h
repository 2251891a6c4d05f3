#ifndef AUTOCUT_SIM_COMMAND_PARSER_H
#define AUTOCUT_SIM_COMMAND_PARSER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace autocut::sim {

using Bytes = std::vector<uint8_t>;

// Splits the byte stream of one link into whole commands and data, in any
// split. A command left incomplete is kept for the next bytes; it is given up
// as soon as its bytes stop fitting the form of a command the printer knows
// (so the parse starts again at the next command), and, when the caller tells
// the time, after kQuietDrop without a byte.
class CommandParser {
public:
    using Clock = std::chrono::steady_clock;
    using OnCommand = std::function<void(const uint8_t* command, size_t size)>;

    // Long enough for a host that writes a command in pieces, short against
    // any host's reply timeout.
    static constexpr std::chrono::milliseconds kQuietDrop{500};
    // The most parameter bytes any command the printer knows carries: all
    // 256 customized settings in one command.
    static constexpr size_t kMaxParameters = 1 + 3 * 256;

    // Hands each whole command to onCommand; returns how many bytes were data.
    size_t Feed(const uint8_t* data, size_t size, const OnCommand& onCommand);
    // The same, first dropping an incomplete command whose last byte came
    // more than kQuietDrop before `now`. True in *dropped when it did.
    size_t Feed(const uint8_t* data, size_t size, Clock::time_point now, const OnCommand& onCommand,
                bool* dropped);

    void DropPartial() { pending_.clear(); }
    bool HasPartial() const { return !pending_.empty(); }

    // The three-byte prefixes followed by pL pH and that many bytes.
    static bool IsParameterised(const uint8_t* p);

private:
    // How many of the n bytes at p the command there takes: 0 when more bytes
    // are needed to tell, kNotACommand when the first byte is data.
    static size_t CommandSize(const uint8_t* p, size_t n);
    static bool FitsKnownForm(const uint8_t* p, size_t n, size_t count);

    static constexpr size_t kNotACommand = static_cast<size_t>(-1);

    Bytes pending_;
    Clock::time_point lastByte_{};
};

}  // namespace autocut::sim

#endif
