// OpenPrinterPort and ClosePrinterPort on every platform: addresses refused
// with the ports' own reason, cut to the host's buffer; a port that cannot
// connect gives its account as "detail"; pointers it did not make are left
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autocut/config.h"
#include "autocut/ports.h"
#include "library_fixture.h"

extern "C" uint32_t ConfigHeaderSeenFromC(int32_t* codes);

namespace {

using autocut_test::CallOutput;
using autocut_test::ConfigLibraryTest;
using nlohmann::ordered_json;

// The reason OpenPrinterPort gives, in a buffer of `capacity` (and a guard).
std::string Refusal(const char* address, uint32_t capacity, uint32_t timeoutMs = 0) {
    std::vector<char> error(capacity + 8, '#');
    EXPECT_EQ(OpenPrinterPort(address, timeoutMs, error.data(), capacity), nullptr) << (address ? address : "NULL");
    for (size_t i = capacity; i < error.size(); ++i) EXPECT_EQ(error[i], '#') << "written past the capacity";
    if (capacity == 0) return "";
    return std::string(error.data());
}

// The header compiles as C89, and C sees what C++ does.
TEST(ConfigHeader, ReadsTheSameInC) {
    int32_t codes[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(ConfigHeaderSeenFromC(codes), AUTOCUT_CONFIG_OUTPUT_CAPACITY | AUTOCUT_APPLY_DRY_RUN);
    const int32_t expected[5] = {ERR_DOCUMENT, ERR_OUTPUT_TOO_SMALL, ERR_NOT_APPLICABLE, ERR_NOT_CONFIRMED,
                                 ERR_INTERRUPTED};
    EXPECT_TRUE(std::equal(codes, codes + 5, expected));
}

TEST(OpenPrinterPort, RefusesWhatIsNoAddressWithTheReason) {
    const char* const addresses[] = {"",
                                     "bogus://printer",
                                     "tcp://",
                                     "tcp://host:99999",
                                     "serial:",
                                     "serial:/dev/x?baud=12",
                                     "serial:/dev/x?colour=red",
                                     "usb:04b8"};
    for (const char* address : addresses) {
        std::string expected;
        ASSERT_FALSE(autocut::ports::CheckPortAddress(address, &expected)) << address;
        EXPECT_EQ(Refusal(address, 512), expected) << address;
    }
    EXPECT_EQ(Refusal(nullptr, 64), "no address");
    EXPECT_EQ(Refusal("tcp://127.0.0.1", 64, 0x80000000u), "timeout_ms 2147483648 is too long: at most 2147483647");
    EXPECT_EQ(Refusal(std::string(5000, 'a').c_str(), 64), "bad port address: longer than 4096 bytes");
    EXPECT_EQ(OpenPrinterPort("", 0, nullptr, 0), nullptr) << "no buffer for the reason";
}

TEST(OpenPrinterPort, CutsTheReasonToTheBufferOnACharactersBoundary) {
    // "é" is two bytes: a cut that would split one stops before it.
    const char* const address = "\xC3\xA9\xC3\xA9://printer";
    std::string whole;
    ASSERT_FALSE(autocut::ports::CheckPortAddress(address, &whole));
    const size_t at = whole.find("\xC3\xA9");
    ASSERT_NE(at, std::string::npos) << whole;
    const struct {
        uint32_t capacity;
        std::string told;
    } cases[] = {
        {0, ""},
        {1, ""},
        {static_cast<uint32_t>(at + 2), whole.substr(0, at)},      // room for one byte of it: none
        {static_cast<uint32_t>(at + 3), whole.substr(0, at + 2)},  // room for it
        {static_cast<uint32_t>(at + 4), whole.substr(0, at + 2)},
        {static_cast<uint32_t>(whole.size() + 1), whole},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(address, c.capacity), c.told) << c.capacity;
}

TEST(OpenPrinterPort, APortThatCannotConnectGivesItsOwnAccount) {
    char error[256] = "";
    // Nothing listens on port 1 of loopback.
    PrinterPort* port = OpenPrinterPort("tcp://127.0.0.1:1", 500, error, sizeof error);
    ASSERT_NE(port, nullptr) << error;
    char buffer[AUTOCUT_CONFIG_OUTPUT_CAPACITY];
    uint32_t length = 0;
    const ResultCode result = GetConfigurationDocument(port, buffer, sizeof buffer, &length);
    EXPECT_NE(result, RESULT_OK);
    const ordered_json j = ordered_json::parse(buffer);
    EXPECT_EQ(j.at("port"), "tcp://127.0.0.1:1");
    EXPECT_EQ(j.at("code"), result);
    EXPECT_FALSE(j.at("detail").get<std::string>().empty()) << buffer;
    EXPECT_EQ(length, std::string(buffer).size() + 1);
    ClosePrinterPort(port);
}

using ClosePrinterPortTest = ConfigLibraryTest;

// NULL, a port of the host's own, or one closed already: nothing happens.
TEST_F(ClosePrinterPortTest, LeavesAloneWhatItDidNotOpen) {
    ClosePrinterPort(nullptr);
    ClosePrinterPort(&port);
    char error[256] = "";
    PrinterPort* opened = OpenPrinterPort("tcp://127.0.0.1:1", 0, error, sizeof error);
    ASSERT_NE(opened, nullptr) << error;
    ClosePrinterPort(opened);
    ClosePrinterPort(opened);
    Start(R"("cutSetting": 3)");
    const CallOutput out = Get();
    EXPECT_EQ(out.result, RESULT_OK) << "the host's port still works";
    EXPECT_EQ(out.Json().at("cutSetting"), 3);
}

}  // namespace
