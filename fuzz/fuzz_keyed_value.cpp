// ReadKeyedValue over any bytes, with the customized-value header.
#include "commands/velk_cmd_base.h"
#include "fuzz_support.h"

using namespace autocut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const autocut_fuzz::ExactCopy reply(data, size);
    static const uint8_t header[] = {0x37, 0x27};
    const ReplyHeader two{2, header};
    KeyedValue out{0xAB, 0xCDEF};
    const CommandStatus status = CVelkCmdBase::ReadKeyedValue(&two, reply.data(), reply.size(), &out);
    FUZZ_CHECK(status == CMD_OK || status == CMD_BAD_REPLY || status == CMD_BAD_ARGUMENT);
    if (status != CMD_OK) {
        FUZZ_CHECK(out.number == 0xAB && out.value == 0xCDEF);
    } else {
        // The header, digits, 1F, digits, NUL are all there.
        FUZZ_CHECK(size >= 6);
    }
    return 0;
}
