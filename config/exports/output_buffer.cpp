#include "output_buffer.h"

#include <cstring>
#include <limits>

namespace autocut::config {

ResultCode OutputBuffer::Refuse(uint32_t bound) const {
    *length_ = bound;
    return ERR_OUTPUT_TOO_SMALL;
}

ResultCode OutputBuffer::Write(const nlohmann::ordered_json& object, ResultCode result) const {
    const std::string text = Text(object);
    const size_t size = text.size() + 1;
    *length_ = size <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(size)
                                                            : std::numeric_limits<uint32_t>::max();
    if (size <= capacity_) std::memcpy(buffer_, text.c_str(), size);
    return result;
}

std::string OutputBuffer::Text(const nlohmann::ordered_json& object) {
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace autocut::config
