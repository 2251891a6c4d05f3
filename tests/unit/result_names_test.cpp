// The names header against the public headers themselves: every code
// autocut.h and config.h define has a row with its own name, and there is no
// row for anything else.
#include "autocut/result_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

extern "C" const char* ResultNameSeenFromC(ResultCode code);
extern "C" const char* PortStatusNameSeenFromC(PortStatus status);

namespace {

std::string Read(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PublicHeader() { return Read(AUTOCUT_PUBLIC_HEADER); }
// Both headers' codes: the library's and the configuration library's own.
std::string HeadersWithCodes() { return PublicHeader() + Read(AUTOCUT_CONFIG_HEADER); }

// name -> value of every definition in the header matching `pattern`, whose
// first group is the name and second the value.
std::map<std::string, long long> Definitions(const std::string& header, const char* pattern, int base) {
    std::map<std::string, long long> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(header.begin(), header.end(), re); it != std::sregex_iterator(); ++it) {
        found[(*it)[1]] = std::stoll((*it)[2], nullptr, base);
    }
    return found;
}

TEST(ResultNames, NameEveryResultCodeOfThePublicHeader) {
    const auto codes = Definitions(HeadersWithCodes(), R"(\n\s+((?:RESULT|ERR)_\w+) = (-?\d+))", 10);
    ASSERT_GE(codes.size(), 2u) << "no result codes read from " << AUTOCUT_PUBLIC_HEADER;
    const auto own = Definitions(Read(AUTOCUT_CONFIG_HEADER), R"(\n\s+(ERR_\w+) = (-?\d+))", 10);
    ASSERT_EQ(own.size(), 5u) << "the configuration library's codes read from " << AUTOCUT_CONFIG_HEADER;
    EXPECT_EQ(codes.size(), sizeof kAutocutResults / sizeof kAutocutResults[0]) << "a row for each code, no more";
    for (const auto& [name, value] : codes) {
        const ResultCode code = static_cast<ResultCode>(value);
        EXPECT_STREQ(AutocutResultName(code), name.c_str()) << value;
        EXPECT_STRNE(AutocutResultMeaning(code), AutocutResultMeaning(0)) << name << " has a meaning of its own";
        EXPECT_STREQ(ResultNameSeenFromC(code), name.c_str()) << "from C";
    }
}

TEST(ResultNames, NameEveryPortStatusOfThePublicHeader) {
    const auto statuses =
        Definitions(PublicHeader(), R"(\n#define (PORT_\w+) \(\(PortStatus\)0x([0-9A-Fa-f]+)u\))", 16);
    ASSERT_GE(statuses.size(), 2u) << "no port statuses read from " << AUTOCUT_PUBLIC_HEADER;
    EXPECT_EQ(statuses.size(), sizeof kAutocutPortStatuses / sizeof kAutocutPortStatuses[0]);
    for (const auto& [name, value] : statuses) {
        const PortStatus status = static_cast<PortStatus>(value);
        EXPECT_STREQ(AutocutPortStatusName(status), name.c_str()) << std::hex << value;
        EXPECT_STRNE(AutocutPortStatusMeaning(status), AutocutPortStatusMeaning(0x7FFFFFFFu)) << name;
        EXPECT_STREQ(PortStatusNameSeenFromC(status), name.c_str()) << "from C";
    }
}

TEST(ResultNames, UnknownValuesHaveNamesThatSaySo) {
    const struct {
        ResultCode code;
        PortStatus status;
    } cases[] = {{0, 0x8000000Eu}, {2, 0x7FFFFFFFu}, {-1, 1u}, {INT32_MIN, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        EXPECT_EQ(AutocutFindResult(c.code), nullptr) << c.code;
        EXPECT_STREQ(AutocutResultName(c.code), "UNKNOWN_RESULT") << c.code;
        EXPECT_EQ(AutocutFindPortStatus(c.status), nullptr) << c.status;
        EXPECT_STREQ(AutocutPortStatusName(c.status), "UNKNOWN_PORT_STATUS") << c.status;
    }
}

}  // namespace
