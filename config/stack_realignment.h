#ifndef AUTOCUT_CONFIG_STACK_REALIGNMENT_H
#define AUTOCUT_CONFIG_STACK_REALIGNMENT_H

// On a function that code built elsewhere calls: an export of the
// configuration library, an operation of a port it hands out, a callback it
// gives autocut.dll, its entry point. On 32-bit Windows hosts of the usual
// Windows toolchain keep the stack only 4-byte aligned, while GCC compiles
// everything else here, the C++ runtime's own code included, for the 16 bytes
// of its own ABI: the function realigns the stack once, on the way in.
#if defined(_WIN32) && !defined(_WIN64) && defined(__GNUC__)
#define AUTOCUT_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define AUTOCUT_REALIGN_STACK
#endif

#endif
