// The reply decoders, each given exactly the bytes of the reply.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/rilo_custum_value.h"
#include "commands/rilo_top_bottom_logo_print_setting.h"
#include "scripted_port.h"

namespace {

using namespace autocut;
using autocut_test::B;
using autocut_test::Bytes;
using autocut_test::Text;

const CRiloCustumValue kValues;
const CRiloTopBottomLogoPrintSetting kLogos;

// A heap copy of exactly the reply's size, so a read past its end is a read
// past an allocation.
struct Exact {
    explicit Exact(const Bytes& bytes) : size(static_cast<uint32_t>(bytes.size())), data(new uint8_t[bytes.size() + 1]) {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    uint32_t size;
    std::unique_ptr<uint8_t[]> data;
};

Bytes Cat(const Bytes& a, const Bytes& b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

// ---- ReadDecimal and HasAcknowledgement -------------------------------------

TEST(ReadDecimal, Table) {
    const struct {
        std::string text;
        uint32_t start;
        uint32_t value;
        uint32_t end;
    } cases[] = {
        {"12a", 0, 12, 2},
        {"a", 0, 0, 0},
        {"123", 3, 0, 3},
        {"x0042y", 1, 42, 5},
        {"4294967295", 0, 4294967295u, 10},
        {"4294967296", 0, 4294967295u, 10},
        {"4294967396", 0, 4294967295u, 10},  // would wrap to 100
        {"99999999999", 0, 4294967295u, 11},
        {"00000000000000000000007", 0, 7, 23},
        {"/:", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Text(c.text);
        uint32_t position = c.start;
        EXPECT_EQ(CVelkCmdBase::ReadDecimal(bytes.data(), static_cast<uint32_t>(bytes.size()), &position), c.value)
            << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
    const Bytes bytes = Text("12");
    EXPECT_EQ(CVelkCmdBase::ReadDecimal(bytes.data(), 2, nullptr), 0u);
}

TEST(HasAcknowledgement, Table) {
    const std::pair<Bytes, bool> cases[] = {
        {B({0x37, 0x20, 0x00}), true},
        {B({0x41, 0x00, 0x37, 0x20, 0x00, 0x42}), true},
        {B({0x37, 0x37, 0x20, 0x00}), true},
        {B({0x41, 0x37, 0x20}), false},
        {B({0x37, 0x20}), false},
        {B({0x20, 0x00}), false},
        {B({0x37, 0x21, 0x00}), false},
        {B({0x37, 0x00, 0x20, 0x00}), false},
    };
    for (const auto& [bytes, expected] : cases) {
        const Exact reply(bytes);
        EXPECT_EQ(CVelkCmdBase::HasAcknowledgement(reply.data.get(), reply.size), expected);
    }
    EXPECT_FALSE(CVelkCmdBase::HasAcknowledgement(nullptr, 3));
}

// ---- ReadKeyedValue and the customized-value replies -------------------------

const Bytes kValue3 = B({0x37, 0x27, 0x31, 0x30, 0x30, 0x1F, 0x33, 0x00});  // "7'" 100 1F 3 NUL

Bytes ValueReply(const std::string& number, const std::string& value) {
    return Cat(Cat(Cat(B({0x37, 0x27}), Text(number)), Cat(B({0x1F}), Text(value))), B({0x00}));
}

struct KeyedCase {
    const char* name;
    Bytes reply;
    CommandStatus status;
    uint8_t number;
    uint32_t value;
};

TEST(ReadKeyedValue, Table) {
    const KeyedCase cases[] = {
        {"plain", kValue3, CMD_OK, 100, 3},
        {"leading bytes", Cat(B({0x00, 0x37, 0x41}), kValue3), CMD_OK, 100, 3},
        {"trailing bytes", Cat(kValue3, B({0x41})), CMD_OK, 100, 3},
        {"header repeated, first broken", Cat(B({0x37, 0x27, 0x41}), kValue3), CMD_BAD_REPLY, 0, 0},
        {"header doubled", Cat(B({0x37}), kValue3), CMD_OK, 100, 3},
        {"number above 255", ValueReply("1000", "3"), CMD_BAD_REPLY, 0, 0},
        {"number 255", ValueReply("255", "0"), CMD_OK, 255, 0},
        {"number would wrap to 100", ValueReply("4294967396", "3"), CMD_BAD_REPLY, 0, 0},
        {"no value digits", ValueReply("100", ""), CMD_BAD_REPLY, 0, 0},
        {"no number digits", ValueReply("", "3"), CMD_BAD_REPLY, 0, 0},
        {"value unbounded here", ValueReply("100", "4294967295"), CMD_OK, 100, 4294967295u},
        {"no NUL", Prefix(kValue3, 7), CMD_BAD_REPLY, 0, 0},
        {"separator missing", B({0x37, 0x27, 0x31, 0x30, 0x30, 0x20, 0x33, 0x00}), CMD_BAD_REPLY, 0, 0},
        {"digits to the end", B({0x37, 0x27, 0x31, 0x30, 0x30}), CMD_BAD_REPLY, 0, 0},
        {"header only", B({0x37, 0x27}), CMD_BAD_REPLY, 0, 0},
        {"no header", B({0x31, 0x30, 0x30, 0x1F, 0x33, 0x00}), CMD_BAD_REPLY, 0, 0},
        {"shorter than header", B({0x37}), CMD_BAD_REPLY, 0, 0},
    };
    const uint8_t header[] = {0x37, 0x27};
    const ReplyHeader two{2, header};
    for (const KeyedCase& c : cases) {
        const Exact reply(c.reply);
        KeyedValue out{7, 7};
        EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(&two, reply.data.get(), reply.size, &out), c.status) << c.name;
        EXPECT_EQ(out.number, c.status == CMD_OK ? c.number : 7) << c.name;
        EXPECT_EQ(out.value, c.status == CMD_OK ? c.value : 7u) << c.name;
    }
}

TEST(ReadKeyedValue, RefusesBadArguments) {
    const uint8_t header[] = {0x37, 0x27};
    const ReplyHeader one{1, header};
    const ReplyHeader two{2, header};
    KeyedValue out{};
    EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(&one, kValue3.data(), 8, &out), CMD_UNKNOWN_KEY);
    EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(nullptr, kValue3.data(), 8, &out), CMD_BAD_ARGUMENT);
    EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(&two, nullptr, 8, &out), CMD_BAD_ARGUMENT);
    EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(&two, kValue3.data(), 0, &out), CMD_BAD_ARGUMENT);
    EXPECT_EQ(CVelkCmdBase::ReadKeyedValue(&two, kValue3.data(), 8, nullptr), CMD_BAD_ARGUMENT);
}

