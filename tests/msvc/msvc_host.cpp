// A host as the usual Windows C++ toolchain builds one: clang for the MSVC ABI
// (its vtable layout, thiscall members, stdcall exports on 32-bit), no C
// runtime, the port a class derived from PrinterPort, the exports bound
// through autocut.lib. It runs one session through those bindings and the same
// session again through GetProcAddress by name and by ordinal, and checks each
// export's result, the bytes on the wire, the records (padding included), the
// progress reports and the stack pointer across every call.
//
// Built with AUTOCUT_HOST_WITHOUT_FIRST_SLOT (host_port.h), it must not pass.
#include "autocut/autocut.h"
#include "host_checks.h"
#include "host_port.h"

namespace {

bool AllBytesAre(const void* data, uint32_t size, uint8_t value) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < size; ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

// ---- the printer's side, byte by byte -------------------------------------------

constexpr uint8_t kReset[] = {0x1B, 0x53, 0x1D, 0x54, 0x00, 0x1B, 0x61, 0x00, 0x1B, 0x21, 0x00};
constexpr uint8_t kEnter[] = {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E};
constexpr uint8_t kExit[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54};
constexpr uint8_t kAsk100[] = {0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, 0x64};
constexpr uint8_t kAskTop[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30};
constexpr uint8_t kAskBottom[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};
constexpr uint8_t kAskExtended[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32};
constexpr uint8_t kClearTop[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x30, 0x43, 0x4C, 0x52};
constexpr uint8_t kClearBottom[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x31, 0x43, 0x4C, 0x52};
constexpr uint8_t kSet100Of258[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, 0x02, 0x01};
constexpr uint8_t kSet100Of0[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, 0x00, 0x00};
constexpr uint8_t kSetTop[] = {0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, 0x41, 0x42, '1', 3};
constexpr uint8_t kSetBottom[] = {0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02, 0x43, 0x44, '2'};
constexpr uint8_t kSetExtended[] = {0x1C, 0x28, 0x45, 12,  0x00, 0x40, 0x02, 0x30, '1',
                                    0x40, '0',  0x41, '1', 0x42, '0',  0x43, '1'};

constexpr uint8_t kAck[] = {0x37, 0x20, 0x00};
constexpr uint8_t kValue513[] = {0x37, 0x27, '1', '0', '0', 0x1F, '5', '1', '3', 0x00};
constexpr uint8_t kTopReply[] = {'7', 'H', '2', '0', '2', 0x20, 0x21, '1', '5', 0x00};
constexpr uint8_t kBottomReply[] = {'7', 'H', '2', '1', '2', 0x41, 0x42, '2', 0x00};
constexpr uint8_t kExtendedReply[] = {'7', 'H', '2', '2', '2', '1', '0', '1', '1', '0', 0x00};

struct Answer {
    Bytes request;
    Bytes reply;
};

constexpr Answer kAnswers[] = {
    {B(kEnter), B(kAck)},
    {B(kAsk100), B(kValue513)},
    {B(kAskTop), B(kTopReply)},
    {B(kAskBottom), B(kBottomReply)},
    {B(kAskExtended), B(kExtendedReply)},
};

// Answers the requests of kAnswers; others get no answer.
class ScriptedReplies : public PlayedPrinter {
public:
    uint32_t Take(const uint8_t* command, uint32_t size, uint8_t* reply) override {
        for (const Answer& answer : kAnswers) {
            if (answer.request.size == size && Equal(answer.request.data, command, size)) {
                memcpy(reply, answer.reply.data, answer.reply.size);
                return answer.reply.size;
            }
        }
        return 0;
    }
};

// ---- the exports, three ways ----------------------------------------------------

// A pointer for each export, named as it is.
struct Api {
#define API_POINTER(name, ordinal) decltype(&::name) name;
    AUTOCUT_EXPORT_LIST(API_POINTER)
#undef API_POINTER
};

const char* ByOrdinal(uint32_t ordinal) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(ordinal)); }

void* Find(Handle dll, const HostExport& e, bool byOrdinal) {
    return GetProcAddress(dll, byOrdinal ? ByOrdinal(e.ordinal) : e.name);
}

template <typename F>
void Bind(F& slot, Handle dll, const HostExport& e, bool byOrdinal) {
    slot = reinterpret_cast<F>(Find(dll, e, byOrdinal));
}

Api Resolve(Handle dll, bool byOrdinal) {
    Api api;
#define API_BIND(name, ordinal) Bind(api.name, dll, HostExport{#name, ordinal}, byOrdinal);
    AUTOCUT_EXPORT_LIST(API_BIND)
#undef API_BIND
    return api;
}

bool Complete(const Api& api) {
    bool complete = true;
#define API_FOUND(name, ordinal) complete = complete && api.name != nullptr;
    AUTOCUT_EXPORT_LIST(API_FOUND)
#undef API_FOUND
    return complete;
}

// ---- one session ---------------------------------------------------------------------

constexpr int32_t kEnd = -1;

