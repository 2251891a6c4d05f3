// Every key of every command set, built under the common contract.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/rilo_custum_value.h"
#include "commands/rilo_prn_ctrl.h"
#include "commands/rilo_top_bottom_logo_print_setting.h"
#include "printer_replies.h"
#include "scripted_port.h"

namespace {

using namespace autocut;
using autocut_test::B;
using autocut_test::Bytes;
using autocut_test::MakeLogo;

const CRiloPRNCtrl kControl;
const CRiloCustumValue kValues;
const CRiloTopBottomLogoPrintSetting kLogos;

enum class Set { Control, Values, Logos };

const CVelkCmdBase& Of(Set set) {
    switch (set) {
        case Set::Control: return kControl;
        case Set::Values: return kValues;
        default: return kLogos;
    }
}

uint32_t LengthOf(Set set, CommandKey key) {
    switch (set) {
        case Set::Control: return kControl.CommandLength(key);
        case Set::Values: return kValues.CommandLength(key);
        default: return kLogos.CommandLength(key);
    }
}

// A key, its table length, and the bytes BuildCommand makes (empty: refused
// with CMD_UNKNOWN_KEY although the key has a length).
struct KeyCase {
    Set set;
    CommandKey key;
    uint32_t length;
    Bytes bytes;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }

Bytes Request(int n) { return B({0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, n}); }

std::vector<KeyCase> AllKeys() {
    std::vector<KeyCase> cases = {
        {Set::Control, 20, 11, B({0x1B, 0x53, 0x1D, 0x54, 0x00, 0x1B, 0x61, 0x00, 0x1B, 0x21, 0x00})},
        {Set::Control, 21, 3, {}},
        {Set::Control, 22, 3, B({0x1B, 0x4D, 0x30})},
        {Set::Control, 23, 3, B({0x1B, 0x4D, 0x31})},
        {Set::Control, 24, 3, B({0x1B, 0x21, 0x00})},
        {Set::Control, 25, 3, B({0x1B, 0x21, 0x01})},
        {Set::Control, 26, 3, {}},
        {Set::Control, 27, 6, {}},
        {Set::Control, 28, 3, B({0x1B, 0x25, 0x01})},
        {Set::Control, 29, 3, B({0x1B, 0x25, 0x00})},
        {Set::Control, 30, 2, B({0x1C, 0x2E})},
        {Set::Values, 40, 8, B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4E})},
        {Set::Values, 41, 9, B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x02, 0x4F, 0x55, 0x54})},
        {Set::Values, 42, 6, {}},
        {Set::Values, 800, 7, B({0x1D, 0x28, 0x46, 0x02, 0x00, 0x61, 0x02})},
        {Set::Logos, 100, 8, B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x30})},
        {Set::Logos, 101, 8, B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31})},
        {Set::Logos, 102, 8, B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x32})},
        {Set::Logos, 103, 11, {}},
        {Set::Logos, 104, 10, {}},
        {Set::Logos, 105, 17, {}},
        {Set::Logos, 106, 11, B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x30, 0x43, 0x4C, 0x52})},
        {Set::Logos, 107, 11, B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3C, 0x02, 0x31, 0x43, 0x4C, 0x52})},
    };
    // The request keys and the setting each asks for.
    const int requests[][2] = {
        {45, 111},  {46, 112},  {47, 8},    {48, 9},    {60, 3},    {61, 5},    {62, 6},    {63, 97},
        {64, 98},   {65, 117},  {66, 11},   {67, 12},   {68, 127},  {70, 101},  {71, 102},  {72, 103},
        {73, 104},  {74, 105},  {80, 100},  {85, 10},   {190, 119}, {191, 120}, {192, 121}, {193, 122},
        {194, 123}, {195, 124}, {196, 125}, {197, 126}, {198, 190}, {199, 191}, {200, 192}, {201, 193},
        {202, 194}, {203, 116}, {204, 117}, {280, 118}, {281, 120}, {282, 121}, {283, 122}, {284, 123},
        {285, 124}, {286, 125}, {287, 126}, {288, 127}, {290, 116}, {291, 120}, {292, 122}, {367, 4},
        {368, 116}, {369, 117}, {700, 125}, {701, 126}, {702, 127}, {703, 123}, {704, 124},
    };
    for (const auto& request : requests) cases.push_back({Set::Values, request[0], 7, Request(request[1])});
    return cases;
}

