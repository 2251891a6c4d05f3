// The virtual printer's own parser: commands in any split, data that changes
// nothing, setting mode, and its state file.
#include "virtual_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "printer_replies.h"
#include "scoped_temp_dir.h"
#include "sim_faults.h"

namespace {

using autocut::sim::PrinterState;
using autocut::sim::SimFaults;
using autocut::sim::VirtualPrinter;
using namespace autocut_test;
using namespace autocut_test::wire;

Bytes Session(uint16_t value) {
    return Cat({kReset, kEnter, Set100(value), kExit, SetTop(0x20, 0x21, '1', 5), SetBottom(0x41, 0x42, '2'),
                SetExtended(B({0x30, '1', 0x43, '1'})), kAsk100, kAskTop, kAskBottom, kAskExtended});
}

std::vector<Bytes> Replies(VirtualPrinter& printer) {
    std::vector<Bytes> replies;
    while (printer.HasReply()) replies.push_back(printer.TakeReply());
    return replies;
}

const std::vector<Bytes> kSessionReplies = {kAck, ValueReply("100", "258"), TopReply(0x20, 0x21, '1', "5"),
                                            BottomReply(0x41, 0x42, '2'), ExtendedReply("10001")};

TEST(VirtualPrinter, AnswersTheSameInAnySplit) {
    const Bytes stream = Session(258);
    for (size_t piece : {stream.size(), size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
        VirtualPrinter printer;
        for (size_t at = 0; at < stream.size(); at += piece) {
            printer.Consume(stream.data() + at, std::min(piece, stream.size() - at));
        }
        EXPECT_EQ(Replies(printer), kSessionReplies) << "pieces of " << piece;
        EXPECT_EQ(printer.State().customized[100], 258);
        EXPECT_EQ(printer.PrintedBytes(), 0u);
        EXPECT_FALSE(printer.InSettingMode());
    }
}

TEST(VirtualPrinter, ValuesTakeEffectOnlyInSettingMode) {
    VirtualPrinter printer;
    printer.Consume(Set100(7));
    EXPECT_EQ(printer.State().customized[100], 0);
    printer.Consume(Cat({kEnter, Set100(7), kExit, Set100(9)}));
    EXPECT_EQ(printer.State().customized[100], 7);
    // Several entries in one command.
    printer.Consume(Cat({kEnter, B({0x1D, 0x28, 0x45, 0x07, 0x00, 0x05, 0x64, 0x02, 0x01, 0x08, 0x01, 0x00}), kExit}));
    EXPECT_EQ(printer.State().customized[100], 0x0102);
    EXPECT_EQ(printer.State().customized[8], 1);
}

TEST(VirtualPrinter, EmptyLogosAndClears) {
    VirtualPrinter printer;
    printer.Consume(Cat({kAskTop, kAskBottom}));
    EXPECT_EQ(Replies(printer), (std::vector<Bytes>{kTopEmpty, kBottomEmpty}));
    printer.Consume(Cat({SetTop(1, 2, '0', 3), SetBottom(0, 4, '1'), kClearTop, kAskTop, kAskBottom}));
    EXPECT_EQ(Replies(printer), (std::vector<Bytes>{kTopEmpty, BottomReply(0, 4, '1')}));
    printer.Consume(Cat({kClearBottom, kAskBottom}));
    EXPECT_EQ(Replies(printer), std::vector<Bytes>{kBottomEmpty});
}

// Bytes it does not understand are printed: no reply, no setting changed,
// and the commands around them still work.
TEST(VirtualPrinter, UnknownBytesArePrintedAndChangeNothing) {
    const Bytes junk[] = {
        Text("Hello, receipt\n"),
        B({0x1B, 0x40}),                                      // ESC @, not modelled
        B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x01, 0x49, 0x4F}),  // enter with wrong text
        B({0x1C, 0x28, 0x45, 0x06, 0x00, 0x3E, 0x02, 1, 2, 0x33, 4}),  // alignment "3"
        B({0x1C, 0x28, 0x45, 0x04, 0x00, 0x40, 0x02, 0x44, 0x31}),     // unknown item 44
        B({0x00, 0xFF, 0x37, 0x20, 0x00}),
    };
    for (const Bytes& bytes : junk) {
        VirtualPrinter printer;
        const PrinterState before = printer.State();
        printer.Consume(bytes);
        EXPECT_FALSE(printer.HasReply());
        EXPECT_TRUE(printer.State() == before);
        EXPECT_FALSE(printer.InSettingMode());
        printer.Consume(kAsk100);
        EXPECT_EQ(printer.TakeReply(), ValueReply("100", "0"));
    }
}

// Silent after N commands: it still carries them out, it only stops answering.
TEST(VirtualPrinter, FallsSilentAfterACountOfCommands) {
    VirtualPrinter printer;
    printer.Consume(kAsk100);
    printer.SetSilentAfter(2);
    printer.Consume(Cat({kAskTop, kEnter, kAskBottom, Set100(5), kExit}));
    EXPECT_EQ(Replies(printer), (std::vector<Bytes>{ValueReply("100", "0"), kTopEmpty, kAck}));
    EXPECT_EQ(printer.State().customized[100], 5);
    EXPECT_EQ(printer.CommandsTaken(), 6u);
    printer.SetSilentAfter(0);
    printer.Consume(kAsk100);
    EXPECT_EQ(Replies(printer), std::vector<Bytes>{ValueReply("100", "5")});
}

