#ifndef AUTOCUT_TESTS_COUNTING_ALLOCATOR_H
#define AUTOCUT_TESTS_COUNTING_ALLOCATOR_H

#include <cstddef>

namespace autocut_test {

// The program's global operator new and delete (plain, array and nothrow)
// are replaced: they count live blocks, and can be told to fail the n-th
// allocation from now, once or from there on for good.
struct Allocations {
    // Fails the allocation `n` from now (0: the very next one).
    static void FailAfter(long n, bool forGood);
    static void Disarm();
    static bool Failed();  // whether an armed failure has happened
    static long Live();    // blocks allocated and not yet released
    static long Total();   // blocks allocated since the program started
};

}  // namespace autocut_test

#endif
