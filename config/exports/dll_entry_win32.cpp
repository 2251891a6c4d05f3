// The entry point of autocut-config.dll on 32-bit Windows, in place of the C
// runtime's own: the loader calls it on the thread that loads or unloads the
// DLL, with the stack as that thread's host keeps it, and the runtime's entry
// runs the static constructors (and, at unload, the destructors) under it.
#include <windows.h>

#include "stack_realignment.h"

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE instance, DWORD reason, LPVOID reserved);

extern "C" AUTOCUT_REALIGN_STACK BOOL WINAPI RealignedDllEntry(HANDLE instance, DWORD reason, LPVOID reserved) {
    return DllMainCRTStartup(instance, reason, reserved);
}
