#include <gtest/gtest.h>

#include "engine/base_engine.h"

namespace {

using autocut::CBaseEngine;

struct CommandCase {
    autocut::CommandStatus status;
    ResultCode result;
};

TEST(CommandStatusToResult, TranslatesEveryRowAndNothingElse) {
    const CommandCase cases[] = {
        {autocut::CMD_OK, RESULT_OK},
        {autocut::CMD_BAD_ARGUMENT, ERR_COMMAND},
        {2, ERR_NO_MEMORY},
        {autocut::CMD_BUFFER_TOO_SMALL, ERR_BUFFER_TOO_SMALL},
        {autocut::CMD_UNKNOWN_KEY, ERR_UNKNOWN_KEY},
        {5, ERR_COMMAND_7},
        {autocut::CMD_BAD_REPLY, ERR_BAD_REPLY},
        {7, ERR_COMMAND_24},
        {autocut::CMD_TOO_MANY_VALUES, ERR_TOO_MANY_VALUES},
        {autocut::CMD_UNEXPECTED_SETTING, ERR_PRINTER},
        {10, ERR_UNKNOWN},
        {-1, ERR_UNKNOWN},
        {INT32_MAX, ERR_UNKNOWN},
    };
    for (const CommandCase& c : cases) {
        EXPECT_EQ(CBaseEngine::CommandStatusToResult(c.status), c.result) << "status " << c.status;
    }
}

struct PortCase {
    PortStatus status;
    ResultCode result;
};

TEST(PortStatusToResult, TranslatesEveryRowAndNothingElse) {
    const PortCase cases[] = {
        {0x00000000u, RESULT_OK},      {0x80000000u, ERR_UNKNOWN},    {0x80000001u, ERR_PORT_60},
        {0x80000002u, ERR_PORT_60},    {0x80000003u, ERR_NO_RESPONSE}, {0x80000004u, ERR_NO_MEMORY},
        {0x80000005u, ERR_PRINTER},    {0x80000006u, ERR_PRINTER},    {0x80000007u, ERR_PRINTER},
        {0x80000008u, ERR_PRINTER},    {0x80000009u, ERR_PRINTER},    {0x8000000Au, ERR_PRINTER},
        {0x8000000Bu, ERR_PORT_71},    {0x8000000Cu, ERR_PORT_5000},  {0x8000000Du, ERR_UNKNOWN},
        {0x8000000Eu, ERR_UNKNOWN},    {0x7FFFFFFFu, ERR_UNKNOWN},    {0x00000001u, ERR_UNKNOWN},
        {0xFFFFFFFFu, ERR_UNKNOWN},
    };
    for (const PortCase& c : cases) {
        EXPECT_EQ(CBaseEngine::PortStatusToResult(c.status), c.result) << std::hex << "status 0x" << c.status;
    }
}

TEST(PortStatusNames, MatchTheValuesTheEngineKnows) {
    EXPECT_EQ(PORT_NO_DATA, 0x80000003u);
    EXPECT_EQ(PORT_STALLED, 0x80000007u);
    EXPECT_EQ(PORT_ERR_IN_USE, 0x8000000Bu);
    EXPECT_EQ(PORT_MORE_DATA, 0x8000000Du);
}

}  // namespace
