// Every operation through the exports, against a scripted port that records
// each call: the calls and bytes on the wire, the progress, the result and
// what the caller's records hold afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "library_engine_test.h"
#include "printer_replies.h"
#include "scripted_port.h"

namespace {

using namespace autocut_test;
using namespace autocut_test::wire;
using Steps = std::vector<ScriptedPort::ReadStep>;

int32_t AUTOCUT_CALL RecordProgress(int32_t percent, void* context) {
    static_cast<std::vector<int32_t>*>(context)->push_back(percent);
    return 0;
}

// A printer that answers each request with the reply set for it; commands
// without an entry get no answer.
struct Printer {
    std::map<Bytes, Steps> answers;

    void Answer(const Bytes& command, const Bytes& reply) { answers[command] = {{PORT_OK, reply}}; }
    Steps operator()(const Bytes& command) const {
        auto it = answers.find(command);
        return it == answers.end() ? Steps{} : it->second;
    }
};

class Operations : public LibraryEngineTest {
protected:
    void SetUp() override {
        LibraryEngineTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(api.RegisterCallback(handle, RecordProgress, &progress), RESULT_OK);
        port.responder = [this](const Bytes& command) { return printer(command); };
        printer.Answer(kEnter, kAck);
        printer.Answer(kAsk100, ValueReply("100", "3"));
        printer.Answer(kAskTop, TopReply(0x20, 0x21, '1', "5"));
        printer.Answer(kAskBottom, BottomReply(0x41, 0x42, '2'));
        printer.Answer(kAskExtended, ExtendedReply("10110"));
    }
    PrinterPort* EnginePort() override { return &port; }

    // A record whose every byte, padding included, is `fill`.
    static AutoCutLogoSetting Filled(uint8_t fill, uint32_t mask) {
        AutoCutLogoSetting setting;
        std::memset(&setting, fill, sizeof setting);
        setting.selectMask = mask;
        return setting;
    }

    ScriptedPort port;
    Printer printer;
    std::vector<int32_t> progress;
};

using Progress = std::vector<int32_t>;
using Commands = std::vector<Bytes>;

// ---- argument checks --------------------------------------------------------

TEST_F(Operations, ArgumentChecksComeFirst) {
    EngineHandle portless = api.Initialize(nullptr);
    ASSERT_NE(portless, nullptr);
    ASSERT_EQ(api.RegisterCallback(portless, RecordProgress, &progress), RESULT_OK);
    AutoCutLogoSetting setting = Filled(0, 0x31F);
    LogoSettingValue logo{};
    uint16_t value = 0;

    const ResultCode results[] = {
        api.GetAutomaticPaperCutSetting(nullptr, &setting, &value),
        api.GetAutomaticPaperCutSetting(handle, nullptr, &value),
        api.GetAutomaticPaperCutSetting(handle, &setting, nullptr),
        api.GetAutomaticPaperCutSetting(portless, &setting, &value),
        api.SetCloserToAutoCutSetting(nullptr, &value),
        api.SetCloserToAutoCutSetting(handle, nullptr),
        api.SetCloserToAutoCutSetting(portless, &value),
        api.SetPaperCutPrintLogoSetting(nullptr, &setting),
        api.SetPaperCutPrintLogoSetting(handle, nullptr),
        api.SetPaperCutPrintLogoSetting(portless, &setting),
        api.SetNotUseThisFunctionSetting(nullptr),
        api.SetNotUseThisFunctionSetting(portless),
        api.SetClearPaperCutPrintLogoSetting(nullptr, 0),
        api.SetClearPaperCutPrintLogoSetting(portless, 0),
        api.GetAutoCutTopLogoSettingValue(nullptr, &logo),
        api.GetAutoCutTopLogoSettingValue(handle, nullptr),
        api.GetAutoCutTopLogoSettingValue(portless, &logo),
        api.GetAutoCutBottomLogoSettingValue(nullptr, &logo),
        api.GetAutoCutBottomLogoSettingValue(handle, nullptr),
        api.GetAutoCutBottomLogoSettingValue(portless, &logo),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) EXPECT_EQ(results[i], ERR_PARAM) << "call " << i;
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(progress.empty());
    api.Finalize(&portless);
}

// ---- logo reads -------------------------------------------------------------

TEST_F(Operations, TopLogoRead) {
    LogoSettingValue logo;
    std::memset(&logo, 0xA5, sizeof logo);
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), RESULT_OK);
    EXPECT_EQ(port.Sequence(), "CQWR");
    EXPECT_EQ(port.Commands(), Commands{kAskTop});
    EXPECT_EQ(logo.keyCode1, 0x20);
    EXPECT_EQ(logo.keyCode2, 0x21);
    EXPECT_EQ(logo.alignment, 1);
    EXPECT_EQ(logo.lineCount, 5);
    EXPECT_EQ(logo.reserved0[0], 0xA5);
    EXPECT_EQ(logo.reserved0[1], 0xA5);
    EXPECT_EQ(logo.reserved1[2], 0xA5);
    EXPECT_EQ(progress, (Progress{0, 100}));
}

