// A host of autocut-config.dll as the usual Windows C++ toolchain builds one
// (see msvc_host.cpp): no C runtime, the exports bound through
// autocut-config.lib. It applies a document through its own port, which plays
// a printer with both logos, and through a port OpenPrinterPort makes for the
// address on its command line (an autocut-sim on loopback with the same
// settings), and checks each result, the output, the printer afterwards, the
// progress reports with their context, and the stack pointer across every
// call. On 32-bit it makes the calls again from stacks 0, 4, 8 and 12 bytes
// off 16-byte alignment, and checks that the DLL's calls back into the host
// (the port's operations, the progress reports) come on an aligned stack all
// the same: the DLL realigns for itself.
//
// Built with AUTOCUT_HOST_WITHOUT_FIRST_SLOT (host_port.h), it must not pass.
#include "autocut/config.h"
#include "host_checks.h"
#include "host_port.h"
#include "misaligned_call.h"

namespace {

// ---- the printer it plays --------------------------------------------------------

struct Logo {
    uint8_t keyCode1, keyCode2, alignment, lineCount;  // key codes 0, 0: no logo
};

bool SameLogo(const Logo& a, const Logo& b) {
    return a.keyCode1 == b.keyCode1 && a.keyCode2 == b.keyCode2 && a.alignment == b.alignment &&
           a.lineCount == b.lineCount;
}

struct Settings {
    uint16_t cutSetting;
    Logo top, bottom;
    uint8_t extended[5];  // items 0x30, 0x40, 0x41, 0x42, 0x43
};

bool SameSettings(const Settings& a, const Settings& b) {
    return a.cutSetting == b.cutSetting && SameLogo(a.top, b.top) && SameLogo(a.bottom, b.bottom) &&
           Equal(a.extended, b.extended, sizeof a.extended);
}

constexpr uint8_t kExtendedCodes[] = {0x30, 0x40, 0x41, 0x42, 0x43};

// Both logos, as the state file the test's script gives autocut-sim.
constexpr Settings kStart = {513, {32, 33, 1, 5}, {65, 66, 2, 0}, {1, 0, 1, 1, 0}};
constexpr Settings kCutSetTo3 = {3, {32, 33, 1, 5}, {65, 66, 2, 0}, {1, 0, 1, 1, 0}};

// Takes the commands the library sends as the virtual printer does: setting
// mode, setting 100, the logos and the extended items. Anything else is
// counted, so that a command the library garbled cannot pass unseen.
class ReceiptPrinter : public PlayedPrinter {
public:
    void Reset(const Settings& to) {
        settings = to;
        settingMode = false;
        writes = 0;
        unknown = 0;
    }

    uint32_t Take(const uint8_t* command, uint32_t size, uint8_t* reply) override {
        reply_ = reply;
        replySize_ = 0;
        if (size >= 5 && command[1] == '(' && command[2] == 'E' &&
            size - 5u == static_cast<uint32_t>(command[3] | command[4] << 8)) {
            if (command[0] == 0x1D) Customized(command + 5, size - 5);
            if (command[0] == 0x1C) LogoFunction(command + 5, size - 5);
        }
        // The library's reset (ESC S, GS T 0, ESC a 0, ESC ! 0) changes no setting.
        return replySize_;
    }

    Settings settings = kStart;
    bool settingMode = false;
    int32_t writes = 0;   // commands that change a setting
    int32_t unknown = 0;  // parameterised commands not understood

private:
    void Customized(const uint8_t* p, uint32_t count) {
        if (count == 3 && p[0] == 0x01 && p[1] == 'I' && p[2] == 'N') {
            settingMode = true;
            Reply("7 ", 3);  // 0x37 0x20 and the NUL
        } else if (count == 4 && p[0] == 0x02 && p[1] == 'O' && p[2] == 'U' && p[3] == 'T') {
            settingMode = false;
        } else if (count == 4 && p[0] == 0x05 && p[1] == 100 && settingMode) {
            ++writes;
            settings.cutSetting = static_cast<uint16_t>(p[2] | p[3] << 8);
        } else if (count == 2 && p[0] == 0x06 && p[1] == 100) {
            Reply("7'100\x1F", 6);
            Decimal(settings.cutSetting);
            Reply("", 1);
        } else {
            ++unknown;
        }
    }

