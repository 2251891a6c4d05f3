// ParseExtendedReply over any bytes.
#include "commands/rilo_top_bottom_logo_print_setting.h"
#include "fuzz_support.h"

using namespace autocut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const autocut_fuzz::ExactCopy reply(data, size);
    const CRiloTopBottomLogoPrintSetting set;
    ExtendedLogoSetting record{{9, 9, 9, 9, 9}, 0x12345678};
    const CommandStatus status = set.ParseExtendedReply(reply.data(), reply.size(), &record);
    FUZZ_CHECK(status == CMD_OK || status == CMD_BAD_REPLY || status == CMD_BAD_ARGUMENT);
    FUZZ_CHECK(record.selectMask == 0x12345678);
    for (int k = 0; k < 5; ++k) FUZZ_CHECK(record.item[k] == 0 || record.item[k] == 1 || record.item[k] == 9);
    if (status == CMD_OK) {
        for (int k = 0; k < 5; ++k) FUZZ_CHECK(record.item[k] == 0 || record.item[k] == 1);
    }
    return 0;
}
