// The shipped library against the virtual printer: every write read back,
// and every injected fault giving the result the protocol says.
#include <gtest/gtest.h>

#include <cstring>

#include "library_engine_test.h"
#include "printer_replies.h"
#include "simulated_port.h"
#include "virtual_printer.h"

namespace {

using autocut::sim::SimFaults;
using autocut::sim::SimulatedPort;
using autocut::sim::VirtualPrinter;
using autocut_test::LibraryEngineTest;
using autocut_test::MakeLogo;

class EndToEnd : public LibraryEngineTest {
protected:
    PrinterPort* EnginePort() override { return &port; }

    struct Reading {
        ResultCode result;
        AutoCutLogoSetting setting;
        uint16_t value;
    };

    Reading ReadAll() {
        Reading r{};
        std::memset(&r.setting, 0xA5, sizeof r.setting);
        r.setting.selectMask = 0x31F;
        r.value = 0xBEEF;
        r.result = api.GetAutomaticPaperCutSetting(handle, &r.setting, &r.value);
        return r;
    }

    VirtualPrinter printer;
    SimulatedPort port{printer};
};

TEST_F(EndToEnd, SettingCutValueReadsBackWithLogosCleared) {
    ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, [] {
        static AutoCutLogoSetting s{};
        s.top = MakeLogo(1, 2, 1, 3);
        s.bottom = MakeLogo(3, 4, 2, 0);
        s.selectMask = SELECT_TOP | SELECT_BOTTOM;
        return &s;
    }()), RESULT_OK);
    for (uint16_t value : {uint16_t{1}, uint16_t{258}, uint16_t{65535}, uint16_t{0}}) {
        ASSERT_EQ(api.SetCloserToAutoCutSetting(handle, &value), RESULT_OK) << value;
        const Reading r = ReadAll();
        ASSERT_EQ(r.result, RESULT_OK);
        EXPECT_EQ(r.value, value);
        EXPECT_EQ(r.setting.top.keyCode1 | r.setting.top.keyCode2 | r.setting.bottom.keyCode1, 0);
    }
    EXPECT_FALSE(printer.InSettingMode());
}

TEST_F(EndToEnd, LogoSettingsReadBackAndLeaveSetting100Alone) {
    printer.MutableState().customized[100] = 7;
    AutoCutLogoSetting written{};
    written.top = MakeLogo(0x20, 0x21, 1, 12);
    written.bottom = MakeLogo(0x41, 0x42, 2, 99);
    written.extended30 = 1;
    written.extended41 = 1;
    written.extended43 = 1;
    written.selectMask = 0x31F;
    ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &written), RESULT_OK);

    const Reading r = ReadAll();
    ASSERT_EQ(r.result, RESULT_OK);
    EXPECT_EQ(r.value, 7);
    EXPECT_EQ(r.setting.top.keyCode1, 0x20);
    EXPECT_EQ(r.setting.top.keyCode2, 0x21);
    EXPECT_EQ(r.setting.top.alignment, 1);
    EXPECT_EQ(r.setting.top.lineCount, 12);
    EXPECT_EQ(r.setting.bottom.keyCode1, 0x41);
    EXPECT_EQ(r.setting.bottom.alignment, 2);
    EXPECT_EQ(r.setting.bottom.lineCount, 0);
    EXPECT_EQ(r.setting.extended30, 1);
    EXPECT_EQ(r.setting.extended40, 0);
    EXPECT_EQ(r.setting.extended41, 1);
    EXPECT_EQ(r.setting.extended42, 0);
    EXPECT_EQ(r.setting.extended43, 1);

    LogoSettingValue top{};
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &top), RESULT_OK);
    EXPECT_EQ(top.lineCount, 12);
    LogoSettingValue bottom{};
    ASSERT_EQ(api.GetAutoCutBottomLogoSettingValue(handle, &bottom), RESULT_OK);
    EXPECT_EQ(bottom.keyCode2, 0x42);
}

TEST_F(EndToEnd, EachExtendedItemOnItsOwn) {
    int32_t AutoCutLogoSetting::*const fields[] = {&AutoCutLogoSetting::extended30, &AutoCutLogoSetting::extended40,
                                                   &AutoCutLogoSetting::extended41, &AutoCutLogoSetting::extended42,
                                                   &AutoCutLogoSetting::extended43};
    for (int k = 0; k < 5; ++k) {
        AutoCutLogoSetting on{};
        on.*fields[k] = 1;
        on.selectMask = 1u << k;
        ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &on), RESULT_OK);
        Reading r = ReadAll();
        ASSERT_EQ(r.result, RESULT_OK);
        for (int j = 0; j <= k; ++j) EXPECT_EQ(r.setting.*fields[j], 1) << "item " << j << " after " << k;
        for (int j = k + 1; j < 5; ++j) EXPECT_EQ(r.setting.*fields[j], 0) << "item " << j << " after " << k;
    }
    AutoCutLogoSetting off{};
    off.selectMask = SELECT_EXT41;
    ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &off), RESULT_OK);
    EXPECT_EQ(ReadAll().setting.extended41, 0);
    EXPECT_EQ(ReadAll().setting.extended42, 1);
}