    void LogoFunction(const uint8_t* p, uint32_t count) {
        const uint8_t selector = count > 2 ? static_cast<uint8_t>(p[2] - '0') : 3;
        if (count < 3 || p[1] != 0x02) {
            ++unknown;
        } else if (p[0] == 0x3D && count == 3 && selector < 2) {
            const Logo& logo = selector == 0 ? settings.top : settings.bottom;
            Reply(selector == 0 ? "7H20" : "7H21", 4);
            if (logo.keyCode1 != 0 || logo.keyCode2 != 0) {
                const uint8_t record[] = {'2', logo.keyCode1, logo.keyCode2, static_cast<uint8_t>('0' + logo.alignment)};
                Reply(reinterpret_cast<const char*>(record), 4);
                if (selector == 0) Decimal(logo.lineCount);
            }
            Reply("", 1);
        } else if (p[0] == 0x3D && count == 3 && selector == 2) {
            Reply("7H222", 5);
            for (uint8_t item : settings.extended) Reply(item ? "1" : "0", 1);
            Reply("", 1);
        } else if (p[0] == 0x3C && count == 6 && selector < 2 && p[3] == 'C' && p[4] == 'L' && p[5] == 'R') {
            ++writes;
            (selector == 0 ? settings.top : settings.bottom) = Logo{0, 0, 0, 0};
        } else if ((p[0] == 0x3E && count == 6) || (p[0] == 0x3F && count == 5)) {
            ++writes;
            const Logo logo = {p[2], p[3], static_cast<uint8_t>(p[4] - '0'), p[0] == 0x3E ? p[5] : uint8_t{0}};
            (p[0] == 0x3E ? settings.top : settings.bottom) = logo;
        } else if (p[0] == 0x40 && count >= 4 && count % 2 == 0) {
            ++writes;
            for (uint32_t at = 2; at < count; at += 2) {
                uint32_t k = 0;
                while (k < sizeof kExtendedCodes && kExtendedCodes[k] != p[at]) ++k;
                if (k == sizeof kExtendedCodes) {
                    ++unknown;
                    return;
                }
                settings.extended[k] = p[at + 1] == '1' ? 1 : 0;
            }
        } else {
            ++unknown;
        }
    }

    void Reply(const char* bytes, uint32_t size) {
        for (uint32_t i = 0; i < size && replySize_ < AUTOCUT_READ_CAPACITY; ++i) reply_[replySize_++] = bytes[i];
    }

    void Decimal(uint32_t value) {
        char digits[6];
        uint32_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n != 0) Reply(&digits[--n], 1);
    }

    uint8_t* reply_ = nullptr;
    uint32_t replySize_ = 0;
};

// Setting 100 written as 3, and the logos written back after it.
constexpr uint8_t kSet100To3[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, 0x03, 0x00};
constexpr uint8_t kRestoreTop[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, 32, 33, '1', 5};
constexpr uint8_t kRestoreBottom[] = {0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02, 65, 66, '2'};

// ---- what the calls write ---------------------------------------------------------

constexpr const char* kDocumentAt513 =
    "{\"schema\":1,\"cutSetting\":513,\"top\":{\"keyCode1\":32,\"keyCode2\":33,\"alignment\":1,\"lineCount\":5},"
    "\"bottom\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2},\"extended30\":true,\"extended40\":false,"
    "\"extended41\":true,\"extended42\":true,\"extended43\":false}";
constexpr const char* kConfigurationAt3 =
    "{\"schema\":1,\"cutSetting\":3,\"top\":{\"keyCode1\":32,\"keyCode2\":33,\"alignment\":1,\"lineCount\":5},"
    "\"bottom\":{\"keyCode1\":65,\"keyCode2\":66,\"alignment\":2},\"extended30\":true,\"extended40\":false,"
    "\"extended41\":true,\"extended42\":true,\"extended43\":false}";
constexpr const char* kChangedTo3 =
    "\"outcome\":\"changed\",\"result\":\"RESULT_OK\",\"code\":1,"
    "\"changes\":[{\"field\":\"cutSetting\",\"from\":513,\"to\":3}],\"unmet\":[],\"cleared\":[],\"atRisk\":[],"
    "\"mayBeInSettingMode\":false,\"configuration\":";
