// What every host of the usual Windows toolchain here shares: the little of
// kernel32 it needs, the stand-ins for the C runtime it has not got, output
// to the console, the count of checks and the crash handler. Each host is one
// translation unit and includes this once.
#ifndef AUTOCUT_TESTS_MSVC_FREESTANDING_HOST_H
#define AUTOCUT_TESTS_MSVC_FREESTANDING_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "autocut/autocut.h"

// kernel32 uses the exports' convention: stdcall on 32-bit, the one on x64.
extern "C" {
typedef void* Handle;
__declspec(dllimport) Handle AUTOCUT_CALL GetStdHandle(uint32_t which);
__declspec(dllimport) int32_t AUTOCUT_CALL
    WriteFile(Handle file, const void* data, uint32_t size, uint32_t* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void AUTOCUT_CALL ExitProcess(uint32_t code);
__declspec(dllimport) Handle AUTOCUT_CALL LoadLibraryA(const char* name);
__declspec(dllimport) void* AUTOCUT_CALL GetProcAddress(Handle module, const char* name);
__declspec(dllimport) int32_t AUTOCUT_CALL FreeLibrary(Handle module);
__declspec(dllimport) void* AUTOCUT_CALL SetUnhandledExceptionFilter(void* filter);
__declspec(dllimport) char* AUTOCUT_CALL GetCommandLineA();

// The compiler's: where the running function's return address is kept.
void* _AddressOfReturnAddress();

// A pure virtual call: PrinterPort's own table names this, as the ABI wants.
int _purecall(void) { ExitProcess(4); }

// What the compiler may call on its own, and the C runtime would provide.
// Volatile, so that these loops are never turned back into calls to themselves.
void* memset(void* target, int value, size_t size) {
    volatile uint8_t* bytes = static_cast<uint8_t*>(target);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value);
    return target;
}
void* memcpy(void* target, const void* source, size_t size) {
    volatile uint8_t* to = static_cast<uint8_t*>(target);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
    return target;
}
}

namespace {

uint32_t Length(const char* text) {
    uint32_t size = 0;
    while (text[size] != 0) ++size;
    return size;
}

void Print(const char* text) {
    uint32_t written = 0;
    WriteFile(GetStdHandle(static_cast<uint32_t>(-11)), text, Length(text), &written, nullptr);
}

void PrintNumber(int32_t value) {
    char digits[12];
    char* at = digits + sizeof digits;
    *--at = 0;
    uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) *--at = '-';
    Print(at);
}

const char* g_session = "";
int32_t g_passed = 0;
int32_t g_failed = 0;

void Check(bool condition, const char* what) {
    if (condition) {
        ++g_passed;
        return;
    }
    ++g_failed;
    Print("FAILED: ");
    Print(g_session);
    Print(": ");
    Print(what);
    Print("\n");
}

// A crash is a failure too; say so and end at once, without a debugger.
int32_t AUTOCUT_CALL OnCrash(void*) {
    Print("FAILED: ");
    Print(g_session);
    Print(": the host crashed\n");
    ExitProcess(3);
}

// The line the runner looks for first, and the crash handler.
void StartHost() {
    Print("msvc host started\n");
    SetUnhandledExceptionFilter(reinterpret_cast<void*>(OnCrash));
}

// The counts, and the exit code the runner judges by.
[[noreturn]] void EndHost() {
    PrintNumber(g_passed);
    Print(" passed, ");
    PrintNumber(g_failed);
    Print(" failed\n");
    ExitProcess(g_failed == 0 ? 0 : 1);
}

// In a function the DLLs call: whether the call came from a stack aligned to
// 16 bytes, as GCC's code keeps it, whatever the host's own alignment was.
#define CALLED_ON_ALIGNED_STACK() (((reinterpret_cast<uintptr_t>(_AddressOfReturnAddress()) + sizeof(void*)) & 15) == 0)

bool Equal(const void* a, const void* b, uint32_t size) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (uint32_t i = 0; i < size; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

}  // namespace

#endif