TEST_F(Operations, BottomLogoReadClearsTheLineCount) {
    LogoSettingValue logo;
    std::memset(&logo, 0xA5, sizeof logo);
    ASSERT_EQ(api.GetAutoCutBottomLogoSettingValue(handle, &logo), RESULT_OK);
    EXPECT_EQ(port.Sequence(), "CQWR");
    EXPECT_EQ(port.Commands(), Commands{kAskBottom});
    EXPECT_EQ(logo.keyCode1, 0x41);
    EXPECT_EQ(logo.keyCode2, 0x42);
    EXPECT_EQ(logo.alignment, 2);
    EXPECT_EQ(logo.lineCount, 0);
    EXPECT_EQ(logo.reserved1[0], 0xA5);
}

struct LogoReadCase {
    const char* name;
    Steps reply;  // to the top logo request
    ResultCode result;
    Progress progress;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const LogoReadCase& c, std::ostream* os) { *os << c.name; }

class TopLogoReplies : public Operations, public ::testing::WithParamInterface<LogoReadCase> {};

TEST_P(TopLogoReplies, ResultAndRecord) {
    const LogoReadCase& c = GetParam();
    printer.answers[kAskTop] = c.reply;
    LogoSettingValue logo;
    std::memset(&logo, 0xA5, sizeof logo);
    EXPECT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), c.result);
    EXPECT_EQ(progress, c.progress);
    if (c.result != RESULT_OK) {
        LogoSettingValue untouched;
        std::memset(&untouched, 0xA5, sizeof untouched);
        EXPECT_EQ(std::memcmp(&logo, &untouched, sizeof logo), 0) << "the record keeps its contents";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Read, TopLogoReplies,
    ::testing::Values(LogoReadCase{"NoLogo", {{PORT_OK, kTopEmpty}}, RESULT_OK, {0, 100}},
                      LogoReadCase{"InPieces", {{PORT_MORE_DATA, Text("7H2")}, {PORT_OK, Cat({Text("02"), B({1, 2}), Text("09"), B({0})})}},
                                   RESULT_OK, {0, 100}},
                      LogoReadCase{"WrongForm", {{PORT_OK, Text("7H203")}}, ERR_BAD_REPLY, {0}},
                      LogoReadCase{"OtherLogo", {{PORT_OK, BottomReply(1, 2, '0')}}, ERR_BAD_REPLY, {0}},
                      LogoReadCase{"Silent", {}, ERR_NO_RESPONSE, {0}},
                      LogoReadCase{"ReadFails", {{PORT_ERR_OFFLINE, {}}}, ERR_PRINTER, {0}}),
    [](const ::testing::TestParamInfo<LogoReadCase>& info) { return std::string(info.param.name); });

TEST_F(Operations, NoLogoReadsAsZeros) {
    printer.Answer(kAskTop, kTopEmpty);
    LogoSettingValue logo{1, 2, {0, 0}, 2, 9, {0, 0, 0}};
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), RESULT_OK);
    EXPECT_EQ(logo.keyCode1, 0);
    EXPECT_EQ(logo.keyCode2, 0);
    EXPECT_EQ(logo.alignment, 0);
    EXPECT_EQ(logo.lineCount, 0);
}

TEST_F(Operations, SilentPrinterCostsLimitPlusOneReads) {
    printer.answers.clear();
    LogoSettingValue logo{};
    EXPECT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), ERR_NO_RESPONSE);
    EXPECT_EQ(port.Count(ScriptedPort::Op::Read), 16u);
}