constexpr const char* kUnchangedAt3 =
    "\"outcome\":\"unchanged\",\"result\":\"RESULT_OK\",\"code\":1,\"changes\":[],\"unmet\":[],\"cleared\":[],"
    "\"atRisk\":[],\"mayBeInSettingMode\":false,\"configuration\":";

constexpr const char* kCutTo3 = "{\"schema\":1,\"cutSetting\":3}";

// Output buffers are globals: a frame of 64 KiB would need the stack probe of
// the C runtime this host has not got. One byte more, to see that none is
// written past a full capacity.
char g_output[AUTOCUT_CONFIG_OUTPUT_CAPACITY + 1];
char g_expected[4096];

// g_expected := the parts, one after the other.
template <uint32_t N>
const char* Expect(const char* const (&parts)[N]) {
    uint32_t at = 0;
    for (const char* part : parts) {
        for (uint32_t i = 0; part[i] != 0 && at + 1 < sizeof g_expected; ++i) g_expected[at++] = part[i];
    }
    g_expected[at] = 0;
    return g_expected;
}

constexpr uint8_t kFill = 0xA5;

void FillOutput() { memset(g_output, kFill, sizeof g_output); }

// The output is `expected`, NUL-terminated, *length its size, and nothing after it written.
void CheckOutput(const char* expected, uint32_t length, const char* what) {
    const uint32_t size = Length(expected) + 1;
    const bool same = Equal(g_output, expected, size);
    Check(same && length == size && static_cast<uint8_t>(g_output[size]) == kFill, what);
    if (!same) {
        g_output[sizeof g_output - 1] = 0;
        Print("  got: ");
        Print(g_output);
        Print("\n");
    }
}

// The output is one NUL-terminated text within `capacity`, and *length its size.
bool OutputOfLength(uint32_t length, uint32_t capacity) {
    return length >= 1 && length <= capacity && g_output[length - 1] == 0 && Length(g_output) == length - 1;
}

// ---- progress ------------------------------------------------------------------------

struct Progress {
    int32_t values[64];
    uint32_t count;
    bool wrongContext;
    uint32_t misaligned;  // reports made on a stack not 16-byte aligned
};

Progress g_progress;

void ResetProgress() { memset(&g_progress, 0, sizeof g_progress); }

// Declared stdcall on 32-bit, as the header's typedef is: called otherwise, it
// would take its arguments off a stack its caller still counts on.
int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    if (!CALLED_ON_ALIGNED_STACK()) ++g_progress.misaligned;
    Progress* progress = static_cast<Progress*>(context);
    if (progress != &g_progress) {
        g_progress.wrongContext = true;
        return 0;
    }
    if (progress->count < sizeof progress->values / sizeof progress->values[0]) {
        progress->values[progress->count] = percent;
    }
    ++progress->count;
    return 0;
}

// 0 first, rising, 100 once at the end.
bool ProgressRoseTo100() {
    const uint32_t n = g_progress.count;
    if (n < 2 || n > sizeof g_progress.values / sizeof g_progress.values[0]) return false;
    if (g_progress.values[0] != 0 || g_progress.values[n - 1] != 100) return false;
    for (uint32_t i = 1; i < n; ++i) {
        if (g_progress.values[i] < g_progress.values[i - 1]) return false;
        if (g_progress.values[i] == 100 && i != n - 1) return false;
    }
    return true;
}

void CheckProgress() {
    Check(!g_progress.wrongContext, "every report comes with the context given");
    Check(ProgressRoseTo100(), "the reports rise from 0 to 100, and 100 comes once, at the end");
    Check(g_progress.misaligned == 0, "every report comes on a 16-byte aligned stack");
}

// ---- through the host's own port ----------------------------------------------------

// Calls that write nothing to the printer, whatever it holds.
struct Refusal {
    const char* name;
    bool withPort;
    const char* desired;
    uint32_t flags;
    uint32_t capacity;
    ResultCode result;
};

