/* What the hosts built apart from the project share: the exports in ordinal
 * order and the check of the stack pointer across a call. Compiles as C and
 * as freestanding C++; CALL_KEEPS_STACK reports through the includer's
 * Check(condition, what). */
#ifndef AUTOCUT_TESTS_HOST_CHECKS_H
#define AUTOCUT_TESTS_HOST_CHECKS_H

#include <stdint.h>

/* In ordinal order, from 2. */
static const char* const kExportNames[] = {
    "Initialize",
    "Finalize",
    "RegisterCallback",
    "UnregisterCallback",
    "GetAutomaticPaperCutSetting",
    "SetCloserToAutoCutSetting",
    "SetPaperCutPrintLogoSetting",
    "SetNotUseThisFunctionSetting",
    "SetClearPaperCutPrintLogoSetting",
    "GetAutoCutTopLogoSettingValue",
    "GetAutoCutBottomLogoSettingValue",
};
#define EXPORT_COUNT (sizeof kExportNames / sizeof kExportNames[0])

#ifdef _WIN64
#define READ_STACK_POINTER(var) __asm__ volatile("movq %%rsp, %0" : "=r"(var))
#else
#define READ_STACK_POINTER(var) __asm__ volatile("movl %%esp, %0" : "=r"(var))
#endif

/* Runs one call and checks that the callee removed exactly its arguments. */
#define CALL_KEEPS_STACK(call)                                      \
    do {                                                            \
        uintptr_t before_, after_;                                  \
        READ_STACK_POINTER(before_);                                \
        call;                                                       \
        READ_STACK_POINTER(after_);                                 \
        Check(before_ == after_, #call " keeps the stack pointer"); \
    } while (0)

#endif