TEST_F(Operations, WithoutCallbackTheSameWorkIsDone) {
    ASSERT_EQ(api.UnregisterCallback(handle), RESULT_OK);
    LogoSettingValue logo{};
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), RESULT_OK);
    EXPECT_EQ(logo.lineCount, 5);
    EXPECT_EQ(port.Sequence(), "CQWR");
    EXPECT_TRUE(progress.empty());
}

// ---- the whole automatic-cut configuration -----------------------------------

TEST_F(Operations, ReadEverything) {
    AutoCutLogoSetting setting = Filled(0xA5, 0x31F | 0xF000);
    uint16_t value = 0xBEEF;
    ASSERT_EQ(api.GetAutomaticPaperCutSetting(handle, &setting, &value), RESULT_OK);
    EXPECT_EQ(port.Sequence(), "QWRCQWRCQWRCQWR") << "no ClearInput before the setting 100 request";
    EXPECT_EQ(port.Commands(), (Commands{kAsk100, kAskTop, kAskBottom, kAskExtended}));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(setting.top.keyCode1, 0x20);
    EXPECT_EQ(setting.top.lineCount, 5);
    EXPECT_EQ(setting.bottom.keyCode2, 0x42);
    EXPECT_EQ(setting.bottom.lineCount, 0);
    // "10110": items 30, 40, 41, 42, 43 in the printer's order.
    EXPECT_EQ(setting.extended30, 1);
    EXPECT_EQ(setting.extended40, 0);
    EXPECT_EQ(setting.extended41, 1);
    EXPECT_EQ(setting.extended42, 1);
    EXPECT_EQ(setting.extended43, 0);
    EXPECT_EQ(setting.selectMask, 0x31Fu | 0xF000u);
    EXPECT_EQ(setting.top.reserved0[0], 0xA5);
    EXPECT_EQ(setting.bottom.reserved1[1], 0xA5);
    EXPECT_EQ(progress, (Progress{0, 25, 50, 75, 100}));
}

TEST_F(Operations, ReadNothingSelected) {
    AutoCutLogoSetting setting = Filled(0xA5, 0);
    const AutoCutLogoSetting before = setting;
    uint16_t value = 0;
    ASSERT_EQ(api.GetAutomaticPaperCutSetting(handle, &setting, &value), RESULT_OK);
    EXPECT_EQ(port.Commands(), Commands{kAsk100});
    EXPECT_EQ(std::memcmp(&setting, &before, sizeof setting), 0);
    EXPECT_EQ(progress, (Progress{0, 25, 50, 75, 100}));
}

TEST_F(Operations, ReadOneExtendedItemWritesAllFive) {
    AutoCutLogoSetting setting = Filled(0xA5, SELECT_EXT41);
    uint16_t value = 0;
    ASSERT_EQ(api.GetAutomaticPaperCutSetting(handle, &setting, &value), RESULT_OK);
    EXPECT_EQ(port.Commands(), (Commands{kAsk100, kAskExtended}));
    EXPECT_EQ(setting.extended30 + setting.extended40 + setting.extended41 + setting.extended42 + setting.extended43, 3);
    EXPECT_EQ(setting.top.keyCode1, 0xA5);
}

struct CarryOnCase {
    const char* name;
    std::vector<Bytes> silent;  // requests the printer does not answer
    std::map<Bytes, Bytes> wrong;
    ResultCode result;
    bool value, top, bottom, extended;  // which outputs are written
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const CarryOnCase& c, std::ostream* os) { *os << c.name; }

class CarryOn : public Operations, public ::testing::WithParamInterface<CarryOnCase> {};

TEST_P(CarryOn, EveryStepRunsAndTheLastFailureIsReturned) {
    const CarryOnCase& c = GetParam();
    for (const Bytes& request : c.silent) printer.answers.erase(request);
    for (const auto& [request, reply] : c.wrong) printer.Answer(request, reply);
    AutoCutLogoSetting setting = Filled(0xA5, 0x31F);
    uint16_t value = 0xBEEF;
    EXPECT_EQ(api.GetAutomaticPaperCutSetting(handle, &setting, &value), c.result);
    EXPECT_EQ(port.Commands(), (Commands{kAsk100, kAskTop, kAskBottom, kAskExtended}));
    EXPECT_EQ(progress, (Progress{0, 25, 50, 75, 100}));
    EXPECT_EQ(value == 3, c.value);
    EXPECT_EQ(value == 0xBEEF, !c.value);
    EXPECT_EQ(setting.top.keyCode1 == 0x20, c.top);
    EXPECT_EQ(setting.bottom.keyCode1 == 0x41, c.bottom);
    EXPECT_EQ(setting.extended30 == 1, c.extended);
    EXPECT_EQ(setting.extended43 == 0, c.extended);
}

