/* What the hosts built apart from the project share: the exports (from the
 * project's list of them) and the check of the stack pointer across a call. Compiles as C and
 * as freestanding C++; CALL_KEEPS_STACK reports through the includer's
 * Check(condition, what). */
#ifndef AUTOCUT_TESTS_HOST_CHECKS_H
#define AUTOCUT_TESTS_HOST_CHECKS_H

#include <stdint.h>

#include "api/export_list.h"

/* Every export by name and ordinal, in ordinal order. */
typedef struct HostExport {
    const char* name;
    unsigned ordinal;
} HostExport;
#define HOST_EXPORT(name, ordinal) {#name, ordinal},
static const HostExport kExports[] = {AUTOCUT_EXPORT_LIST(HOST_EXPORT)};
#undef HOST_EXPORT
#define EXPORT_COUNT (sizeof kExports / sizeof kExports[0])

/* The ordinal of each export by name: ORDINAL_Initialize and so on. */
#define HOST_ORDINAL(name, ordinal) ORDINAL_##name = ordinal,
enum HostOrdinal { AUTOCUT_EXPORT_LIST(HOST_ORDINAL) };
#undef HOST_ORDINAL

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