// clang-format off
constexpr Refusal kRefusals[] = {
    {"no port", false, kCutTo3, 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, ERR_PARAM},
    {"no document", true, nullptr, 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, ERR_PARAM},
    {"an unknown flag", true, kCutTo3, 0x2, AUTOCUT_CONFIG_OUTPUT_CAPACITY, ERR_PARAM},
    {"not JSON", true, "{\"schema\":1,", 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, ERR_DOCUMENT},
    {"out of range", true, "{\"schema\":1,\"cutSetting\":65536}", 0, AUTOCUT_CONFIG_OUTPUT_CAPACITY, ERR_DOCUMENT},
    {"no buffer at all", true, kCutTo3, 0, 0, ERR_OUTPUT_TOO_SMALL},
    {"a buffer of 64 bytes", true, kCutTo3, 0, 64, ERR_OUTPUT_TOO_SMALL},
    {"a dry run", true, kCutTo3, AUTOCUT_APPLY_DRY_RUN, AUTOCUT_CONFIG_OUTPUT_CAPACITY, RESULT_OK},
};
// clang-format on

void ApplyRefused(HostPort& port, ReceiptPrinter& printer) {
    for (const Refusal& refusal : kRefusals) {
        g_session = refusal.name;
        port.Reset();
        printer.Reset(kStart);
        FillOutput();
        uint32_t length = 0;
        ResultCode result = 0;
        CALL_KEEPS_STACK(result = ApplyConfigurationDocument(refusal.withPort ? port.ForLibrary() : nullptr,
                                                             refusal.desired, refusal.flags, nullptr, nullptr,
                                                             nullptr, g_output, refusal.capacity, &length));
        Check(result == refusal.result, "the result");
        Check(printer.writes == 0 && SameSettings(printer.settings, kStart), "the printer is left as it was");
        if (refusal.result != RESULT_OK) Check(port.wireLength == 0, "not a byte to the printer");
        Check(static_cast<uint8_t>(g_output[refusal.capacity]) == kFill, "nothing written past the capacity");
        if (refusal.result == ERR_OUTPUT_TOO_SMALL) {
            Check(length > refusal.capacity && length <= AUTOCUT_CONFIG_OUTPUT_CAPACITY,
                  "*length is a capacity that will do");
        } else {
            Check(OutputOfLength(length, refusal.capacity), "*length is the output's size");
        }
    }
}

void ApplyThroughOwnPort() {
    ReceiptPrinter printer;
    HostPort port(printer);
    ApplyRefused(port, printer);

    g_session = "get, own port";
    port.Reset();
    printer.Reset(kStart);
    FillOutput();
    uint32_t length = 0;
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = GetConfigurationDocument(port.ForLibrary(), g_output, sizeof g_output, &length));
    Check(result == RESULT_OK, "GetConfigurationDocument");
    CheckOutput(kDocumentAt513, length, "the printer's whole document");
    Check(printer.writes == 0, "a read writes nothing");

    // The size to ask for first, then a buffer of exactly that size.
    g_session = "apply, own port";
    port.Reset();
    uint32_t needed = 0;
    CALL_KEEPS_STACK(result = ApplyConfigurationDocument(port.ForLibrary(), kCutTo3, 0, nullptr, nullptr, nullptr,
                                                         nullptr, 0, &needed));
    Check(result == ERR_OUTPUT_TOO_SMALL && port.calls == 0, "a capacity of 0 gives the size, and sends nothing");
    const volatile int32_t stop = 0;
    ResetProgress();
    FillOutput();
    CALL_KEEPS_STACK(result = ApplyConfigurationDocument(port.ForLibrary(), kCutTo3, 0, OnProgress, &g_progress,
                                                         &stop, g_output, needed, &length));
    port.TakeCommand();
    Check(result == RESULT_OK, "ApplyConfigurationDocument");
    CheckOutput(Expect({"{\"schema\":1,", kChangedTo3, kConfigurationAt3, "}"}), length,
                "the outcome: changed, nothing left cleared, the printer read back");
    Check(SameSettings(printer.settings, kCutSetTo3), "setting 100 is 3 and both logos are as they were");
    Check(!printer.settingMode && printer.unknown == 0, "setting mode left, every command understood");
    const uint32_t set = port.Find(B(kSet100To3), 0);
    Check(set < port.wireLength && port.Find(B(kRestoreTop), set) < port.wireLength &&
              port.Find(B(kRestoreBottom), set) < port.wireLength,
          "both logos written back after setting 100");
    Check(!port.wrongArguments, "the port's operations get the arguments the header gives");
    CheckProgress();

    g_session = "apply again, own port";
    port.Reset();
    printer.writes = 0;
    ResetProgress();
    FillOutput();
    CALL_KEEPS_STACK(result = ApplyConfigurationDocument(port.ForLibrary(), kCutTo3, 0, OnProgress, &g_progress,
                                                         nullptr, g_output, sizeof g_output, &length));
    Check(result == RESULT_OK, "ApplyConfigurationDocument");
    CheckOutput(Expect({"{\"schema\":1,", kUnchangedAt3, kConfigurationAt3, "}"}), length, "the outcome: unchanged");
    Check(printer.writes == 0, "a printer already so gets no write");
    CheckProgress();

    g_session = "diff, own port";
    port.Reset();
    FillOutput();
    CALL_KEEPS_STACK(result = DiffConfigurationDocument(port.ForLibrary(), kCutTo3, g_output, sizeof g_output,
                                                        &length));
    Check(result == RESULT_OK, "DiffConfigurationDocument");
    CheckOutput("{\"schema\":1,\"result\":\"RESULT_OK\",\"code\":1,\"differs\":false,\"changes\":[],\"plan\":[]}",
                length, "no difference");
    Check(printer.writes == 0, "a diff writes nothing");
}

