/* A host written in C: loads autocut.dll as a set-up application does, finds
 * every export by name and by ordinal, and hands it a port laid out as a C
 * struct whose first member points to a table of thiscall operations (the one
 * x64 convention on 64-bit Windows). Every call through a stdcall pointer must
 * leave the stack pointer where it was. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "autocut/autocut.h"
#include "host_checks.h"

static int g_passed;
static int g_failed;

static void Check(int condition, const char* what) {
    if (condition) {
        ++g_passed;
    } else {
        ++g_failed;
        printf("FAILED: %s\n", what);
    }
}

/* A port that plays a small printer: it answers the top logo request and the
 * enter-setting-mode command, and keeps the value the host last wrote. */
typedef struct HostPort {
    AutocutPort base;
    int calls;
    int clears;
    uint8_t command[64]; /* bytes written since the last QueryState */
    uint32_t length;
    int answered;
    uint8_t lastValueCommand[9];
} HostPort;

static const uint8_t kAskTop[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30};
static const uint8_t kEnter[] = {0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E};
static const uint8_t kSetValuePrefix[] = {0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64};
static const uint8_t kTopReply[] = {0x37, 0x48, 0x32, 0x30, 0x32, 0x20, 0x21, 0x31, 0x31, 0x32, 0x00};
static const uint8_t kAck[] = {0x37, 0x20, 0x00};

static int Is(const HostPort* port, const uint8_t* bytes, uint32_t length) {
    return port->length == length && memcmp(port->command, bytes, length) == 0;
}

static PortStatus AUTOCUT_PORT_CALL PortReserved(AutocutPort* self) {
    ((HostPort*)self)->calls++;
    return PORT_ERR_GENERAL;
}