INSTANTIATE_TEST_SUITE_P(
    Read, CarryOn,
    ::testing::Values(
        CarryOnCase{"AllWork", {}, {}, RESULT_OK, true, true, true, true},
        CarryOnCase{"Setting100Fails", {}, {{kAsk100, ValueReply("101", "3")}}, ERR_PRINTER, false, true, true, true},
        CarryOnCase{"TopAndExtendedFail", {kAskExtended}, {{kAskTop, Text("7H20x")}}, ERR_NO_RESPONSE, true, false,
                    true, false},
        CarryOnCase{"LaterFailureWins", {kAsk100}, {{kAskBottom, Text("7H21")}}, ERR_BAD_REPLY, false, true, false,
                    true},
        CarryOnCase{"ExtendedReplyInWrongForm", {}, {{kAskExtended, Text("7H2221012")}}, ERR_BAD_REPLY, true, true,
                    true, false},
        CarryOnCase{"SilentPrinter", {kAsk100, kAskTop, kAskBottom, kAskExtended}, {}, ERR_NO_RESPONSE, false, false,
                    false, false}),
    [](const ::testing::TestParamInfo<CarryOnCase>& info) { return std::string(info.param.name); });

// The reply to the setting 100 request, walked as NUL-terminated segments.
struct Value100Case {
    const char* name;
    Steps reply;
    ResultCode result;
    uint16_t value;  // 0xBEEF: untouched
    size_t reads;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const Value100Case& c, std::ostream* os) { *os << c.name; }

class Setting100Replies : public Operations, public ::testing::WithParamInterface<Value100Case> {};

TEST_P(Setting100Replies, Decode) {
    const Value100Case& c = GetParam();
    printer.answers[kAsk100] = c.reply;
    AutoCutLogoSetting setting = Filled(0, 0);
    uint16_t value = 0xBEEF;
    EXPECT_EQ(api.GetAutomaticPaperCutSetting(handle, &setting, &value), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(port.Count(ScriptedPort::Op::Read), c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Read, Setting100Replies,
    ::testing::Values(
        Value100Case{"Plain", {{PORT_OK, ValueReply("100", "3")}}, RESULT_OK, 3, 1},
        Value100Case{"LoneByteThenReply", {{PORT_OK, B({0})}, {PORT_OK, ValueReply("100", "7")}}, RESULT_OK, 7, 2},
        Value100Case{"LoneByteTwice", {{PORT_OK, B({0})}, {PORT_OK, B({0})}, {PORT_OK, ValueReply("100", "7")}},
                     ERR_BAD_REPLY, 0xBEEF, 2},
        Value100Case{"LoneByteThenSilence", {{PORT_OK, B({0})}}, ERR_NO_RESPONSE, 0xBEEF, 17},
        Value100Case{"LoneByteThenOtherByte", {{PORT_OK, B({0})}, {PORT_OK, B({0x41})}}, ERR_COMMAND, 0xBEEF, 2},
        Value100Case{"BadSegmentThenGood", {{PORT_OK, Cat({B({0x41, 0x42, 0x00}), ValueReply("100", "5")})}},
                     RESULT_OK, 5, 1},
        Value100Case{"FirstGoodWins", {{PORT_OK, Cat({ValueReply("100", "3"), ValueReply("100", "4")})}}, RESULT_OK,
                     3, 1},
        Value100Case{"TrailingBytesIgnored", {{PORT_OK, Cat({ValueReply("100", "3"), Text("7'100")})}}, RESULT_OK, 3,
                     1},
        Value100Case{"NoNul", {{PORT_OK, Text("7'100\x1f" "3")}}, ERR_COMMAND, 0xBEEF, 1},
        Value100Case{"OtherSetting", {{PORT_OK, ValueReply("101", "3")}}, ERR_PRINTER, 0xBEEF, 1},
        Value100Case{"ValueTooBig", {{PORT_OK, ValueReply("100", "65536")}}, ERR_BAD_REPLY, 0xBEEF, 1},
        Value100Case{"LastSegmentDecides", {{PORT_OK, Cat({ValueReply("101", "3"), ValueReply("100", "99999")})}},
                     ERR_BAD_REPLY, 0xBEEF, 1},
        Value100Case{"Silent", {}, ERR_NO_RESPONSE, 0xBEEF, 16}),
    [](const ::testing::TestParamInfo<Value100Case>& info) { return std::string(info.param.name); });

// ---- writes -----------------------------------------------------------------

const Commands kTransaction(uint16_t value) { return {kReset, kEnter, Set100(value), kExit}; }

Commands Then(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Operations, SetCloserToAutoCut) {
    const uint16_t value = 258;
    ASSERT_EQ(api.SetCloserToAutoCutSetting(handle, &value), RESULT_OK);
    EXPECT_EQ(port.Commands(), Then({kReset, kClearTop, kClearBottom}, kTransaction(258)));
    EXPECT_EQ(port.Sequence(), "CQWCQWCQWCQWQWRQWQW") << "ClearInput before each reset and logo command only";
    EXPECT_EQ(progress, (Progress{0, 33, 66, 10, 30, 80, 100, 100}));
}

TEST_F(Operations, NotUseThisFunctionIsSetCloserWithZero) {
    ASSERT_EQ(api.SetNotUseThisFunctionSetting(handle), RESULT_OK);
    const Commands notUse = port.Commands();
    const Progress notUseProgress = progress;
    port.calls.clear();
    progress.clear();
    const uint16_t zero = 0;
    ASSERT_EQ(api.SetCloserToAutoCutSetting(handle, &zero), RESULT_OK);
    EXPECT_EQ(port.Commands(), notUse);
    EXPECT_EQ(progress, notUseProgress);
    EXPECT_EQ(notUse.back(), kExit);
    EXPECT_EQ(notUse[5], B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x64, 0x00, 0x00}));
}

