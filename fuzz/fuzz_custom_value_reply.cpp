// The customized-value decoders over any bytes: bounds, and agreement of
// the setting-100 decoder with the general one.
#include "commands/rilo_custum_value.h"
#include "fuzz_support.h"

using namespace autocut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const autocut_fuzz::ExactCopy reply(data, size);
    const CRiloCustumValue set;
    CustomValueEntry entry = CustomValueEntry::Make(7, 0x0707);
    const CommandStatus general = set.ParseCustomValueReply(reply.data(), reply.size(), &entry);
    FUZZ_CHECK(general == CMD_OK || general == CMD_BAD_REPLY || general == CMD_BAD_ARGUMENT);
    if (general != CMD_OK) FUZZ_CHECK(entry.number == 7 && entry.Value() == 0x0707);

    uint16_t value = 0xBEEF;
    const CommandStatus autoCut = set.ParseAutoCutValueReply(reply.data(), reply.size(), &value);
    if (general != CMD_OK) {
        FUZZ_CHECK(autoCut == general);
    } else if (entry.number == 100) {
        FUZZ_CHECK(autoCut == CMD_OK && value == entry.Value());
    } else {
        FUZZ_CHECK(autoCut == CMD_UNEXPECTED_SETTING);
    }
    if (autoCut != CMD_OK) FUZZ_CHECK(value == 0xBEEF);
    return 0;
}
