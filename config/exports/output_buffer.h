#ifndef AUTOCUT_CONFIG_OUTPUT_BUFFER_H
#define AUTOCUT_CONFIG_OUTPUT_BUFFER_H

#include <cstdint>
#include <nlohmann/json.hpp>

#include "autocut/config.h"

namespace autocut::config {

// A host's output buffer: one JSON object, NUL-terminated, and the size it
// takes in *length, whatever the result.
class OutputBuffer {
public:
    OutputBuffer(char* buffer, uint32_t capacity, uint32_t* length)
        : buffer_(buffer), capacity_(buffer != nullptr ? capacity : 0), length_(length) {}

    // Whether what a call may write, `bound` bytes with the NUL, fits.
    bool Holds(uint32_t bound) const { return bound <= capacity_; }
    // The refusal of a buffer that does not hold `bound`: nothing written
    // but the size that will do.
    ResultCode Refuse(uint32_t bound) const;
    // Writes `object` when it fits, and its size in any case; `result` is
    // handed back.
    ResultCode Write(const nlohmann::ordered_json& object, ResultCode result) const;

    // The text an object is written as: one line, what is not UTF-8 replaced.
    static std::string Text(const nlohmann::ordered_json& object);

private:
    char* buffer_;
    uint32_t capacity_;
    uint32_t* length_;
};

}  // namespace autocut::config

#endif