struct ClearCase {
    int32_t selector;
    Commands commands;
};

TEST_F(Operations, ClearLogoSettingBySelector) {
    const ClearCase cases[] = {
        {0, {kReset, kClearTop, kClearBottom}}, {1, {kReset, kClearTop}},
        {2, {kReset, kClearBottom}},           {3, {kReset}},
        {-1, {kReset}},
    };
    for (const ClearCase& c : cases) {
        port.calls.clear();
        progress.clear();
        EXPECT_EQ(api.SetClearPaperCutPrintLogoSetting(handle, c.selector), RESULT_OK);
        EXPECT_EQ(port.Commands(), c.commands) << c.selector;
        EXPECT_EQ(progress, (Progress{0, 50, 100})) << c.selector;
        EXPECT_EQ(port.Count(ScriptedPort::Op::ClearInput), c.commands.size());
        EXPECT_EQ(port.Count(ScriptedPort::Op::Read), 0u);
    }
}

LogoSettingValue Logo(int k1, int k2, int32_t alignment, int lines) {
    LogoSettingValue v;
    std::memset(&v, 0xA5, sizeof v);
    v.keyCode1 = static_cast<uint8_t>(k1);
    v.keyCode2 = static_cast<uint8_t>(k2);
    v.alignment = alignment;
    v.lineCount = static_cast<uint8_t>(lines);
    return v;
}

struct LogoWriteCase {
    const char* name;
    uint32_t mask;
    LogoSettingValue top, bottom;
    int32_t e30, e40, e41, e42, e43;
    Commands commands;
    Progress progress;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const LogoWriteCase& c, std::ostream* os) { *os << c.name; }

class LogoWrites : public Operations, public ::testing::WithParamInterface<LogoWriteCase> {};

TEST_P(LogoWrites, CommandsAndProgress) {
    const LogoWriteCase& c = GetParam();
    AutoCutLogoSetting setting = Filled(0xA5, c.mask);
    setting.top = c.top;
    setting.bottom = c.bottom;
    setting.extended30 = c.e30;
    setting.extended40 = c.e40;
    setting.extended41 = c.e41;
    setting.extended42 = c.e42;
    setting.extended43 = c.e43;
    const AutoCutLogoSetting before = setting;
    EXPECT_EQ(api.SetPaperCutPrintLogoSetting(handle, &setting), RESULT_OK);
    EXPECT_EQ(port.Commands(), c.commands);
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(std::memcmp(&setting, &before, sizeof setting), 0) << "the record is read only";
}

