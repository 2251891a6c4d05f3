// Several links to one virtual printer: each keeps its own parser state and
// replies while the settings are shared, and a command left incomplete never
// makes a link deaf.
#include <gtest/gtest.h>

#include "printer_link.h"
#include "printer_replies.h"
#include "virtual_printer.h"

namespace {

using autocut::sim::CommandParser;
using autocut::sim::PrinterLink;
using autocut::sim::VirtualPrinter;
using namespace autocut_test;
using namespace autocut_test::wire;
using namespace std::chrono_literals;

std::vector<Bytes> Replies(PrinterLink& link) {
    std::vector<Bytes> replies;
    while (link.HasReply()) replies.push_back(link.TakeReply());
    return replies;
}

Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

TEST(PrinterLink, EachLinkKeepsItsOwnPartialCommandAndReplies) {
    VirtualPrinter printer;
    PrinterLink a(printer);
    PrinterLink b(printer);
    a.Consume(kAsk100.data(), 3);
    const Bytes session = Cat({kEnter, Set100(77), kExit, kAsk100});
    b.Consume(session.data(), session.size());
    EXPECT_EQ(Replies(b), (std::vector<Bytes>{kAck, ValueReply("100", "77")}));
    EXPECT_TRUE(a.HasPartialCommand());
    EXPECT_FALSE(a.HasReply());

    a.Consume(kAsk100.data() + 3, kAsk100.size() - 3);
    EXPECT_EQ(Replies(a), std::vector<Bytes>{ValueReply("100", "77")}) << "the settings are shared";
    EXPECT_FALSE(printer.HasReply()) << "the printer's own link asked nothing";
    EXPECT_EQ(a.Commands(), 1u);
    EXPECT_EQ(b.Commands(), 4u);
}

// Bytes that stop fitting any command the printer knows are data at once,
// and the command after them is understood.
TEST(PrinterLink, StrayBytesAreDataAndTheNextCommandIsUnderstood) {
    const struct {
        const char* what;
        Bytes stray;
    } cases[] = {
        {"a length no command has", B({0x1D, 0x28, 0x45, 0xFF, 0xFF})},
        {"an enter cut short", Head(kEnter, 6)},
        {"an exit cut short", Head(kExit, 8)},
        {"a logo request cut short", Head(kAskTop, 6)},
        {"a clear cut short", Head(kClearTop, kClearTop.size() - 1)},
        {"a value list of no whole entries", B({0x1D, 0x28, 0x45, 0x05, 0x00, 0x05})},
        {"a value request of the wrong length", B({0x1D, 0x28, 0x45, 0x03, 0x00, 0x06})},
    };
    for (const auto& c : cases) {
        VirtualPrinter printer;
        PrinterLink link(printer);
        link.Consume(c.stray.data(), c.stray.size());
        link.Consume(kAsk100.data(), kAsk100.size());
        EXPECT_EQ(Replies(link), std::vector<Bytes>{ValueReply("100", "0")}) << c.what;
        EXPECT_EQ(printer.PrintedBytes(), c.stray.size()) << c.what;
    }
}

// A value list's bytes can be anything, so only a quiet line tells that its
// sender gave up on it.
TEST(PrinterLink, AQuietLineDropsAnIncompleteCommand) {
    const auto start = CommandParser::Clock::time_point{} + 1h;
    const struct {
        const char* what;
        std::chrono::milliseconds gap;
        bool answered;
    } cases[] = {
        {"after a quiet line the next command stands alone", CommandParser::kQuietDrop + 1ms, true},
        {"bytes that follow promptly continue the command", CommandParser::kQuietDrop / 2, false},
    };
    for (const auto& c : cases) {
        VirtualPrinter printer;
        PrinterLink link(printer);
        const Bytes partial = Head(Set100(5), 6);
        link.Consume(partial.data(), partial.size(), start);
        link.Consume(kAsk100.data(), kAsk100.size(), start + c.gap);
        EXPECT_EQ(link.HasReply(), c.answered) << c.what;
    }
}

TEST(PrinterLink, AbandonedSettingModeTakesNoMoreValues) {
    VirtualPrinter printer;
    PrinterLink link(printer);
    link.Consume(kEnter.data(), kEnter.size());
    ASSERT_TRUE(printer.InSettingMode());
    printer.AbandonSettingMode();
    const Bytes set = Set100(9);
    link.Consume(set.data(), set.size());
    EXPECT_FALSE(printer.InSettingMode());
    EXPECT_EQ(printer.State().customized[100], 0);
}

}  // namespace