TEST_F(EndToEnd, ClearsEmptyAndNeverTouchSetting100) {
    const struct {
        int32_t selector;
        bool topCleared, bottomCleared;
    } cases[] = {{1, true, false}, {2, false, true}, {0, true, true}, {5, false, false}};
    for (const auto& c : cases) {
        printer.MutableState().customized[100] = 5;
        AutoCutLogoSetting both{};
        both.top = MakeLogo(1, 1, 0, 1);
        both.bottom = MakeLogo(2, 2, 0, 0);
        both.selectMask = SELECT_TOP | SELECT_BOTTOM;
        ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &both), RESULT_OK);
        ASSERT_EQ(api.SetClearPaperCutPrintLogoSetting(handle, c.selector), RESULT_OK);
        const Reading r = ReadAll();
        EXPECT_EQ(r.setting.top.keyCode1 == 0, c.topCleared) << c.selector;
        EXPECT_EQ(r.setting.bottom.keyCode1 == 0, c.bottomCleared) << c.selector;
        EXPECT_EQ(r.value, 5) << c.selector;
    }
}

TEST_F(EndToEnd, ClearingBothLogosInOneWriteZeroesSetting100) {
    printer.MutableState().customized[100] = 5;
    AutoCutLogoSetting one{};
    one.selectMask = SELECT_TOP;
    ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &one), RESULT_OK);
    EXPECT_EQ(ReadAll().value, 5) << "clearing one logo leaves setting 100";
    one.selectMask = SELECT_TOP | SELECT_BOTTOM;
    ASSERT_EQ(api.SetPaperCutPrintLogoSetting(handle, &one), RESULT_OK);
    EXPECT_EQ(ReadAll().value, 0);

    printer.MutableState().customized[100] = 5;
    ASSERT_EQ(api.SetNotUseThisFunctionSetting(handle), RESULT_OK);
    EXPECT_EQ(ReadAll().value, 0);
}

// Each fault against a read and a write: the results the protocol gives, and
// what reaches the printer's settings.
struct FaultCase {
    const char* name;
    const char* faults;
    ResultCode read;
    ResultCode write;
    bool written;  // whether setting 100 took the written value
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public EndToEnd, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, ResultsAndEffect) {
    const FaultCase& c = GetParam();
    SimFaults faults;
    std::string error;
    ASSERT_TRUE(SimFaults::Parse(c.faults, &faults, &error)) << error;
    printer.MutableState().customized[100] = 11;
    printer.MutableState().top.set = true;
    printer.MutableState().top.keyCode1 = 9;
    port.SetFaults(faults);

    const uint16_t value = 300;
    EXPECT_EQ(api.SetCloserToAutoCutSetting(handle, &value), c.write);
    EXPECT_EQ(printer.State().customized[100], c.written ? 300 : 11);
    EXPECT_FALSE(printer.InSettingMode() && c.write == RESULT_OK);

    const Reading r = ReadAll();
    EXPECT_EQ(r.result, c.read);
    if (c.read == RESULT_OK) EXPECT_EQ(r.value, c.written ? 300 : 11);
    if (c.read != RESULT_OK) EXPECT_EQ(r.value, 0xBEEF);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Faults,
    ::testing::Values(FaultCase{"None", "", RESULT_OK, RESULT_OK, true},
                      FaultCase{"TwoStalls", "stall=2", RESULT_OK, RESULT_OK, true},
                      FaultCase{"SixStalls", "stall=6", RESULT_OK, ERR_PRINTER, false},
                      FaultCase{"SmallWrites", "chunk=3", RESULT_OK, RESULT_OK, true},
                      FaultCase{"OneByteReads", "read-chunk=1", RESULT_OK, RESULT_OK, true},
                      FaultCase{"SmallReads", "read-chunk=4", RESULT_OK, RESULT_OK, true},
                      FaultCase{"Junk", "junk=7", RESULT_OK, RESULT_OK, true},
                      FaultCase{"JunkInPieces", "junk=3,read-chunk=2,chunk=5", RESULT_OK, RESULT_OK, true},
                      FaultCase{"Silent", "silent", ERR_NO_RESPONSE, ERR_NO_RESPONSE, false},
                      FaultCase{"NoAcknowledgement", "no-ack", RESULT_OK, ERR_PRINTER, false},
                      FaultCase{"Busy", "busy", ERR_PRINTER, ERR_PRINTER, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, ClearInputDropsAStaleReply) {
    // A reply nobody read is still pending when the next logo request goes out.
    const uint8_t askBottom[] = {0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x31};
    uint32_t taken = 0;
    ASSERT_EQ(port.Write(askBottom, sizeof askBottom, &taken, -1), PORT_OK);
    printer.MutableState().top = {true, 5, 6, 0, 1};
    LogoSettingValue top{};
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &top), RESULT_OK);
    EXPECT_EQ(top.keyCode1, 5);
}

}  // namespace