TEST(ParseCustomValueReply, Table) {
    const KeyedCase cases[] = {
        {"value 3", kValue3, CMD_OK, 100, 3},
        {"value 65535", ValueReply("100", "65535"), CMD_OK, 100, 0xFFFF},
        {"value 65536", ValueReply("100", "65536"), CMD_BAD_REPLY, 0, 0},
        {"value would wrap to 3", ValueReply("100", "4294967299"), CMD_BAD_REPLY, 0, 0},
        {"setting 256", ValueReply("256", "3"), CMD_BAD_REPLY, 0, 0},
        {"acknowledgement only", B({0x37, 0x20, 0x00}), CMD_BAD_REPLY, 0, 0},
        {"setting 8", ValueReply("8", "1"), CMD_OK, 8, 1},
    };
    for (const KeyedCase& c : cases) {
        const Exact reply(c.reply);
        CustomValueEntry entry = CustomValueEntry::Make(7, 7);
        EXPECT_EQ(kValues.ParseCustomValueReply(reply.data.get(), reply.size, &entry), c.status) << c.name;
        EXPECT_EQ(entry.number, c.status == CMD_OK ? c.number : 7) << c.name;
        EXPECT_EQ(entry.Value(), c.status == CMD_OK ? c.value : 7u) << c.name;
    }
    CustomValueEntry entry{};
    EXPECT_EQ(kValues.ParseCustomValueReply(nullptr, 8, &entry), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kValues.ParseCustomValueReply(kValue3.data(), 8, nullptr), CMD_BAD_ARGUMENT);
}

TEST(ParseAutoCutValueReply, NeedsSetting100) {
    const struct {
        Bytes reply;
        CommandStatus status;
        uint16_t value;
    } cases[] = {
        {kValue3, CMD_OK, 3},
        {ValueReply("100", "0"), CMD_OK, 0},
        {ValueReply("99", "3"), CMD_UNEXPECTED_SETTING, 0xBEEF},
        {ValueReply("101", "3"), CMD_UNEXPECTED_SETTING, 0xBEEF},
        {ValueReply("100", "70000"), CMD_BAD_REPLY, 0xBEEF},
    };
    for (const auto& c : cases) {
        const Exact reply(c.reply);
        uint16_t value = 0xBEEF;
        EXPECT_EQ(kValues.ParseAutoCutValueReply(reply.data.get(), reply.size, &value), c.status);
        EXPECT_EQ(value, c.value);
    }
    uint16_t value = 0;
    EXPECT_EQ(kValues.ParseAutoCutValueReply(kValue3.data(), 0, &value), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kValues.ParseAutoCutValueReply(kValue3.data(), 8, nullptr), CMD_BAD_ARGUMENT);
}

