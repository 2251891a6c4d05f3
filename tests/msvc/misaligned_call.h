// Calls made from a stack deliberately off the 16-byte alignment that GCC's
// code keeps, as a 32-bit host of the usual Windows toolchain may leave it
// (that ABI keeps 4 bytes only): what the DLL runs must not depend on the
// host's alignment. 32-bit only; the x64 ABI keeps 16 bytes everywhere.
#ifndef AUTOCUT_TESTS_MSVC_MISALIGNED_CALL_H
#define AUTOCUT_TESTS_MSVC_MISALIGNED_CALL_H

#include "freestanding_host.h"

#ifndef _WIN64

extern "C" {

// Calls the stdcall `function` with `count` 4-byte `arguments` from a stack
// `offset` bytes (0, 4, 8 or 12) above a 16-byte boundary at the call
// instruction, and returns what it returned in EAX. *drift is how far from
// where a stdcall callee leaves the stack pointer (its arguments popped)
// the callee left it: 0 for a callee of the right convention.
__attribute__((naked)) uint32_t CallWithStackOffset(const void* function, const uint32_t* arguments, uint32_t count,
                                                    uint32_t offset, int32_t* drift) {
    __asm__ volatile(
        "pushl %ebp\n\t"
        "movl %esp, %ebp\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 12(%ebp), %esi\n\t"       // arguments
        "movl 16(%ebp), %ecx\n\t"       // count
        "leal -128(%esp), %edi\n\t"     // room below this frame
        "andl $-16, %edi\n\t"           // a 16-byte boundary
        "addl 20(%ebp), %edi\n\t"       // + offset: the stack pointer at the call
        "leal (%edi,%ecx,4), %esp\n\t"  // above the arguments
        "1:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 2f\n\t"
        "decl %ecx\n\t"
        "pushl (%esi,%ecx,4)\n\t"  // the last argument first
        "jmp 1b\n\t"
        "2:\n\t"
        "call *8(%ebp)\n\t"
        "movl 16(%ebp), %ecx\n\t"
        "leal (%edi,%ecx,4), %ecx\n\t"  // where the callee should leave it
        "movl %esp, %edx\n\t"
        "subl %ecx, %edx\n\t"
        "movl 24(%ebp), %ecx\n\t"
        "movl %edx, (%ecx)\n\t"
        "leal -8(%ebp), %esp\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebp\n\t"
        "ret\n\t");
}

// A stdcall callee that returns the stack pointer it was called with, to
// check the caller above.
__attribute__((naked)) uint32_t AUTOCUT_CALL StackAtEntry(uint32_t) {
    __asm__ volatile(
        "movl %esp, %eax\n\t"
        "ret $4\n\t");
}

}  // extern "C"

namespace {

// Each argument as the 4 bytes the stack holds.
inline uint32_t Word(uint32_t value) { return value; }
inline uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }
template <typename T>
uint32_t Word(T* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The callee's result from EAX, as its type.
template <typename R>
struct Returned {
    static R From(uint32_t word) { return static_cast<R>(word); }
};
template <typename T>
struct Returned<T*> {
    static T* From(uint32_t word) { return reinterpret_cast<T*>(static_cast<uintptr_t>(word)); }
};
template <>
struct Returned<void> {
    static void From(uint32_t) {}
};

// function(args...) from a stack `offset` bytes off 16-byte alignment, each
// argument converted to its parameter's type; checks that the callee took
// exactly its arguments off the stack.
template <typename R, typename... Parameters, typename... Arguments>
R CallOff(uint32_t offset, R(AUTOCUT_CALL* function)(Parameters...), Arguments... arguments) {
    static_assert(sizeof...(Parameters) == sizeof...(Arguments), "one argument for each parameter");
    const uint32_t words[] = {Word(static_cast<Parameters>(arguments))..., 0};
    int32_t drift = -1;
    const uint32_t result =
        CallWithStackOffset(reinterpret_cast<const void*>(function), words, sizeof...(Parameters), offset, &drift);
    Check(drift == 0, "the call takes exactly its arguments off the stack");
    return Returned<R>::From(result);
}

}  // namespace

#endif  // _WIN64

#endif
