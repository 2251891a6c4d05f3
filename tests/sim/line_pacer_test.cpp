// The pty's pacing, through the times the pacer asks its caller to wait:
// no clock is read and nothing sleeps.
#include <gtest/gtest.h>

#include "line_pacer.h"

namespace {

using autocut::sim::LinePacer;
using namespace std::chrono_literals;

const LinePacer::Clock::time_point kStart = LinePacer::Clock::time_point{} + 1h;

std::chrono::nanoseconds WireTime(size_t bytes, uint32_t baud) {
    return std::chrono::nanoseconds((bytes * 10 * 1000000000ull + baud - 1) / baud);
}

TEST(LinePacer, HandsBytesOnAtTheLineRate) {
    const struct {
        uint32_t baud;
        size_t bytes;
    } cases[] = {{1200, 200}, {9600, 200}, {115200, 1000}, {1200, 3000}};
    for (const auto& c : cases) {
        LinePacer pacer(c.baud);
        pacer.Start(kStart);
        LinePacer::Clock::time_point now = kStart;
        size_t sent = 0;
        size_t waits = 0;
        while (sent < c.bytes) {
            const size_t due = std::min(pacer.Due(now), c.bytes - sent);
            if (due == 0) {
                ASSERT_GT(pacer.NextAt(), now) << c.baud;
                now = pacer.NextAt();
                ++waits;
                continue;
            }
            pacer.Sent(due);
            sent += due;
        }
        EXPECT_EQ(now - kStart, WireTime(c.bytes, c.baud)) << c.baud << " baud, " << c.bytes << " bytes";
        EXPECT_EQ(waits, c.bytes) << "one wait a byte at " << c.baud;
    }
}

TEST(LinePacer, ALateCallerCatchesUpButAnIdleLineEarnsNothing) {
    LinePacer pacer(9600);
    pacer.Start(kStart);
    EXPECT_EQ(pacer.Due(kStart), 0u);
    EXPECT_EQ(pacer.Due(kStart + WireTime(10, 9600)), 10u) << "bytes that crossed meanwhile are due";
    pacer.Sent(10);

    const auto later = kStart + 1s;
    pacer.Start(later);
    EXPECT_EQ(pacer.Due(later), 0u);
    EXPECT_EQ(pacer.NextAt(), later + WireTime(1, 9600));
}

TEST(LinePacer, WithoutARateEverythingIsDueAtOnce) {
    LinePacer pacer;
    pacer.Start(kStart);
    EXPECT_FALSE(pacer.Paced());
    EXPECT_EQ(pacer.Due(kStart), SIZE_MAX);
    pacer.Sent(1000);
    EXPECT_LE(pacer.NextAt(), kStart);
}

}  // namespace
