#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace autocut_test {

namespace {

std::atomic<long> g_live{0};
std::atomic<long> g_total{0};
std::atomic<long> g_countdown{-1};  // -1: nothing armed
std::atomic<bool> g_forGood{false};
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size) noexcept {
    long left = g_countdown.load();
    if (left >= 0) {
        if (left == 0) {
            g_failed = true;
            if (!g_forGood) g_countdown = -1;
            return nullptr;
        }
        g_countdown = left - 1;
    }
    void* block = std::malloc(size > 0 ? size : 1);
    if (block != nullptr) {
        ++g_live;
        ++g_total;
    }
    return block;
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    --g_live;
    std::free(block);
}

}  // namespace

void Allocations::FailAfter(long n, bool forGood) {
    g_failed = false;
    g_forGood = forGood;
    g_countdown = n;
}
void Allocations::Disarm() { g_countdown = -1; }
bool Allocations::Failed() { return g_failed; }
long Allocations::Live() { return g_live; }
long Allocations::Total() { return g_total; }

}  // namespace autocut_test

using autocut_test::Allocate;
using autocut_test::Release;

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