struct Progress {
    // The reports are exactly `expected`, up to its kEnd.
    template <uint32_t N>
    bool Is(const int32_t (&expected)[N]) const {
        uint32_t n = 0;
        while (n < N && expected[n] != kEnd) ++n;
        return count == n && Equal(values, expected, n * sizeof(int32_t));
    }

    int32_t values[16];
    uint32_t count;
};

int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    Progress* progress = static_cast<Progress*>(context);
    if (progress->count < sizeof progress->values / sizeof progress->values[0]) {
        progress->values[progress->count] = percent;
    }
    ++progress->count;
    return 0;
}

constexpr uint8_t kFill = 0xA5;

bool LogoIs(const LogoSettingValue& logo, uint8_t key1, uint8_t key2, int32_t alignment, uint8_t lines) {
    return logo.keyCode1 == key1 && logo.keyCode2 == key2 && logo.alignment == alignment && logo.lineCount == lines;
}

bool PaddingUntouched(const LogoSettingValue& logo) {
    return AllBytesAre(logo.reserved0, sizeof logo.reserved0, kFill) &&
           AllBytesAre(logo.reserved1, sizeof logo.reserved1, kFill);
}

// One operation: the call (which checks what it reads back), then the wire
// (the commands up to the first empty one), the ClearInput calls and the
// progress reports (up to kEnd) it must give.
struct Operation {
    const char* name;
    ResultCode (*run)(const Api& api, EngineHandle handle);
    Bytes commands[8];
    int32_t clears;
    int32_t progress[12];
};

// One logo read: the record as the printer reported it, its padding untouched.
ResultCode ReadLogo(decltype(&GetAutoCutTopLogoSettingValue) read, EngineHandle handle, uint8_t key1, uint8_t key2,
                    int32_t alignment, uint8_t lines) {
    LogoSettingValue logo;
    memset(&logo, kFill, sizeof logo);
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = read(handle, &logo));
    Check(LogoIs(logo, key1, key2, alignment, lines), "the logo as the printer reported it");
    Check(PaddingUntouched(logo), "the logo record's padding is untouched");
    return result;
}

ResultCode ReadTop(const Api& api, EngineHandle handle) {
    return ReadLogo(api.GetAutoCutTopLogoSettingValue, handle, 0x20, 0x21, 1, 5);
}

// The bottom logo has no line count.
ResultCode ReadBottom(const Api& api, EngineHandle handle) {
    return ReadLogo(api.GetAutoCutBottomLogoSettingValue, handle, 0x41, 0x42, 2, 0);
}

ResultCode ReadEverything(const Api& api, EngineHandle handle) {
    AutoCutLogoSetting setting;
    memset(&setting, kFill, sizeof setting);
    setting.selectMask = 0x31F;
    uint16_t value = 0;
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = api.GetAutomaticPaperCutSetting(handle, &setting, &value));
    Check(value == 513, "setting 100 as the printer reported it");
    Check(LogoIs(setting.top, 0x20, 0x21, 1, 5) && LogoIs(setting.bottom, 0x41, 0x42, 2, 0), "both logos");
    Check(setting.extended30 == 1 && setting.extended40 == 0 && setting.extended41 == 1 && setting.extended42 == 1 &&
              setting.extended43 == 0,
          "the extended items in their fields");
    Check(setting.selectMask == 0x31F, "selectMask unchanged");
    Check(PaddingUntouched(setting.top) && PaddingUntouched(setting.bottom), "the logo records' padding is untouched");
    return result;
}

ResultCode SetCloser(const Api& api, EngineHandle handle) {
    const uint16_t value = 258;
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = api.SetCloserToAutoCutSetting(handle, &value));
    return result;
}

ResultCode SetLogos(const Api& api, EngineHandle handle) {
    AutoCutLogoSetting setting;
    memset(&setting, kFill, sizeof setting);
    setting.top.keyCode1 = 0x41;
    setting.top.keyCode2 = 0x42;
    setting.top.alignment = 1;
    setting.top.lineCount = 3;
    setting.bottom.keyCode1 = 0x43;
    setting.bottom.keyCode2 = 0x44;
    setting.bottom.alignment = 2;
    setting.bottom.lineCount = 9;
    setting.extended30 = 1;
    setting.extended40 = 0;
    setting.extended41 = 7;
    setting.extended42 = 0;
    setting.extended43 = 1;
    setting.selectMask = 0x31F;
    AutoCutLogoSetting before;
    memcpy(&before, &setting, sizeof setting);
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = api.SetPaperCutPrintLogoSetting(handle, &setting));
    Check(Equal(&setting, &before, sizeof setting), "the written record is left as it was");
    return result;
}

ResultCode SetNotUse(const Api& api, EngineHandle handle) {
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = api.SetNotUseThisFunctionSetting(handle));
    return result;
}

ResultCode ClearBottom(const Api& api, EngineHandle handle) {
    ResultCode result = 0;
    CALL_KEEPS_STACK(result = api.SetClearPaperCutPrintLogoSetting(handle, 2));
    return result;
}

