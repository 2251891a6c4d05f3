// The virtual printer's own parser: commands in any split, data that changes
// nothing, setting mode, and its state file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printer_replies.h"
#include "sim_faults.h"
#include "virtual_printer.h"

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

TEST(VirtualPrinter, StateSurvivesItsFile) {
    VirtualPrinter printer;
    printer.Consume(Session(4321));
    const std::string path = ::testing::TempDir() + "autocut-printer-state.json";
    std::string error;
    ASSERT_TRUE(printer.Save(path, &error)) << error;

    VirtualPrinter restored;
    ASSERT_TRUE(restored.Load(path, &error)) << error;
    EXPECT_TRUE(restored.State() == printer.State());
    EXPECT_EQ(restored.State().customized[100], 4321);
    EXPECT_EQ(restored.State().top.lineCount, 5);
    std::remove(path.c_str());
}

TEST(VirtualPrinter, RefusesStateThatIsNotOne) {
    VirtualPrinter printer;
    printer.MutableState().customized[100] = 9;
    for (const char* text : {"", "[]x", R"({"customized": {"300": 1}})", R"({"customized": {"100": 70000}})",
                             R"({"top": {"keyCode1": 1, "keyCode2": 2, "alignment": 3}})",
                             R"({"extended": {"30": 2}})"}) {
        std::string error;
        EXPECT_FALSE(printer.LoadStateText(text, "state.json", &error)) << text;
        EXPECT_FALSE(error.empty());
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

    for (const char* bad : {"stall", "stall=x", "chunk=0", "silent=1", "loud", "junk=-1", "stall=99999999999"}) {
        SimFaults unchanged = faults;
        EXPECT_FALSE(SimFaults::Parse(bad, &unchanged, &error)) << bad;
        EXPECT_EQ(unchanged.stallWrites, 3u);
    }
}

}  // namespace
