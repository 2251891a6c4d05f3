#ifndef AUTOCUT_FUZZ_FUZZ_SUPPORT_H
#define AUTOCUT_FUZZ_FUZZ_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// A broken invariant is a finding: say which and stop, so the fuzzer saves
// the input.
#define FUZZ_CHECK(condition)                                                           \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

namespace autocut_fuzz {

// The input in a heap block of exactly its size: a read past its end is a
// read past the allocation, which the address sanitizer reports.
class ExactCopy {
public:
    ExactCopy(const uint8_t* data, size_t size) : size_(size), bytes_(new uint8_t[size > 0 ? size : 1]) {
        if (size > 0) std::memcpy(bytes_.get(), data, size);
    }
    const uint8_t* data() const { return size_ > 0 ? bytes_.get() : nullptr; }
    uint32_t size() const { return static_cast<uint32_t>(size_); }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace autocut_fuzz

#endif
