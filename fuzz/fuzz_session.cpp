// Every export on a fresh engine against a port whose statuses, write
// counts, read chunks and reply bytes all come from the input. Checks the
// invariants of the operations, not only survival: named results, records
// changed only on success, progress as each operation's table gives it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autocut/autocut.h"
#include "fuzz_support.h"

namespace {

const PortStatus kStatuses[] = {PORT_OK,          PORT_OK,         PORT_OK,         PORT_OK,         PORT_NO_DATA,
                                PORT_MORE_DATA,   PORT_STALLED,    PORT_ERR_GENERAL, PORT_ERR_NOT_OPEN, PORT_ERR_OPEN,
                                PORT_ERR_NO_MEMORY, PORT_ERR_IO,   PORT_ERR_OFFLINE, PORT_ERR_COVER, PORT_ERR_PAPER,
                                PORT_ERR_DEVICE,  PORT_ERR_IN_USE, PORT_ERR_CLOSED, 0x8000000Eu,     1u};

// Well-formed replies the port may choose, so the fuzzer reaches the paths
// behind a good reply quickly.
const std::string kReplies[] = {
    std::string("7 \0", 3),          std::string("7'100\x1f" "3\0", 8), std::string("7H202AB112\0", 11),
    std::string("7H212AB2\0", 9),    std::string("7H2221010\x31\0", 11), std::string("7H20\0", 5),
    std::string("7H21\0", 5),        std::string("\0", 1),
};

class FuzzPort : public PrinterPort {
public:
    explicit FuzzPort(FuzzedDataProvider& input) : input_(input) {}

    PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) override {
        FUZZ_CHECK(capacity == 128 && arg == -1 && *count == 0);
        const PortStatus status = input_.PickValueInArray(kStatuses);
        std::string bytes;
        if (input_.ConsumeBool()) {
            bytes = input_.PickValueInArray(kReplies);
        } else {
            bytes = input_.ConsumeRandomLengthString(capacity);
        }
        bytes.resize(std::min<size_t>(bytes.size(), capacity));
        std::memcpy(buffer, bytes.data(), bytes.size());
        // Sometimes a count beyond what was asked, which breaks the contract.
        *count = input_.ConsumeProbability<float>() < 0.02f ? capacity + 50 : static_cast<uint32_t>(bytes.size());
        return status;
    }

    PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) override {
        FUZZ_CHECK(data != nullptr && length > 0 && arg == -1 && *count == 0);
        volatile uint8_t touch = data[length - 1];  // the whole command must be readable
        (void)touch;
        const PortStatus status = input_.PickValueInArray(kStatuses);
        *count = input_.ConsumeBool() ? length : input_.ConsumeIntegralInRange<uint32_t>(0, length + 3);
        return status;
    }

    PortStatus AUTOCUT_PORT_CALL QueryState() override {
        return input_.ConsumeProbability<float>() < 0.9f ? PORT_OK : input_.PickValueInArray(kStatuses);
    }

    PortStatus AUTOCUT_PORT_CALL ClearInput() override { return input_.PickValueInArray(kStatuses); }

private:
    FuzzedDataProvider& input_;
};

bool Named(ResultCode r) {
    const ResultCode named[] = {RESULT_OK,       ERR_UNKNOWN,     ERR_PARAM,      ERR_COMMAND,        ERR_UNKNOWN_KEY,
                                ERR_TOO_MANY_VALUES, ERR_BAD_REPLY, ERR_PORT_5000, ERR_PORT_71,        ERR_NO_RESPONSE,
                                ERR_PORT_60,     ERR_PRINTER,     ERR_NO_MEMORY,  ERR_COMMAND_24,     ERR_BUFFER_TOO_SMALL,
                                ERR_COMMAND_7};
    return std::find(std::begin(named), std::end(named), r) != std::end(named);
}

using Progress = std::vector<int32_t>;

int32_t AUTOCUT_CALL Record(int32_t percent, void* context) {
    static_cast<Progress*>(context)->push_back(percent);
    return 0;
}

// A refused call reports nothing. Otherwise a failed operation has reported
// a beginning of its table and a successful one all of it; one that carries
// on after failures reports all of it either way.
void CheckProgress(const Progress& seen, const Progress& table, ResultCode result, bool registered,
                   bool carriesOn = false) {
    if (!registered || result == ERR_PARAM) {
        FUZZ_CHECK(seen.empty());
        return;
    }
    if (carriesOn) {
        FUZZ_CHECK(seen == table);
        return;
    }
    FUZZ_CHECK(seen.size() <= table.size());
    FUZZ_CHECK(std::equal(seen.begin(), seen.end(), table.begin()));
    FUZZ_CHECK((result == RESULT_OK) == (seen.size() == table.size()));
}