// ---- through OpenPrinterPort -----------------------------------------------------

// The address is the last word of the command line.
const char* AddressGiven() {
    const char* line = GetCommandLineA();
    const char* word = line;
    for (const char* at = line; *at != 0; ++at) {
        if (*at == ' ') word = at + 1;
    }
    return word;
}

void ApplyThroughOpenedPort(const char* address) {
    g_session = "apply, opened port";
    char error[256];
    PrinterPort* port = nullptr;
    CALL_KEEPS_STACK(port = OpenPrinterPort(address, 0, error, sizeof error));
    Check(port != nullptr, "OpenPrinterPort of the simulator's address");
    if (port == nullptr) {
        Print(error);
        Print("\n");
        return;
    }
    uint32_t length = 0;
    ResultCode result = 0;
    ResetProgress();
    FillOutput();
    CALL_KEEPS_STACK(result = ApplyConfigurationDocument(port, kCutTo3, 0, OnProgress, &g_progress, nullptr,
                                                         g_output, sizeof g_output, &length));
    Check(result == RESULT_OK, "ApplyConfigurationDocument");
    CheckOutput(Expect({"{\"schema\":1,\"port\":\"", address, "\",", kChangedTo3, kConfigurationAt3, "}"}), length,
                "the outcome: changed, both logos kept, the printer read back");
    CheckProgress();

    g_session = "get, opened port";
    FillOutput();
    CALL_KEEPS_STACK(result = GetConfigurationDocument(port, g_output, sizeof g_output, &length));
    Check(result == RESULT_OK, "GetConfigurationDocument");
    CheckOutput(kConfigurationAt3, length, "what the simulator holds now");
    CALL_KEEPS_STACK(ClosePrinterPort(port));
    CALL_KEEPS_STACK(ClosePrinterPort(nullptr));
}

struct Address {
    const char* text;
    uint32_t capacity;
};

constexpr Address kRefusedAddresses[] = {
    {"", 256}, {"nonsense://printer", 256}, {"tcp://127.0.0.1:65536", 256}, {"nonsense://printer", 8},
    {"nonsense://printer", 0},
};

void OpenRefused() {
    g_session = "refused addresses";
    for (const Address& address : kRefusedAddresses) {
        char error[256];
        memset(error, kFill, sizeof error);
        PrinterPort* port = nullptr;
        CALL_KEEPS_STACK(port = OpenPrinterPort(address.text, 0, address.capacity ? error : nullptr, address.capacity));
        Check(port == nullptr, address.text);
        if (address.capacity == 0) continue;
        uint32_t size = 0;
        while (size < address.capacity && error[size] != 0) ++size;
        Check(size > 0 && size < address.capacity, "a reason, NUL-terminated within the capacity");
        Check(address.capacity == sizeof error || size == address.capacity - 1, "a long reason is cut to the capacity");
        Check(address.capacity == sizeof error || static_cast<uint8_t>(error[address.capacity]) == kFill,
              "nothing written past the capacity");
    }
}