const Progress kLogoProgress{0, 10, 40, 70, 80, 100};
const LogoSettingValue kNone = Logo(0, 0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Write, LogoWrites,
    ::testing::Values(
        LogoWriteCase{"BothCleared", SELECT_TOP | SELECT_BOTTOM, kNone, kNone, 0, 0, 0, 0, 0,
                      Then({kReset, kClearTop, kClearBottom}, kTransaction(0)), {0, 10, 40, 70, 80, 10, 30, 80, 100, 100}},
        LogoWriteCase{"TopClearedOnly", SELECT_TOP, kNone, kNone, 0, 0, 0, 0, 0, {kReset, kClearTop}, kLogoProgress},
        LogoWriteCase{"TopSetWithSecondKeyCode", SELECT_TOP, Logo(0, 0x21, 2, 7), kNone, 0, 0, 0, 0, 0,
                      {kReset, SetTop(0, 0x21, '2', 7)}, kLogoProgress},
        LogoWriteCase{"OddAlignmentSentAsZero", SELECT_TOP, Logo(0x20, 0x21, 7, 3), kNone, 0, 0, 0, 0, 0,
                      {kReset, SetTop(0x20, 0x21, '0', 3)}, kLogoProgress},
        LogoWriteCase{"BottomLineCountNeverSent", SELECT_BOTTOM, kNone, Logo(0x41, 0x42, 1, 99), 0, 0, 0, 0, 0,
                      {kReset, SetBottom(0x41, 0x42, '1')}, kLogoProgress},
        LogoWriteCase{"TopSetBottomCleared", SELECT_TOP | SELECT_BOTTOM, Logo(1, 2, 1, 4), kNone, 0, 0, 0, 0, 0,
                      {kReset, SetTop(1, 2, '1', 4), kClearBottom}, kLogoProgress},
        LogoWriteCase{"NothingSelected", 0, kNone, kNone, 1, 1, 1, 1, 1, {kReset}, kLogoProgress},
        LogoWriteCase{"OneExtendedItem", SELECT_EXT42, kNone, kNone, 0, 0, 0, 5, 0,
                      {kReset, SetExtended(B({0x42, '1'}))}, kLogoProgress},
        LogoWriteCase{"ExtendedInPrinterOrder", 0x1F, kNone, kNone, 1, 0, -3, 0, 1,
                      {kReset, SetExtended(B({0x30, '1', 0x40, '0', 0x41, '1', 0x42, '0', 0x43, '1'}))},
                      kLogoProgress},
        LogoWriteCase{"Everything", 0x31F, Logo(0x20, 0x21, 1, 5), Logo(0x41, 0x42, 2, 0), 0, 1, 0, 1, 0,
                      {kReset, SetTop(0x20, 0x21, '1', 5), SetBottom(0x41, 0x42, '2'),
                       SetExtended(B({0x30, '0', 0x40, '1', 0x41, '0', 0x42, '1', 0x43, '0'}))},
                      kLogoProgress}),
    [](const ::testing::TestParamInfo<LogoWriteCase>& info) { return std::string(info.param.name); });

// ---- failures inside a write ---------------------------------------------------

// SetCloserToAutoCutSetting with a failure at one step: the port refuses the
// n-th command (QueryState), or the printer answers setting mode wrongly.
struct WriteFailureCase {
    const char* name;
    int refuse;          // index of the command whose QueryState fails; -1 none
    Steps enterReply;    // the printer's answer to the enter command
    ResultCode result;
    Commands commands;
    Progress progress;
};

// Named, so that gtest never prints the bytes (and padding) of a case.
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailures : public Operations, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailures, StopAtTheFailingStep) {
    const WriteFailureCase& c = GetParam();
    printer.answers[kEnter] = c.enterReply;
    for (int i = 0; i < c.refuse; ++i) port.states.push_back(PORT_OK);
    if (c.refuse >= 0) port.states.push_back(PORT_ERR_NOT_OPEN);
    const uint16_t value = 0x0102;
    EXPECT_EQ(api.SetCloserToAutoCutSetting(handle, &value), c.result);
    EXPECT_EQ(port.Commands(), c.commands);
    EXPECT_EQ(progress, c.progress);
}

const Steps kAcknowledged{{PORT_OK, kAck}};

