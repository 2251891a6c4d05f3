// The one number reader and the one host:port reader that the ports, the
// virtual printer and the tools share.
#include <gtest/gtest.h>

#include <limits>

#include "host_port_parser.h"
#include "number_parser.h"

namespace {

using autocut::support::HostAndPort;
using autocut::support::NumberBase;
using autocut::support::ParseNumber;

TEST(ParseNumber, ReadsWholeNumbersWithinTheirBound) {
    constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();
    const struct {
        const char* text;
        uint32_t max;
        NumberBase base;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0", 10, NumberBase::Decimal, true, 0},
        {"65535", 65535, NumberBase::Decimal, true, 65535},
        {"65536", 65535, NumberBase::Decimal, false, 0},
        {"007", 10, NumberBase::Decimal, true, 7},
        {"4294967295", kMax32, NumberBase::Decimal, true, kMax32},
        {"4294967296", kMax32, NumberBase::Decimal, false, 0},
        {"99999999999999999999", kMax32, NumberBase::Decimal, false, 0},
        {"0x10", 100, NumberBase::Decimal, false, 0},
        {"0x102", 65535, NumberBase::DecimalOrHex, true, 258},
        {"0X1f", 65535, NumberBase::DecimalOrHex, true, 31},
        {"010", 65535, NumberBase::DecimalOrHex, true, 10},
        {"0x10000", 65535, NumberBase::DecimalOrHex, false, 0},
        {"0x", 65535, NumberBase::DecimalOrHex, false, 0},
        {"41", 255, NumberBase::Hex, true, 0x41},
        {"0xfF", 255, NumberBase::Hex, true, 0xFF},
        {"100", 255, NumberBase::Hex, false, 0},
        {"g", 255, NumberBase::Hex, false, 0},
        {"", 10, NumberBase::Decimal, false, 0},
        {"-1", kMax32, NumberBase::Decimal, false, 0},
        {"+1", kMax32, NumberBase::Decimal, false, 0},
        {" 1", kMax32, NumberBase::Decimal, false, 0},
        {"1 ", kMax32, NumberBase::Decimal, false, 0},
        {"1.5", kMax32, NumberBase::Decimal, false, 0},
        {"ten", kMax32, NumberBase::DecimalOrHex, false, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 12345;
        EXPECT_EQ(ParseNumber(c.text, c.max, &value, c.base), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << '"' << c.text << "\": left alone on failure";
    }
}

TEST(HostAndPort, ReadsHostAndOptionalPort) {
    const struct {
        const char* text;
        std::string host;
        std::optional<uint16_t> port;
    } cases[] = {
        {"printer.local", "printer.local", std::nullopt},
        {"192.0.2.7:9101", "192.0.2.7", 9101},
        {":0", "", 0},
        {"[::1]", "::1", std::nullopt},
        {"[::1]:65535", "::1", 65535},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        HostAndPort parsed;
        std::string error;
        ASSERT_TRUE(HostAndPort::Parse(c.text, &parsed, &error)) << c.text << ": " << error;
        EXPECT_EQ(parsed.host, c.host) << c.text;
        EXPECT_EQ(parsed.port, c.port) << c.text;
    }
}

TEST(HostAndPort, RefusesWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"host:", "empty port"},
        {"host:65536", "not a number up to 65535"},
        {"host:91a", "not a number up to 65535"},
        {"host:-1", "not a number up to 65535"},
        {"[::1", "unclosed ["},
        {"[::1]x", "expected :PORT after ]"},
        {"[::1]:", "empty port"},
        {"fe80::1", "brackets"},
        {"::1:9100", "brackets"},
        {"a/b:1", "not a host name"},
        {"a b", "not a host name"},
    };
    for (const auto& c : cases) {
        HostAndPort parsed;
        parsed.host = "untouched";
        std::string error;
        EXPECT_FALSE(HostAndPort::Parse(c.text, &parsed, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(parsed.host, "untouched") << c.text;
    }
}

}  // namespace