// clang-format off
constexpr Operation kOperations[] = {
    {"GetAutoCutTopLogoSettingValue", ReadTop, {B(kAskTop)}, 1, {0, 100, kEnd}},
    {"GetAutoCutBottomLogoSettingValue", ReadBottom, {B(kAskBottom)}, 1, {0, 100, kEnd}},
    {"GetAutomaticPaperCutSetting", ReadEverything,
     {B(kAsk100), B(kAskTop), B(kAskBottom), B(kAskExtended)}, 3, {0, 25, 50, 75, 100, kEnd}},
    {"SetCloserToAutoCutSetting", SetCloser,
     {B(kReset), B(kClearTop), B(kClearBottom), B(kReset), B(kEnter), B(kSet100Of258), B(kExit)}, 4,
     {0, 33, 66, 10, 30, 80, 100, 100, kEnd}},
    {"SetPaperCutPrintLogoSetting", SetLogos,
     {B(kReset), B(kSetTop), B(kSetBottom), B(kSetExtended)}, 4, {0, 10, 40, 70, 80, 100, kEnd}},
    {"SetNotUseThisFunctionSetting", SetNotUse,
     {B(kReset), B(kClearTop), B(kClearBottom), B(kReset), B(kEnter), B(kSet100Of0), B(kExit)}, 4,
     {0, 33, 66, 10, 30, 80, 100, 100, kEnd}},
    {"SetClearPaperCutPrintLogoSetting", ClearBottom, {B(kReset), B(kClearBottom)}, 2, {0, 50, 100, kEnd}},
};
// clang-format on

void RunSession(const char* name, const Api& api) {
    g_session = name;
    ScriptedReplies replies;
    HostPort port(replies);
    Progress progress{};
    EngineHandle handle = nullptr;
    ResultCode result = 0;

    CALL_KEEPS_STACK(handle = api.Initialize(port.ForLibrary()));
    Check(handle != nullptr, "Initialize gives an engine");
    if (handle == nullptr) return;
    CALL_KEEPS_STACK(result = api.RegisterCallback(handle, OnProgress, &progress));
    Check(result == RESULT_OK, "RegisterCallback");
    CALL_KEEPS_STACK(result = api.RegisterCallback(handle, OnProgress, nullptr));
    Check(result == ERR_PARAM, "RegisterCallback refuses a null context");

    for (const Operation& operation : kOperations) {
        port.Reset();
        progress.count = 0;
        Print(name);
        Print(": ");
        Print(operation.name);
        Print("\n");
        Check(operation.run(api, handle) == RESULT_OK, "the operation succeeds");
        Check(port.Sent(operation.commands), "exactly the operation's commands on the wire");
        Check(port.clears == operation.clears, "ClearInput before each reset and each logo command");
        Check(progress.Is(operation.progress), "the operation's progress reports, through the stdcall callback");
        Check(!port.wrongArguments, "the port's operations get the arguments the header gives");
    }

    CALL_KEEPS_STACK(result = api.UnregisterCallback(handle));
    Check(result == RESULT_OK, "UnregisterCallback");
    progress.count = 0;
    Check(ReadTop(api, handle) == RESULT_OK && progress.count == 0, "no reports without a callback");
    CALL_KEEPS_STACK(result = api.UnregisterCallback(nullptr));
    Check(result == ERR_PARAM, "UnregisterCallback refuses a null handle");

    const int32_t calls = port.calls;
    CALL_KEEPS_STACK(api.Finalize(&handle));
    Check(handle == nullptr, "Finalize clears the host's variable");
    Check(port.calls == calls, "Finalize calls no port operation");
    CALL_KEEPS_STACK(api.Finalize(&handle));
    CALL_KEEPS_STACK(api.Finalize(nullptr));

    EngineHandle portless = nullptr;
    CALL_KEEPS_STACK(portless = api.Initialize(nullptr));
    Check(portless != nullptr, "Initialize accepts a null port");
    CALL_KEEPS_STACK(result = api.SetNotUseThisFunctionSetting(portless));
    Check(result == ERR_PARAM, "an engine without a port refuses operations");
    CALL_KEEPS_STACK(api.Finalize(&portless));
}

}  // namespace

// The process starts here: there is no C runtime to call main.
extern "C" void HostEntry() {
    StartHost();

    // The exports as autocut.lib binds them: _Initialize@4 and so on.
#define API_LINKED(name, ordinal) &::name,
    const Api linked = {AUTOCUT_EXPORT_LIST(API_LINKED)};
#undef API_LINKED
    RunSession("through autocut.lib", linked);

    g_session = "GetProcAddress";
    const Handle dll = LoadLibraryA("autocut.dll");
    Check(dll != nullptr, "LoadLibrary(autocut.dll)");
    if (dll != nullptr) {
        for (const HostExport& e : kExports) {
            void* byName = Find(dll, e, false);
            Check(byName != nullptr && byName == Find(dll, e, true), e.name);
        }
        const Api byName = Resolve(dll, false);
        const Api byOrdinal = Resolve(dll, true);
        Check(Complete(byName) && Complete(byOrdinal), "every export found by name and by ordinal");
        if (Complete(byName)) RunSession("by name", byName);
        if (Complete(byOrdinal)) RunSession("by ordinal", byOrdinal);
        FreeLibrary(dll);
    }

    EndHost();
}