LogoSettingValue Logo(FuzzedDataProvider& input) {
    LogoSettingValue logo;
    std::memset(&logo, 0x5A, sizeof logo);
    logo.keyCode1 = input.ConsumeBool() ? 0 : input.ConsumeIntegral<uint8_t>();
    logo.keyCode2 = input.ConsumeBool() ? 0 : input.ConsumeIntegral<uint8_t>();
    logo.alignment = input.ConsumeIntegralInRange<int32_t>(-1, 3);
    logo.lineCount = input.ConsumeIntegral<uint8_t>();
    return logo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    FuzzPort port(input);
    EngineHandle engine = Initialize(input.ConsumeProbability<float>() < 0.03f ? nullptr : &port);
    FUZZ_CHECK(engine != nullptr);
    Progress progress;
    bool registered = false;

    for (int step = 0; step < 12 && input.remaining_bytes() > 0; ++step) {
        progress.clear();
        switch (input.ConsumeIntegralInRange(0, 8)) {
            case 0: {
                AutoCutLogoSetting setting;
                std::memset(&setting, 0x5A, sizeof setting);
                setting.selectMask = input.ConsumeIntegral<uint32_t>();
                const uint32_t mask = setting.selectMask;
                uint16_t value = 0xBEEF;
                const ResultCode r = GetAutomaticPaperCutSetting(engine, &setting, &value);
                FUZZ_CHECK(Named(r));
                FUZZ_CHECK(setting.selectMask == mask);
                FUZZ_CHECK(setting.top.reserved0[0] == 0x5A && setting.bottom.reserved1[2] == 0x5A);
                CheckProgress(progress, {0, 25, 50, 75, 100}, r, registered, true);
                if (r == RESULT_OK && !(mask & SELECT_BOTTOM)) FUZZ_CHECK(setting.bottom.keyCode1 == 0x5A);
                break;
            }
            case 1:
            case 2: {
                const LogoSettingValue before = Logo(input);
                LogoSettingValue logo = before;
                const bool top = input.ConsumeBool();
                const ResultCode r = top ? GetAutoCutTopLogoSettingValue(engine, &logo)
                                         : GetAutoCutBottomLogoSettingValue(engine, &logo);
                FUZZ_CHECK(Named(r));
                if (r != RESULT_OK) FUZZ_CHECK(std::memcmp(&logo, &before, sizeof logo) == 0);
                if (r == RESULT_OK) {
                    FUZZ_CHECK(logo.alignment >= 0 && logo.alignment <= 2);
                    if (!top) FUZZ_CHECK(logo.lineCount == 0);
                }
                FUZZ_CHECK(logo.reserved0[1] == 0x5A && logo.reserved1[0] == 0x5A);
                CheckProgress(progress, {0, 100}, r, registered);
                break;
            }
            case 3: {
                const uint16_t value = input.ConsumeIntegral<uint16_t>();
                const ResultCode r = input.ConsumeBool() ? SetCloserToAutoCutSetting(engine, &value)
                                                         : SetNotUseThisFunctionSetting(engine);
                FUZZ_CHECK(Named(r));
                CheckProgress(progress, {0, 33, 66, 10, 30, 80, 100, 100}, r, registered);
                break;
            }
            case 4: {
                AutoCutLogoSetting setting;
                std::memset(&setting, 0, sizeof setting);
                setting.top = Logo(input);
                setting.bottom = Logo(input);
                setting.extended30 = input.ConsumeIntegral<int32_t>();
                setting.extended43 = input.ConsumeIntegral<int32_t>();
                setting.selectMask = input.ConsumeIntegral<uint32_t>();
                const AutoCutLogoSetting before = setting;
                const ResultCode r = SetPaperCutPrintLogoSetting(engine, &setting);
                FUZZ_CHECK(Named(r));
                FUZZ_CHECK(std::memcmp(&setting, &before, sizeof setting) == 0);
                const bool bothCleared = (setting.selectMask & SELECT_TOP) && (setting.selectMask & SELECT_BOTTOM) &&
                                         !setting.top.keyCode1 && !setting.top.keyCode2 &&
                                         !setting.bottom.keyCode1 && !setting.bottom.keyCode2;
                const Progress table = bothCleared ? Progress{0, 10, 40, 70, 80, 10, 30, 80, 100, 100}
                                                   : Progress{0, 10, 40, 70, 80, 100};
                CheckProgress(progress, table, r, registered);
                break;
            }
            case 5: {
                const ResultCode r = SetClearPaperCutPrintLogoSetting(engine, input.ConsumeIntegralInRange(-1, 3));
                FUZZ_CHECK(Named(r));
                CheckProgress(progress, {0, 50, 100}, r, registered);
                break;
            }
            case 6:
                FUZZ_CHECK(RegisterCallback(engine, Record, &progress) == RESULT_OK);
                registered = true;
                break;
            case 7:
                FUZZ_CHECK(UnregisterCallback(engine) == RESULT_OK);
                registered = false;
                break;
            default:
                FUZZ_CHECK(RegisterCallback(engine, Record, nullptr) == ERR_PARAM);
                FUZZ_CHECK(GetAutoCutTopLogoSettingValue(nullptr, nullptr) == ERR_PARAM);
                break;
        }
        if (!registered) FUZZ_CHECK(progress.empty());
    }
    Finalize(&engine);
    FUZZ_CHECK(engine == nullptr);
    return 0;
}