TEST(VirtualPrinter, StateSurvivesItsFile) {
    VirtualPrinter printer;
    printer.Consume(Session(4321));
    const autocut_test::ScopedTempDir dir("printer-state");
    const std::string path = dir.File("state.json");
    std::string error;
    ASSERT_TRUE(printer.Save(path, &error)) << error;

    VirtualPrinter restored;
    ASSERT_TRUE(restored.Load(path, &error)) << error;
    EXPECT_TRUE(restored.State() == printer.State());
    EXPECT_EQ(restored.State().customized[100], 4321);
    EXPECT_EQ(restored.State().top.lineCount, 5);
}

// The state file holds the configuration document that autocutctl prints,
// and the customized settings other than 100 that are not 0.
TEST(VirtualPrinter, StateFileCarriesTheConfigurationDocument) {
    VirtualPrinter printer;
    printer.Consume(Session(258));
    printer.Consume(Cat({kEnter, B({0x1D, 0x28, 0x45, 0x04, 0x00, 0x05, 0x08, 0x01, 0x00}), kExit}));
    EXPECT_EQ(printer.StateText(), R"({
  "schema": 1,
  "configuration": {
    "schema": 1,
    "cutSetting": 258,
    "top": {
      "keyCode1": 32,
      "keyCode2": 33,
      "alignment": 1,
      "lineCount": 5
    },
    "bottom": {
      "keyCode1": 65,
      "keyCode2": 66,
      "alignment": 2
    },
    "extended30": true,
    "extended40": false,
    "extended41": false,
    "extended42": false,
    "extended43": true
  },
  "customized": {
    "8": 1
  }
}
)");
    VirtualPrinter restored;
    std::string error;
    ASSERT_TRUE(restored.LoadStateText(printer.StateText(), "state.json", &error)) << error;
    EXPECT_TRUE(restored.State() == printer.State());
}

// Files of the earlier form, as it wrote them, still read.
TEST(VirtualPrinter, ReadsTheEarlierStateFile) {
    VirtualPrinter printer;
    printer.Consume(Session(4321));
    const std::string earlier = R"({
  "bottom": {"alignment": 2, "keyCode1": 65, "keyCode2": 66},
  "customized": {"100": 4321, "7": 9},
  "extended": {"30": 1, "40": 0, "41": 0, "42": 0, "43": 1},
  "top": {"alignment": 1, "keyCode1": 32, "keyCode2": 33, "lineCount": 5}
})";
    printer.MutableState().customized[7] = 9;
    VirtualPrinter restored;
    std::string error;
    ASSERT_TRUE(restored.LoadStateText(earlier, "old.json", &error)) << error;
    EXPECT_TRUE(restored.State() == printer.State());
    ASSERT_TRUE(restored.LoadStateText(R"({"top": null, "bottom": {"keyCode1": 0, "keyCode2": 0, "alignment": 1}})",
                                       "old.json", &error))
        << error;
    EXPECT_FALSE(restored.State().bottom.set) << "key codes 0 and 0 were no logo";
}

