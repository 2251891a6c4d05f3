// The values autocutctl's arguments take: what each form reads as, and the
// reason given, naming the text, for what is refused.
#include "argument_parsers.h"

#include <gtest/gtest.h>

namespace {

using autocut::tools::KeyCodes;

TEST(ArgumentParsers, NumbersAreDecimalUnlessMarkedHex) {
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"258", true, 258}, {"010", true, 10},   {"08", true, 8},      {"0x102", true, 258}, {"0X1f", true, 31},
        {"0", false, 0},    {"65536", false, 0}, {"-1", false, 0},     {"0x", false, 0},     {"1e3", false, 0},
        {"", false, 0},     {" 7", false, 0},    {"0x10000", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 12345;
        std::string error;
        EXPECT_EQ(autocut::tools::ParseNumberArgument("VALUE", c.text, 1, 65535, &value, &error), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error, "VALUE: '" + std::string(c.text) +
                                 "' is not a number from 1 to 65535 (decimal, or hex after 0x)");
        }
    }
}

TEST(ArgumentParsers, KeyCodesHaveOneGrammar) {
    const struct {
        const char* text;
        bool ok;
        uint8_t first, second;
        const char* reason;
    } cases[] = {
        {"AB", true, 'A', 'B', ""},
        {"20", true, '2', '0', ""},  // two characters, always; hex takes a comma
        {"~!", true, '~', '!', ""},
        {"41,42", true, 0x41, 0x42, ""},
        {"0x41,0x42", true, 0x41, 0x42, ""},
        {"1,ff", true, 0x01, 0xFF, ""},
        {"none", true, 0, 0, ""},
        {"00,00", false, 0, 0, "00,00 is no logo: give none"},
        {"ABC", false, 0, 0, "'ABC' is not a pair of key codes: give two characters (AB), two hex bytes (41,42) or none"},
        {"A", false, 0, 0, "'A' is not a pair of key codes"},
        {"", false, 0, 0, "'' is not a pair of key codes"},
        {"41,", false, 0, 0, "'41,' is not two hex bytes"},
        {"41,42,43", false, 0, 0, "'41,42,43' is not two hex bytes"},
        {"100,1", false, 0, 0, "'100,1' is not two hex bytes"},
        {"\xC3\xA9", false, 0, 0, "holds bytes outside printable ASCII (C3 A9): give the two key codes in hex, like C3,A9"},
        {"A ", false, 0, 0, "holds bytes outside printable ASCII (41 20)"},
    };
    for (const auto& c : cases) {
        KeyCodes codes{7, 7};
        std::string error;
        EXPECT_EQ(autocut::tools::ParseKeyCodes("--top", c.text, &codes, &error), c.ok) << c.text;
        EXPECT_EQ(codes.first, c.ok ? c.first : 7) << c.text;
        EXPECT_EQ(codes.second, c.ok ? c.second : 7) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error.rfind("--top: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        }
    }
}

// Whatever show prints for key codes reads back as the same codes.
TEST(ArgumentParsers, WhatShowPrintsReadsBack) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            if (first == 0 && second == 0) continue;
            const KeyCodes codes{static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
            const std::string shown = autocut::tools::KeyCodesText(codes);
            std::vector<std::string> forms;
            if (shown[0] == '"') {
                forms = {shown.substr(1, 2), shown.substr(6, 5)};  // "AB" (41,42)
            } else {
                forms = {shown};
            }
            for (const std::string& form : forms) {
                KeyCodes read;
                std::string error;
                ASSERT_TRUE(autocut::tools::ParseKeyCodes("--top", form, &read, &error)) << shown << ": " << error;
                ASSERT_EQ(read.first, codes.first) << shown;
                ASSERT_EQ(read.second, codes.second) << shown;
            }
        }
    }
    EXPECT_EQ(autocut::tools::KeyCodesText({'A', 'B'}), "\"AB\" (41,42)");
    EXPECT_EQ(autocut::tools::KeyCodesText({' ', 'B'}), "20,42") << "a space is hard to see: hex";
    EXPECT_EQ(autocut::tools::KeyCodesText({0xC3, 0xA9}), "C3,A9");
}

TEST(ArgumentParsers, AlignmentsByNameOrNumber) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
        const char* reason;
    } cases[] = {
        {"left", true, 0, ""},
        {"centre", true, 1, ""},
        {"center", true, 1, ""},
        {"right", true, 2, ""},
        {"0", true, 0, ""},
        {"1", true, 1, ""},
        {"2", true, 2, ""},
        {"3", false, 0, "'3' is not an alignment: give left, centre or right (or 0, 1, 2)"},
        {"7", false, 0, "'7' is not an alignment"},
        {"middle", false, 0, "'middle' is not an alignment"},
        {"rigth", false, 0, "did you mean 'right'?"},
        {"Left", false, 0, "did you mean 'left'?"},
        {"01", false, 0, "'01' is not an alignment"},
    };
    for (const auto& c : cases) {
        int32_t value = 9;
        std::string error;
        EXPECT_EQ(autocut::tools::ParseAlignment("--top-align", c.text, &value, &error), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 9) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
    EXPECT_EQ(autocut::tools::AlignmentName(1), "centre");
    EXPECT_EQ(autocut::tools::AlignmentName(5), "alignment 5");
}

TEST(ArgumentParsers, DurationsInMillisecondsOrSeconds) {
    const struct {
        const char* text;
        bool ok;
        uint32_t ms;
        const char* reason;
    } cases[] = {
        {"500ms", true, 500, ""},
        {"3s", true, 3000, ""},
        {"2500", true, 2500, ""},
        {"0500", true, 500, ""},
        {"600s", true, 600000, ""},
        {"1ms", true, 1, ""},
        {"0", false, 0, "'0' is out of range: 1ms to 600s"},
        {"601s", false, 0, "'601s' is out of range"},
        {"4294967s", false, 0, "'4294967s' is out of range"},
        {"99999999999", false, 0, "is not a duration"},
        {"2x", false, 0, "'2x' is not a duration: give 500ms, 3s or a number of milliseconds"},
        {"1.5s", false, 0, "is not a duration"},
        {"s", false, 0, "is not a duration"},
        {"3 s", false, 0, "is not a duration"},
        {"-1", false, 0, "is not a duration"},
        {"0x10", false, 0, "is not a duration"},
        {"", false, 0, "is not a duration"},
    };
    for (const auto& c : cases) {
        uint32_t ms = 7;
        std::string error;
        EXPECT_EQ(autocut::tools::ParseDuration("--timeout", c.text, 1, 600000, &ms, &error), c.ok) << c.text;
        EXPECT_EQ(ms, c.ok ? c.ms : 7u) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(ArgumentParsers, OnOrOff) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"on", true, 1}, {"1", true, 1}, {"off", true, 0}, {"0", true, 0},
                 {"yes", false, 0}, {"ON", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        int32_t value = 5;
        std::string error;
        EXPECT_EQ(autocut::tools::ParseOnOff("--ext41", c.text, &value, &error), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 5) << c.text;
        if (!c.ok) EXPECT_EQ(error.rfind("--ext41: '" + std::string(c.text) + "' is not on or off", 0), 0u) << error;
    }
}

}  // namespace