TEST(KeyTables, HoldEveryRowInOrderEndedByZero) {
    const struct {
        const CommandLengthEntry* table;
        size_t rows;
    } tables[] = {{CRiloPRNCtrl::kKeyTable, 11}, {CRiloCustumValue::kKeyTable, 59},
                  {CRiloTopBottomLogoPrintSetting::kKeyTable, 8}};
    for (const auto& t : tables) {
        size_t n = 0;
        while (t.table[n].key != 0) ++n;
        EXPECT_EQ(n, t.rows);
        EXPECT_EQ(t.table[n].length, 0u);
    }
    EXPECT_EQ(CRiloCustumValue::kKeyTable[0].key, 40);
    EXPECT_EQ(CRiloCustumValue::kKeyTable[4].key, 45);
    EXPECT_EQ(CRiloTopBottomLogoPrintSetting::kKeyTable[7].key, 107);
}

class EveryKey : public ::testing::TestWithParam<KeyCase> {};

// Capacity one short, exact, and roomy: too small, then the bytes with the
// rest of the buffer untouched; nothing written on a refusal.
TEST_P(EveryKey, BuildsUnderTheContract) {
    const KeyCase& c = GetParam();
    const CVelkCmdBase& set = Of(c.set);
    EXPECT_EQ(LengthOf(c.set, c.key), c.length);
    EXPECT_EQ(set.LookupLength(c.key, c.set == Set::Control  ? CRiloPRNCtrl::kKeyTable
                                      : c.set == Set::Values ? CRiloCustumValue::kKeyTable
                                                             : CRiloTopBottomLogoPrintSetting::kKeyTable),
              c.length);

    for (uint32_t capacity : {c.length - 1, c.length, 64u}) {
        Bytes buffer(64, 0xEE);
        uint32_t count = capacity;
        const CommandStatus status = set.BuildCommand(c.key, buffer.data(), &count);
        if (capacity < c.length) {
            EXPECT_EQ(status, CMD_BUFFER_TOO_SMALL) << "capacity " << capacity;
        } else if (c.bytes.empty()) {
            EXPECT_EQ(status, CMD_UNKNOWN_KEY) << "capacity " << capacity;
        } else {
            ASSERT_EQ(status, CMD_OK) << "capacity " << capacity;
            EXPECT_EQ(count, c.length);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.length), c.bytes);
            EXPECT_EQ(Bytes(buffer.begin() + c.length, buffer.end()), Bytes(64 - c.length, 0xEE));
            continue;
        }
        EXPECT_EQ(count, capacity);
        EXPECT_EQ(buffer, Bytes(64, 0xEE));
    }
}

std::string KeyName(const ::testing::TestParamInfo<KeyCase>& info) {
    const char* const names[] = {"Control", "Values", "Logos"};
    return std::string(names[static_cast<int>(info.param.set)]) + "_" + std::to_string(info.param.key);
}

INSTANTIATE_TEST_SUITE_P(AllSets, EveryKey, ::testing::ValuesIn(AllKeys()), KeyName);

TEST(BuildCommand, RefusesBadArgumentsAndUnknownKeys) {
    uint8_t buffer[64];
    uint32_t count = 64;
    for (Set set : {Set::Control, Set::Values, Set::Logos}) {
        EXPECT_EQ(Of(set).BuildCommand(0, buffer, &count), CMD_BAD_ARGUMENT);
        EXPECT_EQ(Of(set).BuildCommand(20, nullptr, &count), CMD_BAD_ARGUMENT);
        EXPECT_EQ(Of(set).BuildCommand(20, buffer, nullptr), CMD_BAD_ARGUMENT);
    }
    // Keys outside a set's table, and another set's keys.
    const std::pair<Set, CommandKey> unknown[] = {
        {Set::Control, 31}, {Set::Control, 19}, {Set::Control, 40}, {Set::Values, 43}, {Set::Values, 44},
        {Set::Values, 49},  {Set::Values, 289}, {Set::Values, 705}, {Set::Values, 20}, {Set::Logos, 99},
        {Set::Logos, 108},  {Set::Logos, 40},   {Set::Values, -1},
    };
    for (const auto& [set, key] : unknown) {
        for (uint32_t capacity : {0u, 64u}) {
            count = capacity;
            EXPECT_EQ(Of(set).BuildCommand(key, buffer, &count), CMD_UNKNOWN_KEY) << key;
            EXPECT_EQ(LengthOf(set, key), 0u);
        }
    }
}

