// Where each reply ends, fed as a line delivers it: in two pieces split at
// every byte, and with key codes of 00 inside the logo replies.
#include "reply_recognizer.h"

#include <gtest/gtest.h>

#include "reply_cases.h"

namespace {

using autocut::ports::ReplyRecognizer;
using autocut_test::B;
using autocut_test::Bytes;
using autocut_test::kReplyCases;
using autocut_test::ReplyCase;
using autocut_test::Text;
using Form = ReplyRecognizer::Form;
using State = ReplyRecognizer::State;
namespace wire = autocut_test::wire;

TEST(ReplyRecognizer, KnowsTheReplyOfEachRequest) {
    const struct {
        const char* name;
        Bytes command;
        Form form;
    } cases[] = {
        {"enter setting mode", wire::kEnter, Form::Acknowledgement},
        {"ask setting 100", wire::kAsk100, Form::CustomValue},
        {"ask another setting", B({0x1D, 0x28, 0x45, 0x02, 0x00, 0x06, 0x08}), Form::CustomValue},
        {"ask top", wire::kAskTop, Form::TopLogo},
        {"ask bottom", wire::kAskBottom, Form::BottomLogo},
        {"ask extended", wire::kAskExtended, Form::Extended},
        {"reset", wire::kReset, Form::None},
        {"exit setting mode", wire::kExit, Form::None},
        {"set 100", wire::Set100(3), Form::None},
        {"set top", wire::SetTop(0, 0x41, '1', 2), Form::None},
        {"clear top", wire::kClearTop, Form::None},
        {"ask with an unknown selector", B({0x1C, 0x28, 0x45, 0x03, 0x00, 0x3D, 0x02, 0x33}), Form::None},
        {"ask top with a byte more", wire::Cat({wire::kAskTop, Text("x")}), Form::None},
        {"half of ask top", Bytes(wire::kAskTop.begin(), wire::kAskTop.begin() + 4), Form::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyRecognizer::FormFor(c.command.data(), c.command.size()), c.form) << c.name;
    }
    EXPECT_EQ(ReplyRecognizer::FormFor(nullptr, 8), Form::None);
}

TEST(ReplyRecognizer, EachReplyEndsExactlyAtItsLastByteWhereverItIsSplit) {
    for (const ReplyCase& c : kReplyCases) {
        const Form form = ReplyRecognizer::FormFor(c.request.data(), c.request.size());
        // A second reply right behind it must not be taken with it.
        const Bytes line = wire::Cat({c.reply, c.reply});
        for (size_t split = 1; split < c.reply.size(); ++split) {
            ReplyRecognizer r;
            r.Expect(form);
            ASSERT_EQ(r.Feed(line.data(), split), split) << c.name << " split " << split;
            EXPECT_FALSE(r.Complete()) << c.name << " split " << split;
            EXPECT_EQ(r.Feed(line.data() + split, line.size() - split), c.reply.size() - split)
                << c.name << " split " << split;
            EXPECT_TRUE(r.Complete()) << c.name << " split " << split;
        }
    }
}

TEST(ReplyRecognizer, AKeyCode00InsideALogoReplyDoesNotEndIt) {
    for (const ReplyCase& c : kReplyCases) {
        const Form form = ReplyRecognizer::FormFor(c.request.data(), c.request.size());
        if (form != Form::TopLogo && form != Form::BottomLogo) continue;
        for (size_t at = 0; at + 1 < c.reply.size(); ++at) {
            if (c.reply[at] != 0x00) continue;
            ReplyRecognizer r;
            r.Expect(form);
            r.Feed(c.reply.data(), at + 1);
            EXPECT_EQ(r.Status(), State::Inside) << c.name << ": the NUL at " << at << " is a key code";
        }
    }
}

TEST(ReplyRecognizer, BytesThatFitNoFormAreLeftToTheQuietRule) {
    const struct {
        const char* name;
        Form form;
        Bytes bytes;
        State state;
    } cases[] = {
        {"no reply expected", Form::None, wire::kAck, State::Searching},
        {"refusal of setting mode", Form::Acknowledgement, B({0x15, 0x00}), State::Searching},
        {"the other logo's reply", Form::TopLogo, wire::kBottomEmpty, State::Searching},
        {"noise", Form::Extended, wire::Cat({Text("7H2"), B({0x00}), Text("7H2")}), State::Searching},
        {"value without its digits", Form::CustomValue, B({0x37, 0x27, 0x1F, 0x33, 0x00}), State::Unrecognised},
        {"value without its separator", Form::CustomValue, wire::Cat({Text("7'100"), B({0x00})}), State::Unrecognised},
        {"top, alignment 3", Form::TopLogo, wire::TopReply(0x00, 0x41, '3', "1"), State::Unrecognised},
        {"top, no line count", Form::TopLogo, wire::Cat({Text("7H202AB1"), B({0x00})}), State::Unrecognised},
        {"top, not 2 after the header", Form::TopLogo, Text("7H20x"), State::Unrecognised},
        {"bottom, a line count", Form::BottomLogo, wire::Cat({Text("7H212AB15"), B({0x00})}), State::Unrecognised},
        {"extended, a 2 among the items", Form::Extended, wire::ExtendedReply("10201"), State::Unrecognised},
        {"extended, no empty form", Form::Extended, wire::Cat({Text("7H222"), B({0x00})}), State::Unrecognised},
        {"top, cut short", Form::TopLogo, wire::Cat({Text("7H202"), B({0x00, 0x41})}), State::Inside},
    };
    for (const auto& c : cases) {
        ReplyRecognizer r;
        r.Expect(c.form);
        EXPECT_EQ(r.Feed(c.bytes.data(), c.bytes.size()), c.bytes.size()) << c.name;
        EXPECT_EQ(r.Status(), c.state) << c.name;
    }
}

TEST(ReplyRecognizer, ExpectStartsOver) {
    ReplyRecognizer r;
    r.Expect(Form::TopLogo);
    r.Feed(wire::kTopEmpty.data(), wire::kTopEmpty.size());
    ASSERT_TRUE(r.Complete());
    r.Expect(Form::BottomLogo);
    EXPECT_EQ(r.Status(), State::Searching);
    EXPECT_EQ(r.Feed(wire::kBottomEmpty.data(), wire::kBottomEmpty.size()), wire::kBottomEmpty.size());
    EXPECT_TRUE(r.Complete());
}

}  // namespace