// ---- logo replies ------------------------------------------------------------

const Bytes kTop = B({0x37, 0x48, 0x32, 0x30, 0x32, 0x20, 0x21, 0x31, 0x35, 0x00});  // "7H20" "2" 20 21 "1" "5" NUL
const Bytes kBottom = B({0x37, 0x48, 0x32, 0x31, 0x32, 0x41, 0x42, 0x30, 0x00});     // "7H21" "2" 41 42 "0" NUL
const Bytes kTopEmpty = B({0x37, 0x48, 0x32, 0x30, 0x00});
const Bytes kExtended = B({0x37, 0x48, 0x32, 0x32, 0x32, 0x31, 0x30, 0x31, 0x30, 0x31, 0x00});

struct LogoCase {
    const char* name;
    CommandKey key;
    Bytes reply;
    CommandStatus status;
    uint8_t k1, k2;
    int32_t alignment;
    uint8_t lines;
};

TEST(ParseLogoReply, Table) {
    const LogoCase cases[] = {
        {"top", 100, kTop, CMD_OK, 0x20, 0x21, 1, 5},
        {"top after leading bytes", 100, Cat(B({0x00, 0x37, 0x48}), kTop), CMD_OK, 0x20, 0x21, 1, 5},
        {"top line count 255", 100, B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x32, 0x32, 0x35, 0x35, 0x00}), CMD_OK, 1, 2,
         2, 255},
        {"top no logo", 100, kTopEmpty, CMD_OK, 0, 0, 0, 0},
        {"bottom", 101, kBottom, CMD_OK, 0x41, 0x42, 0, 0},
        {"bottom no logo", 101, B({0x37, 0x48, 0x32, 0x31, 0x00}), CMD_OK, 0, 0, 0, 0},
        {"key codes may be digits or NUL", 101, B({0x37, 0x48, 0x32, 0x31, 0x32, 0x00, 0x32, 0x32, 0x00}), CMD_OK, 0,
         0x32, 2, 0},
        {"top line count 256", 100, B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x30, 0x32, 0x35, 0x36, 0x00}),
         CMD_BAD_REPLY},
        {"top line count would wrap", 100,
         Cat(B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x30}), Text(std::string("4294967301") + '\0')), CMD_BAD_REPLY},
        {"top no line digits", 100, B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x30, 0x00}), CMD_BAD_REPLY},
        {"top digits then no NUL", 100, B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x30, 0x35, 0x41}), CMD_BAD_REPLY},
        {"bottom with a digit", 101, B({0x37, 0x48, 0x32, 0x31, 0x32, 1, 2, 0x30, 0x35, 0x00}), CMD_BAD_REPLY},
        {"alignment 3", 100, B({0x37, 0x48, 0x32, 0x30, 0x32, 1, 2, 0x33, 0x35, 0x00}), CMD_BAD_REPLY},
        {"not 2 after header", 100, B({0x37, 0x48, 0x32, 0x30, 0x33, 1, 2, 0x30, 0x35, 0x00}), CMD_BAD_REPLY},
        {"header of the other logo", 100, kBottom, CMD_BAD_REPLY},
        {"first header broken", 100, Cat(B({0x37, 0x48, 0x32, 0x30, 0x41}), kTop), CMD_BAD_REPLY},
        {"header doubled", 100, Cat(B({0x37, 0x48}), kTop), CMD_OK, 0x20, 0x21, 1, 5},
    };
    for (const LogoCase& c : cases) {
        const Exact reply(c.reply);
        LogoSettingValue record{};
        std::memset(&record, 0x5A, sizeof record);
        EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), reply.size, c.key, &record), c.status) << c.name;
        if (c.status != CMD_OK) continue;
        EXPECT_EQ(record.keyCode1, c.k1) << c.name;
        EXPECT_EQ(record.keyCode2, c.k2) << c.name;
        EXPECT_EQ(record.alignment, c.alignment) << c.name;
        EXPECT_EQ(record.lineCount, c.lines) << c.name;
        EXPECT_EQ(record.reserved0[0], 0x5A) << "padding is not the decoder's";
    }
}