static PortStatus AUTOCUT_PORT_CALL PortQueryState(AutocutPort* self) {
    HostPort* port = (HostPort*)self;
    port->calls++;
    port->length = 0;
    port->answered = 0;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL PortClearInput(AutocutPort* self) {
    ((HostPort*)self)->calls++;
    ((HostPort*)self)->clears++;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL PortRead(AutocutPort* self, uint8_t* buffer, uint32_t capacity, uint32_t* count,
                                             int32_t arg) {
    HostPort* port = (HostPort*)self;
    const uint8_t* reply = NULL;
    uint32_t size = 0;
    port->calls++;
    if (capacity != 128 || arg != -1 || *count != 0) return PORT_ERR_GENERAL;
    if (!port->answered && Is(port, kAskTop, sizeof kAskTop)) {
        reply = kTopReply;
        size = sizeof kTopReply;
    } else if (!port->answered && Is(port, kEnter, sizeof kEnter)) {
        reply = kAck;
        size = sizeof kAck;
    }
    port->answered = 1;
    if (reply == NULL) return PORT_NO_DATA;
    memcpy(buffer, reply, size);
    *count = size;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL PortWrite(AutocutPort* self, const uint8_t* data, uint32_t length,
                                              uint32_t* count, int32_t arg) {
    HostPort* port = (HostPort*)self;
    port->calls++;
    if (length == 0 || arg != -1 || *count != 0 || port->length + length > sizeof port->command) {
        return PORT_ERR_GENERAL;
    }
    memcpy(port->command + port->length, data, length);
    port->length += length;
    if (port->length == 9 && memcmp(port->command, kSetValuePrefix, sizeof kSetValuePrefix) == 0) {
        memcpy(port->lastValueCommand, port->command, 9);
    }
    *count = length;
    return PORT_OK;
}

static const AutocutPortVtbl kTable = {PortReserved, PortRead, PortWrite, PortQueryState, PortReserved,
                                       PortClearInput};

typedef EngineHandle(AUTOCUT_CALL* InitializeFn)(PrinterPort*);
typedef void(AUTOCUT_CALL* FinalizeFn)(EngineHandle*);
typedef ResultCode(AUTOCUT_CALL* RegisterFn)(EngineHandle, ProgressCallback, void*);
typedef ResultCode(AUTOCUT_CALL* UnregisterFn)(EngineHandle);
typedef ResultCode(AUTOCUT_CALL* GetTopFn)(EngineHandle, LogoSettingValue*);
typedef ResultCode(AUTOCUT_CALL* SetCloserFn)(EngineHandle, const uint16_t*);

static int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    int* reports = (int*)context;
    (void)percent;
    ++*reports;
    return 0;
}

int main(void) {
    HMODULE dll = LoadLibraryA("autocut.dll");
    HostPort port;
    EngineHandle handle = NULL;
    EngineHandle portless = NULL;
    InitializeFn initialize;
    FinalizeFn finalize;
    RegisterFn registerCallback;
    UnregisterFn unregisterCallback;
    GetTopFn getTop;
    SetCloserFn setCloser;
    LogoSettingValue logo;
    uint16_t value = 0x0102;
    ResultCode result = 0;
    size_t i;
    int context = 0;

    Check(dll != NULL, "LoadLibrary(autocut.dll)");
    if (dll == NULL) return 1;

    for (i = 0; i < EXPORT_COUNT; ++i) {
        FARPROC byName = GetProcAddress(dll, kExports[i].name);
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(kExports[i].ordinal));
        char what[96];
        snprintf(what, sizeof what, "%s found by name and by ordinal %u", kExports[i].name, kExports[i].ordinal);
        Check(byName != NULL && byName == byOrdinal, what);
    }
    Check(GetProcAddress(dll, MAKEINTRESOURCEA(1)) == NULL, "no export has ordinal 1");
    Check(GetProcAddress(dll, MAKEINTRESOURCEA(kExports[EXPORT_COUNT - 1].ordinal + 1)) == NULL,
          "no export after the last ordinal");
    Check(GetProcAddress(dll, "_Initialize@4") == NULL, "no decorated names");

    initialize = (InitializeFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_Initialize));
    finalize = (FinalizeFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_Finalize));
    registerCallback = (RegisterFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_RegisterCallback));
    unregisterCallback = (UnregisterFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_UnregisterCallback));
    setCloser = (SetCloserFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_SetCloserToAutoCutSetting));
    getTop = (GetTopFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(ORDINAL_GetAutoCutTopLogoSettingValue));
    if (!initialize || !finalize || !registerCallback || !unregisterCallback || !setCloser || !getTop) return 1;

    memset(&port, 0, sizeof port);
    port.base.vtbl = &kTable;

    CALL_KEEPS_STACK(handle = initialize((PrinterPort*)&port));
    Check(handle != NULL, "Initialize gives an engine");
    CALL_KEEPS_STACK(result = registerCallback(handle, OnProgress, &context));
    Check(result == RESULT_OK, "RegisterCallback");
    CALL_KEEPS_STACK(result = registerCallback(handle, OnProgress, NULL));
    Check(result == ERR_PARAM, "RegisterCallback refuses a null context");

    /* One read round trip: the top logo, through the thiscall table. */
    memset(&logo, 0xA5, sizeof logo);
    CALL_KEEPS_STACK(result = getTop(handle, &logo));
    Check(result == RESULT_OK, "GetAutoCutTopLogoSettingValue");
    Check(logo.keyCode1 == 0x20 && logo.keyCode2 == 0x21 && logo.alignment == 1 && logo.lineCount == 12,
          "the top logo as the printer reported it");
    Check(logo.reserved0[0] == 0xA5 && logo.reserved1[2] == 0xA5, "the record's padding is untouched");
    Check(context == 2, "progress 0 and 100 reported");

    /* One write round trip: setting 100 inside setting mode. */
    CALL_KEEPS_STACK(result = setCloser(handle, &value));
    Check(result == RESULT_OK, "SetCloserToAutoCutSetting");
    Check(port.lastValueCommand[7] == 0x02 && port.lastValueCommand[8] == 0x01, "setting 100 written, low byte first");
    Check(port.clears == 5, "ClearInput before the logo read, each reset and each logo clear");
    Check(context == 2 + 8, "eight progress reports for the write");

    CALL_KEEPS_STACK(result = unregisterCallback(handle));
    Check(result == RESULT_OK, "UnregisterCallback");
    CALL_KEEPS_STACK(result = unregisterCallback(NULL));
    Check(result == ERR_PARAM, "UnregisterCallback refuses a null handle");
    {
        const int calls = port.calls;
        CALL_KEEPS_STACK(finalize(&handle));
        Check(port.calls == calls, "Finalize calls no port operation");
    }
    Check(handle == NULL, "Finalize clears the host's variable");
    CALL_KEEPS_STACK(finalize(&handle));
    CALL_KEEPS_STACK(finalize(NULL));

    CALL_KEEPS_STACK(portless = initialize(NULL));
    Check(portless != NULL, "Initialize accepts a null port");
    CALL_KEEPS_STACK(finalize(&portless));

    FreeLibrary(dll);
    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