// ---- set customized values ------------------------------------------------

TEST(BuildSetValuesCommand, EncodesEntriesInOrder) {
    const CustomValueEntry one[] = {CustomValueEntry::Make(100, 3)};
    const CustomValueEntry two[] = {CustomValueEntry::Make(100, 0x0102), CustomValueEntry::Make(8, 1)};
    uint8_t buffer[32];
    uint32_t count = sizeof buffer;
    ASSERT_EQ(kValues.BuildSetValuesCommand(one, 1, buffer, &count), CMD_OK);
    EXPECT_EQ(Bytes(buffer, buffer + count), B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, 0x03, 0x00}));

    count = sizeof buffer;
    ASSERT_EQ(kValues.BuildSetValuesCommand(two, 2, buffer, &count), CMD_OK);
    EXPECT_EQ(Bytes(buffer, buffer + count),
              B({0x1D, 0x28, 0x45, 0x07, 0x00, 0x05, 0x64, 0x02, 0x01, 0x08, 0x01, 0x00}));
}

TEST(BuildSetValuesCommand, BoundsAndRefusals) {
    const CustomValueEntry one[] = {CustomValueEntry::Make(100, 3)};
    uint8_t buffer[16];
    uint32_t count = 8;
    EXPECT_EQ(kValues.BuildSetValuesCommand(one, 1, buffer, &count), CMD_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 8u);
    count = 16;
    EXPECT_EQ(kValues.BuildSetValuesCommand(one, 0, buffer, &count), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kValues.BuildSetValuesCommand(nullptr, 1, buffer, &count), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kValues.BuildSetValuesCommand(one, 1, nullptr, &count), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kValues.BuildSetValuesCommand(one, 1, buffer, nullptr), CMD_BAD_ARGUMENT);

    std::vector<CustomValueEntry> many(21845, CustomValueEntry::Make(1, 2));
    count = 0xFFFFFFFFu;
    EXPECT_EQ(kValues.BuildSetValuesCommand(many.data(), many.size(), buffer, &count), CMD_TOO_MANY_VALUES);

    Bytes big(65538);
    count = static_cast<uint32_t>(big.size());
    ASSERT_EQ(kValues.BuildSetValuesCommand(many.data(), 21844, big.data(), &count), CMD_OK);
    EXPECT_EQ(count, 65538u);
    EXPECT_EQ(big[3], 0xFD);
    EXPECT_EQ(big[4], 0xFF);
    EXPECT_EQ(big[65535], 1);
    EXPECT_EQ(big[65537], 0);
}

// ---- logo set commands ------------------------------------------------------


struct SetLogoCase {
    CommandKey key;
    LogoSettingValue logo;
    uint32_t capacity;
    CommandStatus status;
    Bytes bytes;
};