#ifndef _WIN64
// ---- from a stack off 16-byte alignment ---------------------------------------------

const char* const kOffsetSessions[] = {"stack 0 bytes off", "stack 4 bytes off", "stack 8 bytes off",
                                       "stack 12 bytes off"};

// Every export, through the host's port and through an opened one, from a
// stack `offset` bytes above a 16-byte boundary.
void CallsFromStackOff(uint32_t offset, const char* address) {
    g_session = kOffsetSessions[offset / 4];
    Check(((CallOff(offset, StackAtEntry, 0u) + 4) & 15) == offset, "the call is made from the stack asked for");

    ReceiptPrinter printer;
    HostPort port(printer);
    printer.Reset(kStart);
    port.Reset();
    ResetProgress();
    FillOutput();
    uint32_t length = 0;
    ResultCode result = CallOff(offset, ApplyConfigurationDocument, port.ForLibrary(), kCutTo3, 0u, OnProgress,
                                &g_progress, nullptr, g_output, sizeof g_output, &length);
    Check(result == RESULT_OK, "ApplyConfigurationDocument");
    CheckOutput(Expect({"{\"schema\":1,", kChangedTo3, kConfigurationAt3, "}"}), length, "the outcome: changed");
    Check(SameSettings(printer.settings, kCutSetTo3), "setting 100 is 3 and both logos are as they were");
    CheckProgress();
    FillOutput();
    result = CallOff(offset, GetConfigurationDocument, port.ForLibrary(), g_output, sizeof g_output, &length);
    Check(result == RESULT_OK, "GetConfigurationDocument");
    CheckOutput(kConfigurationAt3, length, "the printer's whole document");
    FillOutput();
    result = CallOff(offset, DiffConfigurationDocument, port.ForLibrary(), kCutTo3, g_output, sizeof g_output, &length);
    Check(result == RESULT_OK, "DiffConfigurationDocument");
    CheckOutput("{\"schema\":1,\"result\":\"RESULT_OK\",\"code\":1,\"differs\":false,\"changes\":[],\"plan\":[]}",
                length, "no difference");
    Check(port.calls > 0 && port.misalignedCalls == 0, "every operation of the port is called on an aligned stack");

    char error[256];
    PrinterPort* opened = CallOff(offset, OpenPrinterPort, address, 0u, error, sizeof error);
    Check(opened != nullptr, "OpenPrinterPort of the simulator's address");
    if (opened == nullptr) return;
    ResetProgress();
    FillOutput();
    result = CallOff(offset, ApplyConfigurationDocument, opened, kCutTo3, 0u, OnProgress, &g_progress, nullptr,
                     g_output, sizeof g_output, &length);
    Check(result == RESULT_OK, "ApplyConfigurationDocument");
    CheckOutput(Expect({"{\"schema\":1,\"port\":\"", address, "\",", kUnchangedAt3, kConfigurationAt3, "}"}), length,
                "the outcome: unchanged");
    CheckProgress();
    FillOutput();
    result = CallOff(offset, GetConfigurationDocument, opened, g_output, sizeof g_output, &length);
    Check(result == RESULT_OK, "GetConfigurationDocument");
    CheckOutput(kConfigurationAt3, length, "what the simulator holds");
    CallOff(offset, ClosePrinterPort, opened);
}
#endif

}  // namespace

// The process starts here: there is no C runtime to call main.
extern "C" void HostEntry() {
    StartHost();
    ApplyThroughOwnPort();
    const char* address = AddressGiven();
    Check(Equal(address, "tcp://", 6), "an address on the command line");
    ApplyThroughOpenedPort(address);
    OpenRefused();
#ifndef _WIN64
    for (uint32_t offset = 0; offset < 16; offset += 4) CallsFromStackOff(offset, address);
#endif
    EndHost();
}
