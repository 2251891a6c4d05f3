// The engine layers' own argument checks, which the exports never reach:
// each refuses with ERR_PARAM before touching the port.
#include <gtest/gtest.h>

#include "engine/auto_cut_set_engine.h"
#include "scripted_port.h"

namespace {

using namespace autocut;
using autocut_test::ScriptedPort;

TEST(EngineArguments, MissingArgumentsAreRefusedBeforeThePort) {
    ScriptedPort port;
    CAutoCutSetEngine engine(&port);
    const uint8_t command[] = {1, 2, 3};
    const CRiloCustumValue values;
    const ResultCode results[] = {
        engine.SendCustomValueCommand(nullptr, 40),
        engine.SendPrintModeReset(nullptr),
        engine.EnterSettingMode(nullptr),
        engine.ExitSettingMode(nullptr),
        engine.RunInSettingMode(nullptr, command, 3),
        engine.RunInSettingMode(&values, nullptr, 3),
        engine.RunInSettingMode(&values, command, 0),
        engine.ReadAutoCutValue(nullptr),
        engine.ReadLogoSetting(100, nullptr),
        engine.ReadExtendedSetting(nullptr),
        engine.GetTopLogoSetting(nullptr),
        engine.ReadPaperCutSetting(nullptr, nullptr),
        engine.WriteLogoSetting(nullptr),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) EXPECT_EQ(results[i], ERR_PARAM) << "call " << i;
    EXPECT_TRUE(port.calls.empty());
}

TEST(EngineArguments, KeysOutsideTheirSetAreUnknownCommands) {
    ScriptedPort port;
    CAutoCutSetEngine engine(&port);
    const CRiloCustumValue values;
    EXPECT_EQ(engine.SendCustomValueCommand(&values, 43), ERR_COMMAND);
    EXPECT_EQ(engine.SendCustomValueCommand(&values, 42), ERR_UNKNOWN_KEY) << "listed, but built only with values";
    EXPECT_EQ(engine.SendLogoCommand(108), ERR_COMMAND);
    EXPECT_EQ(engine.SendLogoCommand(103), ERR_UNKNOWN_KEY);
    LogoSettingValue logo{};
    logo.keyCode1 = 1;
    EXPECT_EQ(engine.SendLogoSetCommand(108, logo), ERR_COMMAND);
    EXPECT_EQ(engine.SendLogoSetCommand(105, logo), ERR_UNKNOWN_KEY) << "a key of the set, but not a logo's";
    logo.alignment = 5;
    EXPECT_EQ(engine.SendLogoSetCommand(103, logo), ERR_COMMAND) << "the builder refuses the alignment";
    ExtendedLogoSetting none{};
    EXPECT_EQ(engine.SendExtendedSetCommand(none), ERR_COMMAND);
    EXPECT_EQ(port.Count(ScriptedPort::Op::Write), 0u);
    EXPECT_EQ(port.Count(ScriptedPort::Op::ClearInput), 6u) << "ClearInput comes before the build";
}

}  // namespace
