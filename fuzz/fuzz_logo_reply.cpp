// ParseLogoReply over any bytes; the first byte picks the request answered.
#include "commands/rilo_top_bottom_logo_print_setting.h"
#include "fuzz_support.h"

using namespace autocut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const CommandKey keys[] = {100, 101, 102, 0};
    const CommandKey key = keys[data[0] % 4];
    const autocut_fuzz::ExactCopy reply(data + 1, size - 1);
    const CRiloTopBottomLogoPrintSetting set;
    LogoSettingValue record;
    std::memset(&record, 0x5A, sizeof record);
    const CommandStatus status = set.ParseLogoReply(reply.data(), reply.size(), key, &record);
    FUZZ_CHECK(status == CMD_OK || status == CMD_BAD_REPLY || status == CMD_BAD_ARGUMENT ||
               status == CMD_UNKNOWN_KEY);
    FUZZ_CHECK(record.reserved0[0] == 0x5A && record.reserved0[1] == 0x5A && record.reserved1[0] == 0x5A);
    if (status == CMD_OK) {
        FUZZ_CHECK(key == 100 || key == 101);
        FUZZ_CHECK(record.alignment >= 0 && record.alignment <= 2);
        if (key == 101) FUZZ_CHECK(record.lineCount == 0);
    }
    return 0;
}
