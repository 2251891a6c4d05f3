// HasAcknowledgement against the plainest statement of what it finds.
#include <algorithm>

#include "commands/velk_cmd_base.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const autocut_fuzz::ExactCopy reply(data, size);
    static const uint8_t ack[] = {0x37, 0x20, 0x00};
    const bool expected = size >= 3 && std::search(data, data + size, ack, ack + 3) != data + size;
    FUZZ_CHECK(autocut::CVelkCmdBase::HasAcknowledgement(reply.data(), reply.size()) == expected);
    return 0;
}
