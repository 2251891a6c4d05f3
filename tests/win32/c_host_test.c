/* A host written in C: loads autocut.dll as a set-up application does, finds
 * every export by name and by ordinal, and hands it a port laid out as a C
 * struct whose first member points to a table of thiscall operations. Every
 * call through a stdcall pointer must leave the stack pointer where it was. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "autocut/autocut.h"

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

#define STACK_POINTER(var) __asm__ volatile("movl %%esp, %0" : "=r"(var))

/* Runs one call and checks that the callee removed exactly its arguments. */
#define CALL_KEEPS_STACK(call)                                        \
    do {                                                              \
        unsigned long before_, after_;                                \
        STACK_POINTER(before_);                                       \
        call;                                                         \
        STACK_POINTER(after_);                                        \
        Check(before_ == after_, #call " keeps the stack pointer");   \
    } while (0)

typedef struct HostPort {
    AutocutPort base;
    int calls;
} HostPort;

static PortStatus AUTOCUT_PORT_CALL PortNothing(AutocutPort* self) {
    ((HostPort*)self)->calls++;
    return PORT_OK;
}

static PortStatus AUTOCUT_PORT_CALL PortRead(AutocutPort* self, uint8_t* buffer, uint32_t capacity, uint32_t* count,
                                             int32_t arg) {
    (void)buffer;
    (void)capacity;
    (void)arg;
    ((HostPort*)self)->calls++;
    *count = 0;
    return PORT_NO_DATA;
}

static PortStatus AUTOCUT_PORT_CALL PortWrite(AutocutPort* self, const uint8_t* data, uint32_t length,
                                              uint32_t* count, int32_t arg) {
    (void)data;
    (void)arg;
    ((HostPort*)self)->calls++;
    *count = length;
    return PORT_OK;
}

static const AutocutPortVtbl kTable = {PortNothing, PortRead, PortWrite, PortNothing, PortNothing, PortNothing};

typedef EngineHandle(AUTOCUT_CALL* InitializeFn)(PrinterPort*);
typedef void(AUTOCUT_CALL* FinalizeFn)(EngineHandle*);
typedef ResultCode(AUTOCUT_CALL* RegisterFn)(EngineHandle, ProgressCallback, void*);
typedef ResultCode(AUTOCUT_CALL* UnregisterFn)(EngineHandle);

static int32_t AUTOCUT_CALL OnProgress(int32_t percent, void* context) {
    (void)percent;
    (void)context;
    return 0;
}

static const char* const kExports[] = {
    "Initialize", "Finalize", "RegisterCallback", "UnregisterCallback",
};

int main(void) {
    HMODULE dll = LoadLibraryA("autocut.dll");
    HostPort port;
    EngineHandle handle = NULL;
    EngineHandle portless = NULL;
    InitializeFn initialize;
    FinalizeFn finalize;
    RegisterFn registerCallback;
    UnregisterFn unregisterCallback;
    ResultCode result = 0;
    size_t i;
    int context = 0;

    Check(dll != NULL, "LoadLibrary(autocut.dll)");
    if (dll == NULL) return 1;

    for (i = 0; i < sizeof kExports / sizeof kExports[0]; ++i) {
        FARPROC byName = GetProcAddress(dll, kExports[i]);
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(i + 2));
        char what[96];
        snprintf(what, sizeof what, "%s found by name and by ordinal %u", kExports[i], (unsigned)(i + 2));
        Check(byName != NULL && byName == byOrdinal, what);
    }
    Check(GetProcAddress(dll, MAKEINTRESOURCEA(1)) == NULL, "no export has ordinal 1");
    Check(GetProcAddress(dll, "_Initialize@4") == NULL, "no decorated names");

    initialize = (InitializeFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(2));
    finalize = (FinalizeFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(3));
    registerCallback = (RegisterFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(4));
    unregisterCallback = (UnregisterFn)(void*)GetProcAddress(dll, MAKEINTRESOURCEA(5));
    if (!initialize || !finalize || !registerCallback || !unregisterCallback) return 1;

    port.base.vtbl = &kTable;
    port.calls = 0;

    CALL_KEEPS_STACK(handle = initialize((PrinterPort*)&port));
    Check(handle != NULL, "Initialize gives an engine");
    CALL_KEEPS_STACK(result = registerCallback(handle, OnProgress, &context));
    Check(result == RESULT_OK, "RegisterCallback");
    CALL_KEEPS_STACK(result = registerCallback(handle, OnProgress, NULL));
    Check(result == ERR_PARAM, "RegisterCallback refuses a null context");
    CALL_KEEPS_STACK(result = unregisterCallback(handle));
    Check(result == RESULT_OK, "UnregisterCallback");
    CALL_KEEPS_STACK(result = unregisterCallback(NULL));
    Check(result == ERR_PARAM, "UnregisterCallback refuses a null handle");
    CALL_KEEPS_STACK(finalize(&handle));
    Check(handle == NULL, "Finalize clears the host's variable");
    CALL_KEEPS_STACK(finalize(&handle));
    CALL_KEEPS_STACK(finalize(NULL));
    Check(port.calls == 0, "the lifecycle calls no port operation");

    CALL_KEEPS_STACK(portless = initialize(NULL));
    Check(portless != NULL, "Initialize accepts a null port");
    CALL_KEEPS_STACK(finalize(&portless));

    FreeLibrary(dll);
    printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