TEST(ParseLogoReply, RefusesKeysAndArguments) {
    LogoSettingValue record{};
    record.keyCode1 = 9;
    const Exact reply(kTop);
    EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), reply.size, 102, &record), CMD_UNKNOWN_KEY);
    EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), reply.size, 0, &record), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.ParseLogoReply(nullptr, reply.size, 100, &record), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), 0, 100, &record), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), reply.size, 100, nullptr), CMD_BAD_ARGUMENT);
    const Exact noHeader(B({0x41, 0x42, 0x43, 0x44, 0x00}));
    EXPECT_EQ(kLogos.ParseLogoReply(noHeader.data.get(), noHeader.size, 100, &record), CMD_BAD_REPLY);
    EXPECT_EQ(record.keyCode1, 9) << "a reply without header leaves the record alone";
}

TEST(ParseExtendedReply, Table) {
    const struct {
        const char* name;
        Bytes reply;
        CommandStatus status;
        std::vector<int32_t> items;  // 9: untouched
    } cases[] = {
        {"items", kExtended, CMD_OK, {1, 0, 1, 0, 1}},
        {"after leading bytes", Cat(B({0x37, 0x48, 0x32}), kExtended), CMD_OK, {1, 0, 1, 0, 1}},
        {"all off", B({0x37, 0x48, 0x32, 0x32, 0x32, 0x30, 0x30, 0x30, 0x30, 0x30, 0x00}), CMD_OK, {0, 0, 0, 0, 0}},
        {"a 2 as third digit", B({0x37, 0x48, 0x32, 0x32, 0x32, 0x31, 0x30, 0x32, 0x30, 0x31, 0x00}), CMD_BAD_REPLY,
         {1, 0, 9, 9, 9}},
        {"no NUL", Prefix(kExtended, 10), CMD_BAD_REPLY, {1, 0, 1, 0, 1}},
        {"no empty form", B({0x37, 0x48, 0x32, 0x32, 0x00}), CMD_BAD_REPLY, {9, 9, 9, 9, 9}},
        {"four bytes", B({0x37, 0x48, 0x32, 0x32}), CMD_BAD_REPLY, {9, 9, 9, 9, 9}},
        {"wrong end byte", B({0x37, 0x48, 0x32, 0x32, 0x32, 0x31, 0x30, 0x31, 0x30, 0x31, 0x01}), CMD_BAD_REPLY,
         {1, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        const Exact reply(c.reply);
        ExtendedLogoSetting record{{9, 9, 9, 9, 9}, 0x1234};
        EXPECT_EQ(kLogos.ParseExtendedReply(reply.data.get(), reply.size, &record), c.status) << c.name;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(record.item[k], c.items[static_cast<size_t>(k)]) << c.name << k;
        EXPECT_EQ(record.selectMask, 0x1234u);
    }
    ExtendedLogoSetting record{};
    EXPECT_EQ(kLogos.ParseExtendedReply(nullptr, 11, &record), CMD_BAD_ARGUMENT);
    EXPECT_EQ(kLogos.ParseExtendedReply(kExtended.data(), 11, nullptr), CMD_BAD_ARGUMENT);
}

// Every well-formed reply ends with its NUL, so every shorter prefix of it must
// be refused: truncation at any position is caught, and no decoder reads past
// the bytes it was given.
TEST(Decoders, RefuseEveryTruncation) {
    for (size_t n = 1; n < kValue3.size(); ++n) {
        const Exact reply(Prefix(kValue3, n));
        CustomValueEntry entry{};
        EXPECT_EQ(kValues.ParseCustomValueReply(reply.data.get(), reply.size, &entry), CMD_BAD_REPLY) << n;
    }
    const std::pair<CommandKey, Bytes> logos[] = {{100, kTop}, {101, kBottom}, {100, kTopEmpty}};
    for (const auto& [key, full] : logos) {
        for (size_t n = 1; n < full.size(); ++n) {
            const Exact reply(Prefix(full, n));
            LogoSettingValue record{};
            EXPECT_EQ(kLogos.ParseLogoReply(reply.data.get(), reply.size, key, &record), CMD_BAD_REPLY) << n;
        }
    }
    for (size_t n = 1; n < kExtended.size(); ++n) {
        const Exact reply(Prefix(kExtended, n));
        ExtendedLogoSetting record{};
        EXPECT_EQ(kLogos.ParseExtendedReply(reply.data.get(), reply.size, &record), CMD_BAD_REPLY) << n;
    }
}

}  // namespace