TEST(VirtualPrinter, RefusesStateThatIsNotOne) {
    using namespace std::string_literals;
    VirtualPrinter printer;
    printer.MutableState().customized[100] = 9;
    const struct {
        std::string text;
        const char* error;  // the start of the message, after the file's name
    } cases[] = {
        {"", "not JSON"},
        {"[]x", "not JSON"},
        // whatever follows the value, a NUL byte included
        {"{\"schema\": 1, \"configuration\": {\"schema\": 1}}\0garbage"s, "not JSON: a NUL byte at offset 45"},
        {"{\"customized\": {\"100\": 5}}\n\0"s, "not JSON: a NUL byte at offset 27"},
        {"{\"customized\": {\"1\0\": 5}}"s, "not JSON: a NUL byte at offset 18"},
        {"{\"customized\": {\"100\": 5}} {}", "not JSON"},
        {"{\"customized\": {\"100\": 5}}\x1b[2J", "not JSON"},
        {"[]", "must be an object, not []"},
        {"7", "must be an object, not 7"},
        // the earlier form
        {R"({"customized": {"300": 1}})", "customized.300: not a customized setting's number"},
        {R"({"customized": {"100abc": 1}})", "customized.100abc: not a customized setting's number"},
        {R"({"customized": {"0100": 1}})", "customized.0100: not a customized setting's number"},
        {R"({"customized": {"100": 70000}})", "customized.100: must be an integer from 0 to 65535, not 70000"},
        {R"({"customized": {"100": 4294967299}})", "customized.100: must be an integer from 0 to 65535"},
        {R"({"customized": {"100": true}})", "customized.100: must be an integer from 0 to 65535, not true"},
        {R"({"customized": {"100": 2.5}})", "customized.100: must be an integer from 0 to 65535, not 2.5"},
        {R"({"customized": {"100": "3"}})", "customized.100: must be an integer"},
        {R"({"customized": [1]})", "customized: must be an object"},
        {R"({"customized": {"5": 1, "5": 2}})", "customized.5: given twice"},
        {R"({"top": {"keyCode1": 1, "keyCode2": 2, "alignment": 3}})", "top.alignment: must be an integer from 0 to 2"},
        {R"({"top": {"keyCode1": 1, "alignment": 0}})", "top.keyCode2: missing"},
        {R"({"top": 5})", "top: must be an object, not 5"},
        {R"({"bottom": {"keyCode1": 1, "keyCode2": 2, "alignment": 0, "lineCount": 0}})",
         "bottom.lineCount: unknown field"},
        {R"({"extended": {"30": 2}})", "extended.30: must be an integer from 0 to 1, not 2"},
        {R"({"extended": {"30": true}})", "extended.30: must be an integer from 0 to 1, not true"},
        {R"({"extended": {"44": 1}})", "extended.44: unknown field"},
        {R"({"logos": {}})", "logos: unknown field"},
        // the current form
        {R"({"schema": 2, "configuration": {"schema": 1}})", "schema: must be 1, not 2"},
        {R"({"configuration": {"schema": 1}})", "schema: missing"},
        {R"({"schema": 1})", "configuration: missing"},
        {R"({"schema": 1, "configuration": {"schema": 1}, "top": null})", "top: unknown field"},
        {R"({"schema": 1, "configuration": {"cutSetting": 3}})", "configuration.schema: missing"},
        {R"({"schema": 1, "configuration": {"schema": 1, "cutSetting": 65536}})",
         "configuration.cutSetting: must be an integer from 0 to 65535"},
        {R"({"schema": 1, "configuration": {"schema": 1, "extended41": 1}})",
         "configuration.extended41: must be true or false, not 1"},
        {R"({"schema": 1, "configuration": {"schema": 1, "top": {"alignment": 1}}})",
         "configuration.top: the printer has no top logo"},
        {R"({"schema": 1, "configuration": {"schema": 1}, "customized": {"100": 5}})",
         "customized.100: setting 100 is kept as configuration.cutSetting"},
        {R"({"schema": 1, "configuration": {"schema": 1}, "customized": {"8": -1}})",
         "customized.8: must be an integer from 0 to 65535, not -1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(printer.LoadStateText(c.text, "state.json", &error)) << c.text;
        EXPECT_EQ(error.rfind(std::string("state.json: ") + c.error, 0), 0u) << c.text << ": " << error;
        EXPECT_EQ(printer.State().customized[100], 9) << "a refused file changes nothing";
    }
}

TEST(SimFaults, TextForm) {
    SimFaults faults;
    std::string error;
    ASSERT_TRUE(SimFaults::Parse("stall=3,chunk=4,read-chunk=2,junk=5,silent,no-ack,busy", &faults, &error));
    EXPECT_EQ(faults.stallWrites, 3u);
    EXPECT_EQ(faults.writeChunk, 4u);
    EXPECT_EQ(faults.readChunk, 2u);
    EXPECT_EQ(faults.junkBytes, 5u);
    EXPECT_TRUE(faults.silent && faults.noAcknowledgement && faults.busy);
    EXPECT_EQ(faults.ToString(), "stall=3,chunk=4,read-chunk=2,junk=5,silent,no-ack,busy");
    ASSERT_TRUE(SimFaults::Parse("silent-after=12", &faults, &error));
    EXPECT_EQ(faults.silentAfter, 12u);
    EXPECT_EQ(faults.ToString(), "silent-after=12");
    ASSERT_TRUE(SimFaults::Parse("stall=3", &faults, &error));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"stall", "bad fault \"stall\": give stall=N, N a number of 0 or more"},
        {"stall=x", "bad fault \"stall=x\": give stall=N, N a number of 0 or more"},
        {"stall=99999999999", "bad fault \"stall=99999999999\": give stall=N, N a number of 0 or more"},
        {"chunk=0", "bad fault \"chunk=0\": give chunk=N, N a number of 1 or more"},
        {"junk=-1", "bad fault \"junk=-1\": give junk=N, N a number from 0 to 4096"},
        {"junk=4097", "bad fault \"junk=4097\": give junk=N, N a number from 0 to 4096"},
        {"silent-after", "bad fault \"silent-after\": give silent-after=N, N a number of 1 or more"},
        {"silent-after=0", "bad fault \"silent-after=0\": give silent-after=N, N a number of 1 or more"},
        {"silent=1", "bad fault \"silent=1\": silent takes no value"},
        {"slient", "bad fault \"slient\"; did you mean 'silent'?"},
        {"no-ack,silentafter=2", "bad fault \"silentafter=2\"; did you mean 'silent-after'?"},
        {"noack", "bad fault \"noack\"; did you mean 'no-ack'?"},
        {"loud", "bad fault \"loud\""},
    };
    for (const auto& c : bad) {
        SimFaults unchanged = faults;
        EXPECT_FALSE(SimFaults::Parse(c.text, &unchanged, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(unchanged.ToString(), "stall=3") << c.text;
    }
}

}  // namespace