TEST(BuildSetLogoCommand, Table) {
    const SetLogoCase cases[] = {
        {103, MakeLogo(0x20, 0x21, 1, 5), 11, CMD_OK,
         B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, 0x20, 0x21, 0x31, 0x05})},
        {104, MakeLogo(0x41, 0x42, 2, 9), 10, CMD_OK, B({0x1C, 0x28, 0x45, 0x05, 0x00, 0x3F, 0x02, 0x41, 0x42, 0x32})},
        {103, MakeLogo(0, 0, 0, 255), 64, CMD_OK, B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, 0x00, 0x00, 0x30, 0xFF})},
        {103, MakeLogo(1, 2, 3, 0), 64, CMD_BAD_ARGUMENT, {}},
        {104, MakeLogo(1, 2, -1, 0), 64, CMD_BAD_ARGUMENT, {}},
        {105, MakeLogo(1, 2, 0, 0), 64, CMD_UNKNOWN_KEY, {}},
        {0, MakeLogo(1, 2, 0, 0), 64, CMD_UNKNOWN_KEY, {}},
        {100, MakeLogo(1, 2, 0, 0), 64, CMD_UNKNOWN_KEY, {}},
        {103, MakeLogo(1, 2, 0, 0), 10, CMD_BUFFER_TOO_SMALL, {}},
        {104, MakeLogo(1, 2, 0, 0), 9, CMD_BUFFER_TOO_SMALL, {}},
    };
    for (const SetLogoCase& c : cases) {
        Bytes buffer(64, 0xEE);
        uint32_t count = c.capacity;
        EXPECT_EQ(kLogos.BuildSetLogoCommand(c.key, &c.logo, buffer.data(), &count), c.status) << c.key;
        if (c.status == CMD_OK) {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), c.bytes);
            EXPECT_EQ(buffer[count], 0xEE);
        } else {
            EXPECT_EQ(count, c.capacity);
            EXPECT_EQ(buffer, Bytes(64, 0xEE)) << "a refused build writes nothing";
        }
    }
    uint8_t buffer[16];
    uint32_t count = 16;
    const LogoSettingValue logo = MakeLogo(1, 2, 0, 0);
    EXPECT_EQ(kLogos.BuildSetLogoCommand(103, nullptr, buffer, &count), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.BuildSetLogoCommand(103, &logo, nullptr, &count), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.BuildSetLogoCommand(103, &logo, buffer, nullptr), CMD_BAD_ARGUMENT);
}

TEST(ExtendedCommandLength, FollowsTheSelection) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0x00, 0},  {0x20, 0},  {0x01, 9},  {0x1F, 17},
                                                   {0x15, 13}, {0x10, 9},  {0x0C, 11}, {0xFFFFFFFF, 17},
                                                   {0x300, 0}, {0x30F, 15}};
    for (const auto& [mask, length] : cases) EXPECT_EQ(kLogos.ExtendedCommandLength(mask), length) << mask;
}

struct ExtendedCase {
    uint32_t mask;
    std::vector<int32_t> items;
    uint32_t capacity;
    CommandStatus status;
    Bytes bytes;
};

TEST(BuildSetExtendedCommand, Table) {
    const ExtendedCase cases[] = {
        {0x15, {1, 0, 0, 0, 7}, 64, CMD_OK, B({0x1C, 0x28, 0x45, 0x08, 0x00, 0x40, 0x02, 0x30, 0x31, 0x41, 0x30, 0x43, 0x31})},
        {0x1F, {0, 0, 0, 0, 0}, 17, CMD_OK,
         B({0x1C, 0x28, 0x45, 0x0C, 0x00, 0x40, 0x02, 0x30, 0x30, 0x40, 0x30, 0x41, 0x30, 0x42, 0x30, 0x43, 0x30})},
        {0x08, {0, 0, 0, 5, 0}, 9, CMD_OK, B({0x1C, 0x28, 0x45, 0x04, 0x00, 0x40, 0x02, 0x42, 0x31})},
        {0xE2, {0, -1, 0, 0, 0}, 64, CMD_OK, B({0x1C, 0x28, 0x45, 0x04, 0x00, 0x40, 0x02, 0x40, 0x31})},
        {0x00, {1, 1, 1, 1, 1}, 64, CMD_UNKNOWN_KEY, {}},
        {0x20, {1, 1, 1, 1, 1}, 64, CMD_UNKNOWN_KEY, {}},
        {0x15, {1, 0, 0, 0, 7}, 12, CMD_BUFFER_TOO_SMALL, {}},
    };
    for (const ExtendedCase& c : cases) {
        ExtendedLogoSetting setting{};
        for (int k = 0; k < 5; ++k) setting.item[k] = c.items[static_cast<size_t>(k)];
        setting.selectMask = c.mask;
        Bytes buffer(64, 0xEE);
        uint32_t count = c.capacity;
        EXPECT_EQ(kLogos.BuildSetExtendedCommand(&setting, buffer.data(), &count), c.status) << c.mask;
        if (c.status == CMD_OK) {
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), c.bytes) << c.mask;
            EXPECT_EQ(count, kLogos.ExtendedCommandLength(c.mask));
        } else {
            EXPECT_EQ(count, c.capacity);
            EXPECT_EQ(buffer, Bytes(64, 0xEE));
        }
    }
}

}  // namespace