INSTANTIATE_TEST_SUITE_P(
    Write, WriteFailures,
    ::testing::Values(
        WriteFailureCase{"FirstReset", 0, kAcknowledged, ERR_PORT_60, {}, {0}},
        WriteFailureCase{"ClearTop", 1, kAcknowledged, ERR_PORT_60, {kReset}, {0}},
        WriteFailureCase{"ClearBottom", 2, kAcknowledged, ERR_PORT_60, {kReset, kClearTop}, {0, 33}},
        WriteFailureCase{"TransactionReset", 3, kAcknowledged, ERR_PORT_60, {kReset, kClearTop, kClearBottom},
                         {0, 33, 66}},
        WriteFailureCase{"EnterCommand", 4, kAcknowledged, ERR_PORT_60,
                         {kReset, kClearTop, kClearBottom, kReset, kExit}, {0, 33, 66, 10}},
        WriteFailureCase{"NoAcknowledgement", -1, {{PORT_OK, B({0x37, 0x21, 0x00})}}, ERR_PRINTER,
                         {kReset, kClearTop, kClearBottom, kReset, kEnter, kExit}, {0, 33, 66, 10}},
        WriteFailureCase{"AcknowledgementAfterOtherBytes", -1, {{PORT_OK, B({0x41, 0x00, 0x37, 0x20, 0x00})}},
                         RESULT_OK, Then({kReset, kClearTop, kClearBottom}, kTransaction(0x0102)),
                         {0, 33, 66, 10, 30, 80, 100, 100}},
        WriteFailureCase{"NoAnswerToEnter", -1, {}, ERR_NO_RESPONSE,
                         {kReset, kClearTop, kClearBottom, kReset, kEnter, kExit}, {0, 33, 66, 10}},
        WriteFailureCase{"EnterReplyReadFails", -1, {{PORT_ERR_CLOSED, {}}}, ERR_PORT_5000,
                         {kReset, kClearTop, kClearBottom, kReset, kEnter, kExit}, {0, 33, 66, 10}},
        WriteFailureCase{"ValueCommand", 5, kAcknowledged, ERR_PORT_60,
                         {kReset, kClearTop, kClearBottom, kReset, kEnter}, {0, 33, 66, 10, 30}},
        WriteFailureCase{"ExitCommand", 6, kAcknowledged, ERR_PORT_60,
                         {kReset, kClearTop, kClearBottom, kReset, kEnter, Set100(0x0102)},
                         {0, 33, 66, 10, 30, 80}}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

TEST_F(Operations, LogoWriteStopsAtTheBottomAndKeepsTheTop) {
    AutoCutLogoSetting setting = Filled(0, SELECT_TOP | SELECT_BOTTOM | SELECT_EXT30);
    setting.top = Logo(1, 2, 0, 0);
    port.states = {PORT_OK, PORT_OK, PORT_ERR_IO};
    EXPECT_EQ(api.SetPaperCutPrintLogoSetting(handle, &setting), ERR_PRINTER);
    EXPECT_EQ(port.Commands(), (Commands{kReset, SetTop(1, 2, '0', 0)}));
    EXPECT_EQ(progress, (Progress{0, 10, 40}));
}

TEST_F(Operations, BothLogosClearedButSettingModeRefused) {
    printer.Answer(kEnter, B({0x00}));
    AutoCutLogoSetting setting = Filled(0, SELECT_TOP | SELECT_BOTTOM);
    EXPECT_EQ(api.SetPaperCutPrintLogoSetting(handle, &setting), ERR_PRINTER);
    EXPECT_EQ(port.Commands(), (Commands{kReset, kClearTop, kClearBottom, kReset, kEnter, kExit}));
    EXPECT_EQ(progress, (Progress{0, 10, 40, 70, 80, 10}));
}

TEST_F(Operations, ClearFailureEndsTheClear) {
    port.states = {PORT_OK, PORT_OK, PORT_ERR_IN_USE};
    EXPECT_EQ(api.SetClearPaperCutPrintLogoSetting(handle, 0), ERR_PORT_71);
    EXPECT_EQ(port.Commands(), (Commands{kReset, kClearTop}));
    EXPECT_EQ(progress, (Progress{0, 50}));
}

TEST_F(Operations, ReplyIsReleasedWithTheEngine) {
    LogoSettingValue logo{};
    ASSERT_EQ(api.GetAutoCutTopLogoSettingValue(handle, &logo), RESULT_OK);
    const size_t calls = port.calls.size();
    api.Finalize(&handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(port.calls.size(), calls) << "destroying the engine calls no port operation";
}

}  // namespace
